// The conversions around the stages: one capture slot in, one playback slot out.
#include <benchmark/benchmark.h>

#include <random>

#include "kern/blocks.h"
#include "lauf/cycle.h"
#include "kern/denormals.h"

static void BM_Conversions(benchmark::State& state)
{
    // Sets denormal flushing before the timed loop.
    flushdenormals();
    blocks = {};
    ring = {};
    std::mt19937 gen(1);
    // Only capture slot 0 gets signal, and it is the only slot the loop touches; the cast keeps
    // the low 16 bits of each 32-bit draw.
    for (auto& s : ring.inbuffers[0]) s = static_cast<std::int16_t>(gen());
    blocks.ausgangsfaktor = 1.0;
    for (auto _ : state) {
        fetchblock(0);
        storeblock(0);
        benchmark::DoNotOptimize(ring.outbuffers[0]);
    }
    // Seconds of audio per iteration (blocklen / samplerate) times iterations, as a rate: how many
    // times faster than real time.
    state.counters["x_realtime"] = benchmark::Counter(
        double(blocklen) / samplerate * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Conversions);
