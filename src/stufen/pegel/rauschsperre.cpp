#include "stufen/pegel/rauschreduktion.h"

#include "kern/anzeigewerte.h"
#include "kern/rnd.h"

// The squelch acts on the sound output only; it runs after the meters and display copies.
void rauschsperre(std::int32_t* block, int laenge)
{
    for (int n = 0; n < laenge; ++n)
        block[n] = rnd(block[n] * rausch.sperrfaktor[n]);
    // Closed for the display: the gain at the block's end is below half.
    anzeigewerte.sperrezu = rausch.sperrfaktor[laenge - 1] < 0.5;
}
