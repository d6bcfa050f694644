// One processing cycle (processblock) on a received-signal block, for three set-ups:
// everything off, a typical listening set-up, and everything on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

#include "filter/filterdaten.h"
#include "filter/filterdesign.h"
#include "globvar/blocks.h"
#include "globvar/kopien.h"
#include "globvar/settings.h"
#include "pegel/pegelmessung.h"
#include "pegel/rauschreduktion.h"
#include "pegel/tonreduktion.h"
#include "waveiounit/cycle.h"
#include "waveiounit/denormals.h"
#include "waveiounit/signalweg.h"
#include "zusatz/entrauscher.h"
#include "zusatz/regelung.h"

namespace {

void frisch()
{
    settings = {};
    signalwegneu();
    blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(9);
    // Ten capture slots of speech-band noise, a 700 Hz carrier and a 1520 Hz whistle.
    std::mt19937 gen(11);
    std::normal_distribution<double> rauschen(0.0, 1500.0);
    for (int s = 0; s < ringslots; ++s)
        for (int n = 0; n < blocklen; ++n) {
            const double t = double(s * blocklen + n) / samplerate;
            const double v = 6000 * std::sin(2 * std::numbers::pi * 700 * t) +
                             3000 * std::sin(2 * std::numbers::pi * 1520 * t) + rauschen(gen);
            ring.inbuffers[s][n] = static_cast<std::int16_t>(std::lround(v));
        }
}

void typisch()
{
    // SSB listening: 300 Hz .. 2700 Hz at order 4, a lock-on notch on a whistle,
    // noise reduction at -30 dB.
    settings.hpaktiv = settings.tpaktiv = true;
    settings.hpgrenzfrq = 300;
    settings.tpgrenzfrq = 2700;
    settings.hpordnung = settings.tpordnung = 2;
    settings.bf1aktiv = settings.bf1sperre = settings.bf1einrasten = true;
    settings.bf1mittefrq = 1500;
    settings.bf1breite = 0.03;
    settings.dynverstaktiv = true;
    settings.rauschpegel = -30;
}

void allesan()
{
    settings.hpaktiv = settings.tpaktiv = settings.bf1aktiv = settings.bf2aktiv = true;
    settings.hptpcharakter = 1;
    settings.hpordnung = settings.tpordnung = 5;
    settings.hpgrenzfrq = 300;
    settings.tpgrenzfrq = 3000;
    settings.bf1mittefrq = 700;
    settings.bf2mittefrq = 1500;
    settings.bf1breite = 0.1;
    settings.bf2breite = 0.05;
    settings.bf2sperre = true;
    settings.bf1einrasten = settings.bf2einrasten = true;
    settings.tonaktiv = true;
    settings.tonfrequenz = 1520;
    settings.dynverstaktiv = true;
    settings.dynvauto = true;
    settings.rauschpegel = -30;
    settings.austaster = true;
    settings.autonotch = true;
}

// Everything on, and the stages beyond the original chain too.
void allesanmitzusatz()
{
    allesan();
    entrauscherwahl.an = true;
    regelungwahl.an = true;
}

void zyklus(benchmark::State& state, void (*einrichten)())
{
    flushdenormals();
    frisch();
    if (einrichten) einrichten();
    settings.bfparallel = settings.bf1aktiv && !settings.bf1sperre && settings.bf2aktiv && !settings.bf2sperre;
    filterupdate();
    std::int32_t slot = 0;
    for (auto _ : state) {
        ring.ringindex = slot;
        processblock();
        benchmark::DoNotOptimize(ring.outbuffers[slot]);
        slot = (slot + 1) % ringslots;
    }
    state.counters["x_realtime"] = benchmark::Counter(
        double(blocklen) / samplerate * state.iterations(), benchmark::Counter::kIsRate);
    entrauscherwahl = {};
    regelungwahl = {};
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
