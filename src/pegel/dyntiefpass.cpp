#include "pegel/rauschreduktion.h"

#include "globvar/rnd.h"

// Low-pass whose cut-off follows the treble control, redesigned at every sample; the
// memories carry over from sample to sample and block to block.
void dyntiefpass()
{
    Tgedaechtnis m = rausch.dyntp;
    for (int n = 0; n < blocklen; ++n) {
        const Tschritt a = schritt(tiefpassnenner(dyngrenzfrq(rausch.grenzfaktor[n])));
        blocks.workblock[n] = rnd(sektion<Zaehler::tiefpass>(a, m, blocks.workblock[n]));
    }
    rausch.dyntp = m;
}

void dynverstaerkung()
{
    for (int n = 0; n < blocklen; ++n)
        blocks.workblock[n] = rnd(blocks.workblock[n] * rausch.dynfaktor[n]);
}
