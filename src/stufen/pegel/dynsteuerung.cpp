#include "stufen/pegel/steuerlauf.h"

void dynsteuerung()
{
    Tsteuerzustand z = Tsteuerzustand::laden();
    Tschwelle schwelle, sperrschwelle;
    for (int n = 0; n < blocklen; ++n) steuerschritt(z, schwelle, sperrschwelle, n);
    z.sichern();
}
