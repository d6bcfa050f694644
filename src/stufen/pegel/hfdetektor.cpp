#include "stufen/pegel/steuerlauf.h"

void hfdetektor()
{
    Tsteuerzustand z = Tsteuerzustand::laden();
    for (int n = 0; n < blocklen; ++n) hfschritt(z, n);
    z.sichern();
}
