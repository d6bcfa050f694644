#include "stufen/pegel/steuerlauf.h"

void dynsteuerung(const std::int32_t* block)
{
    Tsteuerzustand z = Tsteuerzustand::laden();
    Tschwelle schwelle, sperrschwelle;
    for (int n = 0; n < blocklen; ++n) steuerschritt(z, schwelle, sperrschwelle, block[n], n);
    z.sichern();
}
