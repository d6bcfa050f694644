/*
 * Each call steps one or two lock-on loops over every n that blockweise hands to the Teinrastlauf,
 * then calls ende and reads the effective centre from the loop's ist.
 */
#include "filter/einrasten.h"

double einrasten(Teinrasten& e, std::int32_t mittefrq, const std::int32_t* bandblock)
{
    Tschleife s[1] = {{&e, mittefrq, bandblock}};
    Teinrastlauf lauf(s);
    blockweise([&](int n) { lauf.schritt(n); });
    lauf.ende();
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
    Tschleife s[2] = {{&filterzustand.einrast1, settings.bf1mittefrq, filterzustand.bf1block},
                      {&filterzustand.einrast2, settings.bf2mittefrq, filterzustand.bf2block}};
    // Both loops share one run, so a single blockweise pass steps them together.
    Teinrastlauf lauf(s);
    blockweise([&](int n) { lauf.schritt(n); });
    lauf.ende();
    settings.bf1mitteist = s[0].ist;
    settings.bf2mitteist = s[1].ist;
}
