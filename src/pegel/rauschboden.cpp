#include "pegel/rauschreduktion.h"

#include <cmath>

Trausch rausch{};

namespace {
const Tschritt bodenhpnenner = schritt(bodennenner());
}

// Noise floor above 3000 Hz for the automatic mode: the floor drops at once to the envelope
// and creeps up about 3.2 dB/s; held in 1000..200000 so rauschref stays in 50..10000.
void rauschboden()
{
    Trausch& r = rausch;
    const Tschritt a = bodenhpnenner;
    Tgedaechtnis m = r.bodenhp;
    for (int n = 0; n < blocklen; ++n) {
        const double y = std::fabs(sektion<Zaehler::hochpass>(a, m, blocks.workblock[n]));
        r.rauschenv = y > r.rauschenv ? y : r.rauschenv * 0.999;
        r.rauschfloor = r.rauschenv < r.rauschfloor ? r.rauschenv : r.rauschfloor * 1.000033;
        if (r.rauschfloor < 1000.0) r.rauschfloor = 1000.0;
        if (r.rauschfloor > 200000.0) r.rauschfloor = 200000.0;
        r.rauschref[n] = r.rauschfloor * 0.05;
    }
    r.bodenhp = m;
}
