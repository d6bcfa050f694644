// The cycle runs the lock-ons beside the level trackers rather than at the end of the filter
// chain; the output and the lock-ons' results must be the same as running the chains one
// after the other, block for block, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "stufen/filter/filterdesign.h"
#include "stufen/filter/filterkette.h"
#include "kern/blocks.h"
#include "kern/settings.h"
#include "stufen/pegel/pegelkette.h"
#include "lauf/cycle.h"
#include "kern/denormals.h"
#include "lauf/signalweg.h"
#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/autonotch.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/zusatz/regelung.h"
#include "stufen/kette.h"

namespace {

// One run's result: every output sample, plus both lock-ons' measured centres after each block.
struct Tlauf {
    std::vector<std::int16_t> aus;
    std::vector<double> mitte1, mitte2;
};

// A whistle drifting around 1000 Hz in noise, with stretches of digital silence, where the
// lock-ons run free.
std::int16_t eingang(long i, std::mt19937& gen)
{
    // Only the generator carries state between calls, and each run reseeds it with 3, so both runs
    // see the same input.
    std::normal_distribution<double> rauschen(0.0, 800.0);
    const long sekunde = i / samplerate;
    // Seconds 3, 8, 13 and so on are silent: i from 3*samplerate to 4*samplerate-1 gives sekunde
    // 3. No noise is drawn there, so the generator does not advance.
    if (sekunde % 5 == 3) return 0;
    const double t = double(i) / samplerate;
    // The whistle swings 40 Hz either side of 1000 Hz at 0.2 Hz, one full swing every 5 seconds.
    const double f = 1000.0 + 40.0 * std::sin(2 * std::numbers::pi * 0.2 * t);
    return static_cast<std::int16_t>(std::lround(7000 * std::sin(2 * std::numbers::pi * f * t) + rauschen(gen)));
}

Tlauf laufen(bool stufenweise, void (*einstellen)())
{
    // Every global is reset so that both runs start from the same state. The case's settings go on
    // after the defaults, and filterupdate comes after them so the filters are designed from the
    // case.
    flushdenormals();
    settings = {};
    kettegrundeinstellung();
    blocks = {};
    ring = {};
    signalwegneu();
    blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(9);
    einstellen();
    filterupdate();
    std::mt19937 gen(3);
    Tlauf l;
    long i = 0;
    for (int b = 0; b < 200; ++b) {
        // Slots are reused modulo ringslots. processblock gets no slot, so the slot just filled is
        // set in ring.ringindex before either path runs.
        const int slot = b % ringslots;
        for (int n = 0; n < blocklen; ++n) ring.inbuffers[slot][n] = eingang(i++, gen);
        ring.ringindex = slot;
        if (stufenweise) {
            // The stages one after the other, in the order the cycle must reproduce exactly.
            fetchblock(slot);
            austasterstufe.austasten(blocks.workblock);
            filterkette();
            autonotchstufe.autonotch(blocks.workblock);
            entrauscherstufe.entrauscher(blocks.workblock);
            pegelkette(blocks);
            regelungsstufe.regeln(blocks.workblock);
            storeblock(slot);
        } else {
            processblock();
        }
        // The output is taken right after each block, before its slot is filled again.
        l.aus.insert(l.aus.end(), ring.outbuffers[slot], ring.outbuffers[slot] + blocklen);
        l.mitte1.push_back(settings.bf1mitteist);
        l.mitte2.push_back(settings.bf2mitteist);
    }
    return l;
}

void beide()
{
    // Both band filters lock on, with filter 2 as a stop at 1800 Hz. Tone and dynamics are on so
    // the other stages change the signal too.
    settings.hpaktiv = settings.tpaktiv = settings.bf1aktiv = settings.bf2aktiv = true;
    settings.hpgrenzfrq = 200;
    settings.tpgrenzfrq = 3000;
    settings.bf1mittefrq = 1000;
    settings.bf2mittefrq = 1800;
    settings.bf1breite = 0.1;
    settings.bf2breite = 0.05;
    settings.bf2sperre = true;
    settings.bf1einrasten = settings.bf2einrasten = true;
    settings.tonaktiv = true;
    settings.tonfrequenz = 1520;
    settings.dynverstaktiv = settings.dynvauto = true;
    settings.rauschpegel = -30;
}
void nurerster()
{
    beide();
    settings.bf2einrasten = false;
}
void nurzweiter()
{
    beide();
    settings.bf1einrasten = false;
    // Filter 2 is moved onto the 1000 Hz whistle and made a pass filter, so it alone locks on.
    settings.bf2mittefrq = 1000;
    settings.bf2sperre = false;
}
void keiner()
{
    beide();
    settings.bf1einrasten = settings.bf2einrasten = false;
}

struct Tfall {
    const char* name;
    void (*einstellen)();
};

class Kettengleichheit : public ::testing::TestWithParam<Tfall> {};

TEST_P(Kettengleichheit, CycleGivesWhatTheChainsGiveOneAfterTheOther)
{
    const Tlauf stufen = laufen(true, GetParam().einstellen);
    const Tlauf zyklus = laufen(false, GetParam().einstellen);
    ASSERT_EQ(stufen.aus.size(), zyklus.aus.size());
    // erster stays at the size unless a sample differs, and the loop stops at the first
    // difference.
    std::size_t erster = stufen.aus.size();
    for (std::size_t i = 0; i < stufen.aus.size() && erster == stufen.aus.size(); ++i)
        if (stufen.aus[i] != zyklus.aus[i]) erster = i;
    EXPECT_EQ(erster, stufen.aus.size()) << "the output differs from sample " << erster;
    EXPECT_EQ(stufen.mitte1, zyklus.mitte1);
    EXPECT_EQ(stufen.mitte2, zyklus.mitte2);
    // Not silence by accident.
    double summe = 0;
    for (auto v : zyklus.aus) summe += std::abs(v);
    // The mean absolute sample must exceed 100, which rules out both runs agreeing only because
    // both were silent.
    EXPECT_GT(summe / double(zyklus.aus.size()), 100.0);
}

// Each case's name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Einrasten, Kettengleichheit,
                         ::testing::Values(Tfall{"beide", beide}, Tfall{"nurerster", nurerster},
                                           Tfall{"nurzweiter", nurzweiter}, Tfall{"keiner", keiner}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
