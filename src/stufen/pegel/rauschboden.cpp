#include "stufen/pegel/steuerlauf.h"

Trausch rausch{};

void rauschboden()
{
    Tsteuerzustand z = Tsteuerzustand::laden();
    for (int n = 0; n < blocklen; ++n) bodenschritt(z, n);
    z.sichern();
}
