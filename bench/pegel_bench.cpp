// The dynamics chain with every stage on: tone reduction, noise reduction in the automatic
// mode, "Dynamik" meters, copies, squelch and a click.
#include <benchmark/benchmark.h>

#include <random>

#include "globvar/blocks.h"
#include "globvar/kopien.h"
#include "globvar/settings.h"
#include "pegel/pegelkette.h"
#include "pegel/pegelmessung.h"
#include "pegel/rauschreduktion.h"
#include "pegel/tonreduktion.h"
#include "waveiounit/denormals.h"
#include "waveiounit/signalweg.h"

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
    for (auto& s : signal) s = static_cast<std::int16_t>(gen()) / 4;
    for (auto _ : state) {
        for (int n = 0; n < blocklen; ++n) blocks.rawblock[n] = blocks.workblock[n] = signal[n];
        blocks.clickflag = true;
        pegelkette();
        benchmark::DoNotOptimize(blocks.workblock);
    }
    state.counters["x_realtime"] = benchmark::Counter(
        double(blocklen) / samplerate * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Pegelkette);
