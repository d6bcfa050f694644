// The dynamics chain with every stage on: tone reduction, noise reduction in the automatic
// mode, "Dynamik" meters, copies, squelch and a click.
#include <benchmark/benchmark.h>

#include <random>

#include "kern/blocks.h"
#include "kern/kopien.h"
#include "kern/settings.h"
#include "stufen/pegel/pegelkette.h"
#include "stufen/pegel/pegelmessung.h"
#include "stufen/pegel/rauschreduktion.h"
#include "stufen/pegel/tonreduktion.h"
#include "kern/denormals.h"
#include "lauf/signalweg.h"

static void BM_Pegelkette(benchmark::State& state)
{
    flushdenormals();
    signalwegneu();
    settings.tonaktiv = true;
    settings.tonfrequenz = 1000;
    settings.dynverstaktiv = true;
    settings.dynvauto = true;
    settings.rauschpegel = -30;
    settings.sperrpegel = -40;
    settings.levelmodus = 2;
    std::mt19937 gen(1);
    std::int32_t signal[blocklen];
    // The cast keeps the low 16 bits of each draw, and the division by 4 keeps samples within
    // about a quarter of full scale.
    for (auto& s : signal) s = static_cast<std::int16_t>(gen()) / 4;
    for (auto _ : state) {
        // Both raw and work blocks are refilled every iteration, so each timed block starts from
        // the same input, not from the previous iteration's output.
        for (int n = 0; n < blocklen; ++n) blocks.rawblock[n] = blocks.workblock[n] = signal[n];
        // Set anew every iteration, so each timed block asks for a click.
        blocks.clickflag = true;
        pegelkette(blocks);
        benchmark::DoNotOptimize(blocks.workblock);
    }
    // Audio seconds handled per wall-clock second: the factor faster than real time.
    state.counters["x_realtime"] = benchmark::Counter(
        double(blocklen) / samplerate * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Pegelkette);
