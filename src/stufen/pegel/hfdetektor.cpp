/*
 * Fills rausch.hfbetrag per sample; the 4000 Hz filter memory carries across blocks.
 */
#include "stufen/pegel/steuerlauf.h"

void hfdetektor(const std::int32_t* block, int laenge)
{
    Tsteuerzustand z = Tsteuerzustand::laden();
    for (int n = 0; n < laenge; ++n) hfschritt(z, block[n], n);
    z.sichern();
}
