// The filter chain with every filter on at order step 5 and both lock-ons, on a loud block
// and on silence after loud blocks (the memories ringing down towards denormal values).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "stufen/filter/filterdaten.h"
#include "stufen/filter/filterdesign.h"
#include "stufen/filter/filterkette.h"
#include "kern/blocks.h"
#include "kern/settings.h"
#include "kern/denormals.h"
#include "lauf/signalweg.h"

#if defined(__x86_64__) || defined(__SSE__)
#include <xmmintrin.h>
#define OHRWALD_MXCSR 1
#endif

namespace {

std::int32_t laut[blocklen];

void alleseingeschaltet()
{
    settings = {};
    signalwegneu();
    settings.hptpcharakter = 1; // Chebyshev: the longest ringing
    settings.tpordnung = settings.hpordnung = 5;
    settings.tpgrenzfrq = 3000;
    settings.hpgrenzfrq = 300;
    settings.tpaktiv = settings.hpaktiv = settings.bf1aktiv = settings.bf2aktiv = true;
    settings.bf1mittefrq = 1000;
    settings.bf2mittefrq = 1500;
    settings.bf1breite = settings.bf2breite = 0.1;
    settings.bf2sperre = true;
    settings.bf1einrasten = settings.bf2einrasten = true;
    filterupdate();
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> rauschen(-3000, 3000);
    for (int n = 0; n < blocklen; ++n)
        laut[n] = static_cast<std::int32_t>(std::lround(
                      14000 * std::sin(2 * std::numbers::pi * 1000 * n / samplerate) +
                      9000 * std::sin(2 * std::numbers::pi * 1520 * n / samplerate))) + rauschen(gen);
}

void lautblock() { std::copy_n(laut, blocklen, blocks.workblock); }
void stilleblock() { std::fill_n(blocks.workblock, blocklen, 0); }

int subnormale()
{
    int z = 0;
    auto zaehle = [&](const Tgedaechtnis& m) {
        for (double v : {m.x1, m.x2, m.y1, m.y2}) z += std::fpclassify(v) == FP_SUBNORMAL;
    };
    for (const auto& m : filterzustand.tpzustand) zaehle(m);
    for (const auto& m : filterzustand.hpzustand) zaehle(m);
    for (const auto& m : filterzustand.bf1zustand) zaehle(m);
    for (const auto& m : filterzustand.bf2zustand) zaehle(m);
    return z;
}

void flush(bool an)
{
#ifdef OHRWALD_MXCSR
    _mm_setcsr(an ? (_mm_getcsr() | 0x8040) : (_mm_getcsr() & ~0x8040u));
#else
    if (an) flushdenormals();
#endif
}

// A snapshot of everything the chain changes, so every timed block starts from the same point.
struct Stand {
    Tfilterzustand zustand;
    Tfilterkoeff koeff;
    double ist1, ist2;
    void sichern()
    {
        zustand = filterzustand;
        koeff = filterkoeff;
        ist1 = settings.bf1mitteist;
        ist2 = settings.bf2mitteist;
    }
    void zurueck() const
    {
        filterzustand = zustand;
        filterkoeff = koeff;
        settings.bf1mitteist = ist1;
        settings.bf2mitteist = ist2;
    }
};
Stand stand;

// Loud blocks, then silence: abklingen = 0 stops at the first silent block; 1 runs the
// silence on (without flushing, as a plain thread would) to the block where most memories
// have become subnormal, the slowest point of the ring-down.
int vorbereiten(bool abklingen)
{
    alleseingeschaltet();
    flush(false);
    for (int b = 0; b < 20; ++b) {
        lautblock();
        filterkette();
    }
    int meiste = 0;
    stand.sichern();
    if (abklingen) {
        for (int b = 0; b < 1500; ++b) {
            stilleblock();
            filterkette();
            const int z = subnormale();
            if (z > meiste) {
                meiste = z;
                stand.sichern();
            }
        }
    }
    return meiste;
}

void messen(benchmark::State& state, bool still, bool mitflush)
{
    const int subnormal = vorbereiten(state.range(0) != 0);
    flush(mitflush);
    for (auto _ : state) {
        stand.zurueck();
        if (still) stilleblock();
        else lautblock();
        filterkette();
        benchmark::DoNotOptimize(blocks.workblock);
    }
    flushdenormals();
    state.counters["subnormal_memories"] = subnormal;
    state.counters["x_realtime"] = benchmark::Counter(
        double(blocklen) / samplerate * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_Filterkette_Laut(benchmark::State& state) { messen(state, false, true); }
void BM_Filterkette_StilleNachLaut(benchmark::State& state) { messen(state, true, true); }
// For comparison only: the same ring-down without flush-to-zero.
void BM_Filterkette_StilleNachLaut_OhneFlush(benchmark::State& state) { messen(state, true, false); }

} // namespace

BENCHMARK(BM_Filterkette_Laut)->ArgName("abklingen")->Arg(0);
BENCHMARK(BM_Filterkette_StilleNachLaut)->ArgName("abklingen")->Arg(0)->Arg(1);
#ifdef OHRWALD_MXCSR
BENCHMARK(BM_Filterkette_StilleNachLaut_OhneFlush)->ArgName("abklingen")->Arg(1);
#endif
