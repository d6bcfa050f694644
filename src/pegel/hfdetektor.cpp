#include "pegel/rauschreduktion.h"

#include <cmath>

#include "globvar/rnd.h"

namespace {
const Tnenner hfhpnenner = hfnenner();
}

// Treble content above 4000 Hz (pass-band gain about 4.73) as a magnitude per sample.
void hfdetektor()
{
    for (int n = 0; n < blocklen; ++n)
        rausch.hfbetrag[n] = rnd(std::fabs(sektion<Zaehler::hochpass>(hfhpnenner, rausch.hfhp, blocks.workblock[n])));
}
