#include "filter/einrasten.h"

#include <cmath>
#include <numbers>

#include "filter/filterdesign.h"
#include "globvar/settings.h"

namespace {

struct Tschleife {
    Teinrasten* e;
    std::int32_t mittefrq; // Hz
    const std::int32_t* bandblock;
    double ist = 0.0;      // result: effective centre, Hz
};

// N loops side by side in one pass: each loop is one long chain of dependent steps per
// sample (phase, sine, loop filter, factor), and two independent chains overlap.
template <int N>
void schleifen(Tschleife (&s)[N])
{
    constexpr double fs = samplerate;
    constexpr double zweipi = 2.0 * std::numbers::pi;
    Teinrasten e[N];
    double f[N], summe[N];
    Tnenner schleife[N];
    for (int i = 0; i < N; ++i) {
        e[i] = *s[i].e;
        f[i] = s[i].mittefrq;
        summe[i] = 0.0;
        // Loop filter: low-pass at a quarter of the nominal centre, damping 0.7, unity gain at 0 Hz.
        schleife[i] = tiefpassnenner(f[i] / 4.0, 1.0, 0.7);
    }
    for (int n = 0; n < blocklen; ++n) {
        for (int i = 0; i < N; ++i) {
            // The factor scales the whole count since the last wrap, not just the last step.
            const double phase = zweipi * e[i].faktor * f[i] * e[i].zaehler / fs + e[i].phase0;
            ++e[i].zaehler;
            if (phase > 7.0) {
                e[i].phase0 = phase - zweipi;
                e[i].zaehler = 1;
            }
            // The band-pass output hard-limited to its sign, zero counting as negative.
            const double sinus = std::sin(phase);
            const double fehler = s[i].bandblock[n] >= 1 ? sinus : -sinus;
            const double y = sektion<Zaehler::tiefpass>(schleife[i], e[i], fehler);
            e[i].faktor = 0.2 * y + 1.0;
            summe[i] += e[i].faktor;
        }
    }
    for (int i = 0; i < N; ++i) {
        *s[i].e = e[i];
        s[i].ist = summe[i] * (1.0 / blocklen) * f[i];
    }
}

} // namespace

double einrasten(Teinrasten& e, std::int32_t mittefrq, const std::int32_t* bandblock)
{
    Tschleife s[1] = {{&e, mittefrq, bandblock}};
    schleifen(s);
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
    schleifen(s);
    settings.bf1mitteist = s[0].ist;
    settings.bf2mitteist = s[1].ist;
}
