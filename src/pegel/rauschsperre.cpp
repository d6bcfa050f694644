#include "pegel/rauschreduktion.h"

#include "globvar/rnd.h"

// The squelch acts on the sound output only; it runs after the meters and display copies.
void rauschsperre()
{
    for (int n = 0; n < blocklen; ++n)
        blocks.workblock[n] = rnd(blocks.workblock[n] * rausch.sperrfaktor[n]);
}
