/*
 * Fills rausch.rauschref per sample; the floor tracker's state carries across blocks.
 */
#include "stufen/pegel/steuerlauf.h"

Trausch rausch{};

void rauschboden(const std::int32_t* block, int laenge)
{
    Tsteuerzustand z = Tsteuerzustand::laden();
    for (int n = 0; n < laenge; ++n) bodenschritt(z, block[n], n);
    z.sichern();
}
