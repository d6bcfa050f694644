#pragma once
// Lock-on of the band filters: a phase-locked loop on the band-pass output pulls the
// effective centre towards a tone near the nominal centre (about +-20 %). Audio thread.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "stufen/filter/filterdaten.h"
#include "stufen/filter/filterdesign.h"
#include "stufen/filter/sektion.h"
#include "kern/blocks.h"
#include "kern/settings.h"

void einrasten1(); // bf1block -> settings.bf1mitteist, state einrast1
void einrasten2(); // bf2block -> settings.bf2mitteist, state einrast2
void einrastenbeide(); // both of the above in one pass, the same results

// One block of the loop; mittefrq: nominal centre, Hz. Returns the effective centre, Hz.
double einrasten(Teinrasten& e, std::int32_t mittefrq, const std::int32_t* bandblock);

// The lock-ons switched on, as one block runs them: 0, 1 or 2 loops.
struct Tschleife {
    Teinrasten* e;
    std::int32_t mittefrq; // Hz
    const std::int32_t* bandblock;
    Trastfenster* fenster = nullptr; // for parts of blocks: the mean over the last block's worth
    double ist = 0.0;      // result: effective centre, Hz
};

// N loops one sample at a time. Each loop is one long chain of dependent steps per sample
// (phase, sine, loop filter, factor) that leaves the processor mostly idle: independent work
// between the steps (the other loop, the level trackers) runs in that time almost for free.
template <int N>
class Teinrastlauf {
public:
    explicit Teinrastlauf(Tschleife (&s)[N]) : s_(s)
    {
        for (int i = 0; i < N; ++i) {
            e_[i] = *s[i].e;
            f_[i] = s[i].mittefrq;
            summe_[i] = 0.0;
            // Loop filter: low-pass at a quarter of the nominal centre, damping 0.7, unity gain at 0 Hz.
            schleife_[i] = tiefpassnenner(f_[i] / 4.0, 1.0, 0.7);
        }
    }

    void schritt(int n) noexcept
    {
        constexpr double fs = samplerate;
        constexpr double zweipi = 2.0 * std::numbers::pi;
        for (int i = 0; i < N; ++i) {
            Teinrasten& e = e_[i];
            // The factor scales the whole count since the last wrap, not just the last step.
            const double phase = zweipi * e.faktor * f_[i] * e.zaehler / fs + e.phase0;
            ++e.zaehler;
            if (phase > 7.0) {
                e.phase0 = phase - zweipi;
                e.zaehler = 1;
            }
            // The band-pass output hard-limited to its sign, zero counting as negative.
            const double sinus = std::sin(phase);
            const double fehler = s_[i].bandblock[n] >= 1 ? sinus : -sinus;
            const double y = sektion<Zaehler::tiefpass>(schleife_[i], e, fehler);
            e.faktor = 0.2 * y + 1.0;
            summe_[i] += e.faktor;
        }
        ++schritte_;
    }

    // Stores the states and the effective centres in the loops. A whole block gives its own
    // mean factor. A part of one gives the mean over the latest block's worth of samples, as
    // far as they were run: the centre then moves as smoothly as with whole blocks, only more
    // often.
    void ende() noexcept
    {
        for (int i = 0; i < N; ++i) {
            *s_[i].e = e_[i];
            Trastfenster* w = s_[i].fenster;
            if (schritte_ == blocklen || !w) {
                s_[i].ist = summe_[i] * (1.0 / blocklen) * f_[i];
                if (w) *w = {};
                continue;
            }
            w->pos = (w->pos + 1) % Trastfenster::teile;
            w->summe[w->pos] = summe_[i];
            w->anzahl[w->pos] = schritte_;
            double summe = 0.0;
            int anzahl = 0;
            for (int k = 0; k < Trastfenster::teile && anzahl < blocklen; ++k) {
                const int j = (w->pos - k + Trastfenster::teile) % Trastfenster::teile;
                if (w->anzahl[j] == 0) break;
                summe += w->summe[j];
                anzahl += w->anzahl[j];
            }
            s_[i].ist = anzahl ? summe / anzahl * f_[i] : f_[i];
        }
    }

private:
    Tschleife (&s_)[N];
    Teinrasten e_[N];
    double f_[N], summe_[N];
    int schritte_ = 0;
    Tnenner schleife_[N];
};

template <int N>
Teinrastlauf(Tschleife (&)[N]) -> Teinrastlauf<N>;

// The loop of band filter 1 or 2 as the settings give it.
inline Tschleife schleife1()
{
    return {&filterzustand.einrast1, settings.bf1mittefrq, filterzustand.bf1block, &filterzustand.rastfenster1};
}
inline Tschleife schleife2()
{
    return {&filterzustand.einrast2, settings.bf2mittefrq, filterzustand.bf2block, &filterzustand.rastfenster2};
}

// Every sample of the block (or of its first `laenge`) in turn.
inline void blockweise(auto&& schritt, int laenge = blocklen)
{
    for (int n = 0; n < laenge; ++n) schritt(n);
}

// One block of the loops `s`: calls mitlauf(schritt), where schritt(n) runs their steps for
// sample n and mitlauf walks the block (blockweise, or beside other work); then stores.
template <int N, class F>
void einrastenlauf(Tschleife (&s)[N], F&& mitlauf)
{
    Teinrastlauf lauf(s);
    mitlauf([&](int n) { lauf.schritt(n); });
    lauf.ende();
}

// The lock-ons the settings switch on for one block, walked by mitlauf as above (which gets
// a step that does nothing when none is on); the effective centres are stored, and the band
// filters take them up from the next block.
template <class F>
void einrastenmit(F&& mitlauf)
{
    const bool rast1 = settings.bf1einrasten;
    const bool rast2 = settings.bf2einrasten;
    if (rast1 && rast2) {
        Tschleife s[2] = {schleife1(), schleife2()};
        einrastenlauf(s, mitlauf);
        settings.bf1mitteist = s[0].ist;
        settings.bf2mitteist = s[1].ist;
    } else if (rast1 || rast2) {
        Tschleife s[1] = {rast1 ? schleife1() : schleife2()};
        einrastenlauf(s, mitlauf);
        (rast1 ? settings.bf1mitteist : settings.bf2mitteist) = s[0].ist;
    } else {
        mitlauf([](int) {});
    }
    // A loop switched off starts its window afresh when it is switched on again.
    if (!rast1) filterzustand.rastfenster1.anzahl[filterzustand.rastfenster1.pos] = 0;
    if (!rast2) filterzustand.rastfenster2.anzahl[filterzustand.rastfenster2.pos] = 0;
    if (rast1 || rast2) bandfilterupdateversuch();
}
