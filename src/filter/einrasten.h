#pragma once
// Lock-on of the band filters: a phase-locked loop on the band-pass output pulls the
// effective centre towards a tone near the nominal centre (about +-20 %). Audio thread.
#include <cstdint>

#include "filter/filterdaten.h"

void einrasten1(); // bf1block -> settings.bf1mitteist, state einrast1
void einrasten2(); // bf2block -> settings.bf2mitteist, state einrast2
void einrastenbeide(); // both of the above in one pass, the same results

// One block of the loop; mittefrq: nominal centre, Hz. Returns the effective centre, Hz.
double einrasten(Teinrasten& e, std::int32_t mittefrq, const std::int32_t* bandblock);
