// One benchmark per stage of the cycle, everything on, so the slowest stage can be read off
// one table (per_sample: time per sample). Each stage runs on the state and the block it would
// meet in the everything-on cycle after a few seconds of signal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "einstellungen.h"
#include "stufen/filter/einrasten.h"
#include "stufen/filter/filterdaten.h"
#include "stufen/filter/filterdesign.h"
#include "stufen/filter/filterkette.h"
#include "kern/blocks.h"
#include "kern/settings.h"
#include "stufen/pegel/pegelmessung.h"
#include "stufen/pegel/rauschreduktion.h"
#include "stufen/pegel/steuerlauf.h"
#include "stufen/pegel/tonreduktion.h"
#include "lauf/cycle.h"
#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/autonotch.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/zusatz/regelung.h"
#include "kern/denormals.h"

namespace {

using namespace benchsetup;

std::int32_t eingang[blocklen]; // the block the measured stage starts from
std::int32_t messmodus = 0;     // levelmodus of the set-up

// Everything on, about three seconds of signal through the whole cycle, then the next
// block fetched and run up to the stage that is measured.
void einschwingen(void (*bis)())
{
    flushdenormals();
    frisch();
    allesan();
    settings.levelmodus = messmodus;
    settings.bfparallel = false;
    filterupdate();
    for (int b = 0; b < 32; ++b) {
        ring.ringindex = b % ringslots;
        processblock();
    }
    fetchblock(2);
    if (bis) bis();
    std::copy_n(blocks.workblock, blocklen, eingang);
}

void messen(benchmark::State& state, void (*bis)(), void (*stufe)())
{
    einschwingen(bis);
    for (auto _ : state) {
        std::copy_n(eingang, blocklen, blocks.workblock);
        stufe();
        benchmark::DoNotOptimize(blocks.workblock);
    }
    state.counters["per_sample"] = benchmark::Counter(double(blocklen) * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The chain up to each stage, as filterkette and pegelkette run it.
void vortiefpass() {}
void vorhochpass() { tiefpass(blocks.workblock); }
void vorband1() { vorhochpass(); hochpass(blocks.workblock); }
void vorband2() { vorband1(); bandfilter1(blocks.workblock); }
void voreinrasten() { vorband2(); bandfilter2(blocks.workblock); }
void vorton() { filterkette(); }
void vorsteuerung() { vorton(); tonreduktion(blocks.workblock); }
void vordyntp() { vorsteuerung(); rauschboden(blocks.workblock); hfdetektor(blocks.workblock); dynsteuerung(blocks.workblock); }
void vorverstaerkung() { vordyntp(); dyntiefpass(blocks.workblock); }
void vormessung() { vorverstaerkung(); dynverstaerkung(blocks.workblock); }

void einrastenstufe()
{
    einrastenbeide();
    bandfilterupdateversuch();
}
// The three trackers in one pass, as the cycle runs them.
void steuerung()
{
    steuerlauf(blocks.workblock, [](int) {});
}
// The same with both lock-ons beside them: the lock-ons' own time hides in the trackers'.
void steuerungeinrastend()
{
    einrastenmit([](auto&& schritt) { steuerlauf(blocks.workblock, schritt); });
}
void verstaerkungen()
{
    dynverstaerkung(blocks.workblock);
    rauschsperre(blocks.workblock);
}
void tiefpassblock() { tiefpass(blocks.workblock); }
void hochpassblock() { hochpass(blocks.workblock); }
void bandfilter1block() { bandfilter1(blocks.workblock); }
void bandfilter2block() { bandfilter2(blocks.workblock); }
void tonblock() { tonreduktion(blocks.workblock); }
void bodenblock() { rauschboden(blocks.workblock); }
void hfblock() { hfdetektor(blocks.workblock); }
void dynsteuerblock() { dynsteuerung(blocks.workblock); }
void dyntiefpassblock() { dyntiefpass(blocks.workblock); }
void messblock() { pegelmessung(blocks.rawblock, blocks.workblock); }
void wandlung()
{
    fetchblock(2);
    storeblock(2);
}

void BM_Stufe_Wandlung(benchmark::State& s) { messen(s, nullptr, wandlung); }
void BM_Stufe_Tiefpass10(benchmark::State& s) { messen(s, vortiefpass, tiefpassblock); }
void BM_Stufe_Hochpass10(benchmark::State& s) { messen(s, vorhochpass, hochpassblock); }
void BM_Stufe_Bandpass1(benchmark::State& s) { messen(s, vorband1, bandfilter1block); }
void BM_Stufe_Bandsperre2(benchmark::State& s) { messen(s, vorband2, bandfilter2block); }
void BM_Stufe_Einrasten1(benchmark::State& s) { messen(s, voreinrasten, einrasten1); }
void BM_Stufe_EinrastenBeide(benchmark::State& s) { messen(s, voreinrasten, einrastenstufe); }
void BM_Stufe_Tonreduktion(benchmark::State& s) { messen(s, vorton, tonblock); }
void BM_Stufe_Rauschboden(benchmark::State& s) { messen(s, vorsteuerung, bodenblock); }
void BM_Stufe_HFDetektor(benchmark::State& s) { messen(s, vorsteuerung, hfblock); }
void BM_Stufe_Dynsteuerung(benchmark::State& s) { messen(s, vorsteuerung, dynsteuerblock); }
void BM_Stufe_SteuerungGesamt(benchmark::State& s) { messen(s, vorsteuerung, steuerung); }
void BM_Stufe_SteuerungMitEinrasten(benchmark::State& s) { messen(s, vorsteuerung, steuerungeinrastend); }
void BM_Stufe_Dyntiefpass(benchmark::State& s) { messen(s, vordyntp, dyntiefpassblock); }
void BM_Stufe_Verstaerkungen(benchmark::State& s) { messen(s, vorverstaerkung, verstaerkungen); }
void BM_Stufe_Pegelmessung(benchmark::State& s)
{
    messmodus = static_cast<std::int32_t>(s.range(0));
    messen(s, vormessung, messblock);
    messmodus = 0;
}

// The newer stages, each its own object switched on, on the block the filters hand on.
void zusatzmessen(benchmark::State& state, Tstufe& stufe)
{
    einschwingen(vorton);
    auto b = std::make_unique<Tblocks>();
    for (auto _ : state) {
        std::copy_n(eingang, blocklen, b->workblock);
        stufe.verarbeiten(*b);
        benchmark::DoNotOptimize(b->workblock);
    }
    state.counters["per_sample"] = benchmark::Counter(double(blocklen) * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
template <class S>
void BM_Zusatz(benchmark::State& state)
{
    auto s = std::make_unique<S>();
    s->vorbereiten();
    s->setzean(true);
    zusatzmessen(state, *s);
}

} // namespace

BENCHMARK(BM_Stufe_Wandlung);
BENCHMARK(BM_Stufe_Tiefpass10);
BENCHMARK(BM_Stufe_Hochpass10);
BENCHMARK(BM_Stufe_Bandpass1);
BENCHMARK(BM_Stufe_Bandsperre2);
BENCHMARK(BM_Stufe_Einrasten1);
BENCHMARK(BM_Stufe_EinrastenBeide);
BENCHMARK(BM_Stufe_Tonreduktion);
BENCHMARK(BM_Stufe_Rauschboden);
BENCHMARK(BM_Stufe_HFDetektor);
BENCHMARK(BM_Stufe_Dynsteuerung);
BENCHMARK(BM_Stufe_SteuerungGesamt);
BENCHMARK(BM_Stufe_SteuerungMitEinrasten);
BENCHMARK(BM_Stufe_Dyntiefpass);
BENCHMARK(BM_Stufe_Verstaerkungen);
BENCHMARK(BM_Stufe_Pegelmessung)->ArgName("levelmodus")->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_Zusatz<Taustasterstufe>)->Name("BM_Stufe_Austaster");
BENCHMARK(BM_Zusatz<Tautonotchstufe>)->Name("BM_Stufe_Autonotch");
BENCHMARK(BM_Zusatz<Tentrauscherstufe>)->Name("BM_Stufe_Entrauscher");
BENCHMARK(BM_Zusatz<Tregelungsstufe>)->Name("BM_Stufe_Regelung");
