/*
 * Runs the lock-on loops over one whole block and writes their effective centres into the
 * settings; einrastenbeide runs both loops interleaved in one pass.
 */
#include "stufen/filter/einrasten.h"

double einrasten(Teinrasten& e, std::int32_t mittefrq, const std::int32_t* bandblock)
{
    // Without a window, the result is the block's mean factor times the nominal centre.
    Tschleife s[1] = {{&e, mittefrq, bandblock}};
    einrastenlauf(s, [](auto&& schritt) { blockweise(schritt); });
    return s[0].ist;
}

void einrasten1()
{
    settings.bf1mitteist = einrasten(filterzustand.einrast1, settings.bf1mittefrq, filterzustand.bf1block);
}

void einrasten2()
{
    settings.bf2mitteist = einrasten(filterzustand.einrast2, settings.bf2mittefrq, filterzustand.bf2block);
}

void einrastenbeide()
{
    Tschleife s[2] = {schleife1(), schleife2()};
    einrastenlauf(s, [](auto&& schritt) { blockweise(schritt); });
    settings.bf1mitteist = s[0].ist;
    settings.bf2mitteist = s[1].ist;
}
