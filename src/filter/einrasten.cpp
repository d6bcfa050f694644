#include "filter/einrasten.h"

#include <cmath>
#include <numbers>

#include "filter/filterdesign.h"
#include "globvar/settings.h"

double einrasten(Teinrasten& e, std::int32_t mittefrq, const std::int32_t* bandblock)
{
    constexpr double fs = samplerate;
    constexpr double zweipi = 2.0 * std::numbers::pi;
    const double f = mittefrq;

    // Loop filter: low-pass at a quarter of the nominal centre, damping 0.7, unity gain at 0 Hz.
    const Tnenner schleife = tiefpassnenner(f / 4.0, 1.0, 0.7);

    double summe = 0.0;
    for (int n = 0; n < blocklen; ++n) {
        // The factor scales the whole count since the last wrap, not just the last step.
        const double phase = zweipi * e.faktor * f * e.zaehler / fs + e.phase0;
        ++e.zaehler;
        if (phase > 7.0) {
            e.phase0 = phase - zweipi;
            e.zaehler = 1;
        }
        const double fehler = std::sin(phase) * (bandblock[n] >= 1 ? 1.0 : -1.0);
        const double y = sektion<Zaehler::tiefpass>(schleife, e, fehler);
        e.faktor = 0.2 * y + 1.0;
        summe += e.faktor;
    }
    return summe * (1.0 / blocklen) * f;
}

void einrasten1()
{
    settings.bf1mitteist = einrasten(filterzustand.einrast1, settings.bf1mittefrq, filterzustand.bf1block);
}

void einrasten2()
{
    settings.bf2mitteist = einrasten(filterzustand.einrast2, settings.bf2mittefrq, filterzustand.bf2block);
}
