// The low-delay mode's cost: a block's worth of sound through the cycle with every stage on,
// as one whole block and as parts of 256 and 128 samples. The counter per_sample is the time
// per sample; the parts' figure over the whole block's is the mode's cost factor.
#include <benchmark/benchmark.h>

#include "einstellungen.h"
#include "kern/blocks.h"
#include "kern/denormals.h"
#include "lauf/cycle.h"
#include "stufen/filter/filterdesign.h"
#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/autonotch.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/zusatz/regelung.h"

namespace {

using namespace benchsetup;

void teile(benchmark::State& state, bool zusatz)
{
    const int laenge = static_cast<int>(state.range(0));
    flushdenormals();
    frisch();
    allesan();
    if (zusatz) {
        austasterstufe.setzean(true);
        autonotchstufe.setzean(true);
        entrauscherstufe.setzean(true);
        regelungsstufe.setzean(true);
    }
    filterupdate();
    blocks.laenge = laenge;
    std::int32_t slot = 0;
    for (auto _ : state) {
        // One block's worth: the parts lie one after the other in the ring's slots, as the
        // capture delivers them; each slot's first samples are a part of the material.
        for (int teil = 0; teil < blocklen; teil += laenge) {
            ring.ringindex = slot;
            processblock();
            benchmark::DoNotOptimize(ring.outbuffers[slot]);
            slot = (slot + 1) % ringslots;
        }
    }
    state.counters["per_sample"] = benchmark::Counter(double(blocklen) * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter(double(blocklen) / samplerate * state.iterations(),
                                                      benchmark::Counter::kIsRate);
    frisch();
}

void BM_TeileAllesAn(benchmark::State& state) { teile(state, false); }
void BM_TeileAllesAnMitZusatz(benchmark::State& state) { teile(state, true); }

} // namespace

BENCHMARK(BM_TeileAllesAn)->Arg(1024)->Arg(256)->Arg(128);
BENCHMARK(BM_TeileAllesAnMitZusatz)->Arg(1024)->Arg(256)->Arg(128);
