#include "pegel/rauschreduktion.h"

#include "globvar/rnd.h"

// Low-pass whose cut-off follows the treble control, redesigned at every sample; the
// memories carry over from sample to sample and block to block.
void dyntiefpass()
{
    Tgedaechtnis m = rausch.dyntp;
    // The cut-off often rests at a limit; the same cut-off gives the same design.
    double fc = -1.0;
    Tschritt a;
    for (int n = 0; n < blocklen; ++n) {
        const double neu = dyngrenzfrq(rausch.grenzfaktor[n]);
        if (neu != fc) {
            fc = neu;
            a = schritt(tiefpassnenner(fc));
        }
        blocks.workblock[n] = rnd(sektion<Zaehler::tiefpass>(a, m, blocks.workblock[n]));
    }
    rausch.dyntp = m;
}

void dynverstaerkung()
{
    for (int n = 0; n < blocklen; ++n)
        blocks.workblock[n] = rnd(blocks.workblock[n] * rausch.dynfaktor[n]);
}
