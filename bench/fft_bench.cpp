// One display tick of the spectrum screen: transform of both copies plus one smoothing.
#include <benchmark/benchmark.h>

#include <random>

#include "analyse/analyse.h"
#include "kern/kopien.h"
#include "kern/settings.h"

namespace {

void zufallskopien()
{
    std::mt19937 gen(1);
    std::uniform_int_distribution<int> v(-32768, 32767);
    for (int i = 0; i < blocklen; ++i) {
        kopien.rawkopie[i] = v(gen);
        kopien.workkopie[i] = v(gen);
    }
}

} // namespace

static void BM_FftupdateMittel(benchmark::State& state)
{
    analyse = {};
    fftinit();
    zufallskopien();
    for (auto _ : state) {
        fftupdate();
        glattmittel();
        benchmark::DoNotOptimize(analyse.spektrumein);
        benchmark::DoNotOptimize(analyse.spektrumaus);
    }
}
BENCHMARK(BM_FftupdateMittel);

// The level screen's tick: transform, "Mittel", signal-to-noise estimate.
static void BM_Pegeltakt(benchmark::State& state)
{
    analyse = {};
    fftinit();
    zufallskopien();
    for (auto& z : settings.zfkurve) z = 1.0;
    for (auto _ : state) {
        fftupdate();
        glattmittel();
        snrupdate();
        benchmark::DoNotOptimize(analyse.snrein);
    }
}
BENCHMARK(BM_Pegeltakt);
