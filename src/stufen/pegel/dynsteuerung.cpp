/*
 * Runs the control step over a block; it reads rauschref and hfbetrag, so rauschboden and
 * hfdetektor must fill them first.
 */
#include "stufen/pegel/steuerlauf.h"

void dynsteuerung(const std::int32_t* block, int laenge)
{
    Tsteuerzustand z = Tsteuerzustand::laden();
    Tschwelle schwelle, sperrschwelle;
    for (int n = 0; n < laenge; ++n) steuerschritt(z, schwelle, sperrschwelle, block[n], n);
    z.sichern();
}
