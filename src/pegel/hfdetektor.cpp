#include "pegel/rauschreduktion.h"

#include <cmath>

#include "globvar/rnd.h"

namespace {
const Tschritt hfhpnenner = schritt(hfnenner());
}

// Treble content above 4000 Hz (pass-band gain about 4.73) as a magnitude per sample.
void hfdetektor()
{
    const Tschritt a = hfhpnenner;
    Tgedaechtnis m = rausch.hfhp;
    for (int n = 0; n < blocklen; ++n)
        rausch.hfbetrag[n] = rnd(std::fabs(sektion<Zaehler::hochpass>(a, m, blocks.workblock[n])));
    rausch.hfhp = m;
}
