#include "pegel/rauschreduktion.h"

#include "globvar/rnd.h"

// Low-pass whose cut-off follows the treble control, redesigned at every sample; the
// memories carry over from sample to sample and block to block.
void dyntiefpass()
{
    for (int n = 0; n < blocklen; ++n) {
        const Tnenner nenner = tiefpassnenner(dyngrenzfrq(rausch.grenzfaktor[n]));
        blocks.workblock[n] = rnd(sektion<Zaehler::tiefpass>(nenner, rausch.dyntp, blocks.workblock[n]));
    }
}

void dynverstaerkung()
{
    for (int n = 0; n < blocklen; ++n)
        blocks.workblock[n] = rnd(blocks.workblock[n] * rausch.dynfaktor[n]);
}
