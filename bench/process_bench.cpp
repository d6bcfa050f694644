// One processing cycle (processblock) on a received-signal block, for three set-ups:
// everything off, a typical listening set-up, and everything on.
#include <benchmark/benchmark.h>

#include "einstellungen.h"
#include "stufen/filter/filterdaten.h"
#include "stufen/filter/filterdesign.h"
#include "kern/blocks.h"
#include "kern/kopien.h"
#include "kern/settings.h"
#include "stufen/pegel/pegelmessung.h"
#include "stufen/pegel/rauschreduktion.h"
#include "stufen/pegel/tonreduktion.h"
#include "lauf/cycle.h"
#include "kern/denormals.h"
#include "lauf/signalweg.h"
#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/autonotch.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/zusatz/regelung.h"

namespace {

using namespace benchsetup;

// Every stage of the original chain on, and the stages beyond it too.
void allesanmitzusatz()
{
    allesan();
    austasterstufe.setzean(true);
    autonotchstufe.setzean(true);
    entrauscherstufe.setzean(true);
    regelungsstufe.setzean(true);
}

void zyklus(benchmark::State& state, void (*einrichten)())
{
    flushdenormals();
    frisch();
    // nullptr leaves the zero state from frisch, so every stage stays off.
    if (einrichten) einrichten();
    // True only with both band filters on and neither set to notch. In every set-up here it is
    // false: all off leaves them inactive, typisch has bf1sperre set, and allesan has bf2sperre
    // set.
    settings.bfparallel = settings.bf1aktiv && !settings.bf1sperre && settings.bf2aktiv && !settings.bf2sperre;
    // Run after every settings change above, so the coefficients match the chosen set-up before
    // timing starts.
    filterupdate();
    std::int32_t slot = 0;
    for (auto _ : state) {
        // Steps through every ring slot in turn and wraps at ringslots, so each cycle reads a
        // different block of the material frisch wrote.
        ring.ringindex = slot;
        processblock();
        benchmark::DoNotOptimize(ring.outbuffers[slot]);
        slot = (slot + 1) % ringslots;
    }
    state.counters["x_realtime"] = benchmark::Counter(
        double(blocklen) / samplerate * state.iterations(), benchmark::Counter::kIsRate);
    // The stage objects are globals that keep their switch state into the next benchmark, so these
    // two are switched back off here.
    entrauscherstufe.setzean(false);
    regelungsstufe.setzean(false);
    // kIsRate with kInvert turns samples per second into seconds per sample.
    state.counters["per_sample"] = benchmark::Counter(double(blocklen) * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ProcessblockAllesAus(benchmark::State& state) { zyklus(state, nullptr); }
void BM_ProcessblockTypisch(benchmark::State& state) { zyklus(state, typisch); }
void BM_ProcessblockAllesAn(benchmark::State& state) { zyklus(state, allesan); }
void BM_ProcessblockAllesAnMitZusatz(benchmark::State& state) { zyklus(state, allesanmitzusatz); }

} // namespace

BENCHMARK(BM_ProcessblockAllesAus);
BENCHMARK(BM_ProcessblockTypisch);
BENCHMARK(BM_ProcessblockAllesAn);
BENCHMARK(BM_ProcessblockAllesAnMitZusatz);
