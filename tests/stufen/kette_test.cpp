// The chain: its stages in order, their delays, and a reset that gives a fresh start.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <cmath>
#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kern/blocks.h"
#include "kern/rnd.h"
#include "kern/settings.h"
#include "lauf/cycle.h"
#include "lauf/signalweg.h"
#include "stufen/filter/filterdesign.h"
#include "stufen/kette.h"
#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/zusatz/autonotch.h"
#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/zusatz/regelung.h"

namespace {

class Kette : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = {};
        signalwegneu();
    }
    void TearDown() override
    {
        settings = {};
        signalwegneu();
    }
    // Everything on, old stages and new.
    static void allesan()
    {
        settings.hpaktiv = settings.tpaktiv = settings.bf1aktiv = settings.bf2aktiv = true;
        settings.hpgrenzfrq = 300;
        settings.tpgrenzfrq = 2700;
        settings.bf1mittefrq = 1000;
        settings.bf2mittefrq = 2000;
        settings.bf1sperre = true;
        settings.bf1einrasten = settings.bf2einrasten = true;
        settings.dynverstaktiv = settings.tonaktiv = true;
        settings.tonfrequenz = 1500;
        austasterstufe.setzean(true);
        autonotchstufe.setzean(true);
        entrauscherstufe.setzean(true);
        regelungsstufe.setzean(true);
        filterupdate();
        blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(9);
    }
    static std::vector<std::int16_t> laufen(int bloecke)
    {
        std::mt19937 gen(7);
        std::vector<std::int16_t> aus;
        for (int b = 0; b < bloecke; ++b) {
            for (auto& s : ring.inbuffers[0]) s = static_cast<std::int16_t>(static_cast<int>(gen() % 8000) - 4000);
            ring.ringindex = 0;
            processblock();
            aus.insert(aus.end(), ring.outbuffers[0], ring.outbuffers[0] + blocklen);
        }
        return aus;
    }
};

TEST_F(Kette, RunsTheStagesInTheirOrder)
{
    std::vector<std::string> namen;
    for (const Tstufe* s : kette()) namen.emplace_back(s->name());
    const std::vector<std::string> erwartet = {"austaster", "filter", "autonotch", "entrauscher", "pegel", "regelung"};
    EXPECT_EQ(namen, erwartet);
}

// The delays add up from the stages switched on; with them off the chain adds none.
TEST_F(Kette, DelayIsTheSumOfTheStagesSwitchedOn)
{
    struct Fall {
        bool austaster, entrauscher, agc;
        int verzug;
    };
    const Fall faelle[] = {
        {false, false, false, 0},
        {true, false, false, austasterverzug},
        {false, true, false, entrauscherverzug},
        {false, false, true, regelungvorlauf},
        {true, true, true, austasterverzug + entrauscherverzug + regelungvorlauf},
    };
    for (const auto& f : faelle) {
        austasterstufe.setzean(f.austaster);
        entrauscherstufe.setzean(f.entrauscher);
        regelungsstufe.setzean(f.agc);
        EXPECT_EQ(ketteverzoegerung(), f.verzug) << f.austaster << f.entrauscher << f.agc;
    }
}

// After a reset every stage starts as at program start: the same input gives the same output.
TEST_F(Kette, AResetChainGivesWhatAFreshOneGives)
{
    allesan();
    const auto erst = laufen(40);
    kettezuruecksetzen();
    const auto dann = laufen(40);
    ASSERT_EQ(erst.size(), dann.size());
    EXPECT_EQ(erst, dann);
    bool bewegt = false;
    for (auto s : erst) bewegt = bewegt || s != 0;
    EXPECT_TRUE(bewegt) << "the chain gave silence";
}

// A/B: while bypassed the listener hears the input times the output gain; the chain works on
// beside it, so after the bypass the output is what it would have been without one. The
// blocks that switch fade from the one to the other.
TEST_F(Kette, BypassPlaysTheInputAndTheChainRunsOnBesideIt)
{
    constexpr int bloecke = 24, an = 8, aus = 14;
    auto lauf = [&](bool umgehen) {
        signalwegneu();
        allesan();
        blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(8); // half
        std::mt19937 gen(5);
        std::vector<std::vector<std::int16_t>> ein, raus;
        for (int b = 0; b < bloecke; ++b) {
            if (umgehen) blocks.umgehen = b >= an && b < aus;
            std::vector<std::int16_t> x(blocklen);
            for (int i = 0; i < blocklen; ++i)
                x[i] = static_cast<std::int16_t>(3000 * std::sin(0.07 * (b * blocklen + i)) + static_cast<int>(gen() % 4001) - 2000);
            std::copy(x.begin(), x.end(), ring.inbuffers[0]);
            ring.ringindex = 0;
            processblock();
            ein.push_back(x);
            raus.emplace_back(ring.outbuffers[0], ring.outbuffers[0] + blocklen);
        }
        return std::pair{ein, raus};
    };
    const auto [ein, ohne] = lauf(false);
    const auto [ein2, mit] = lauf(true);
    ASSERT_EQ(ein, ein2);
    for (int b = 0; b < bloecke; ++b) {
        SCOPED_TRACE(b);
        if (b < an || b > aus) {
            EXPECT_EQ(mit[b], ohne[b]) << "outside the bypass and its fades the output is untouched";
        } else if (b > an && b < aus) {
            for (int i = 0; i < blocklen; ++i) ASSERT_EQ(mit[b][i], rnd(ein[b][i] * 0.5)) << i;
        } else {
            // The fading block: near the old at its start, near the new at its end.
            const bool hinein = b == an;
            const double anfangalt = hinein ? ohne[b][0] : rnd(ein[b][0] * 0.5);
            const double endeneu = hinein ? rnd(ein[b][blocklen - 1] * 0.5) : ohne[b][blocklen - 1];
            EXPECT_NEAR(mit[b][0], anfangalt, 40);
            EXPECT_NEAR(mit[b][blocklen - 1], endeneu, 40);
        }
    }
    blocks.umgehen = false;
}

// A stage keeps its state in its own object: two of one kind, each fed its own sound block
// by block in turn, give exactly what each gives alone.
TEST(Stufenobjekte, TwoOfAKindSideBySideKeepApart)
{
    struct Art {
        const char* name;
        std::function<std::unique_ptr<Tstufe>()> neu; // switched on
    };
    const Art arten[] = {
        {"austaster", [] { auto s = std::make_unique<Taustasterstufe>(); s->setzean(true); s->setzeschwelle(12); return s; }},
        {"autonotch", [] { auto s = std::make_unique<Tautonotchstufe>(); s->setzean(true); return s; }},
        {"entrauscher", [] { auto s = std::make_unique<Tentrauscherstufe>(); s->setzean(true); return s; }},
        {"regelung", [] { auto s = std::make_unique<Tregelungsstufe>(); s->setzean(true); return s; }},
    };
    constexpr int bloecke = 30;
    // Noise with a tone and clicks in one stream, quieter noise in the other.
    auto stroeme = [](int welcher) {
        std::mt19937 gen(welcher == 0 ? 11 : 23);
        std::vector<std::int32_t> x(bloecke * blocklen);
        for (std::size_t n = 0; n < x.size(); ++n) {
            const double rauschen = static_cast<int>(gen() % 2001) - 1000;
            x[n] = welcher == 0 ? static_cast<std::int32_t>(rauschen + 6000 * std::sin(0.3 * n) + (n % 2000 == 0 ? 20000 : 0))
                                : static_cast<std::int32_t>(rauschen / 4);
        }
        return x;
    };
    const std::vector<std::int32_t> ein[2] = {stroeme(0), stroeme(1)};
    for (const auto& a : arten) {
        auto block = std::make_unique<Tblocks>();
        auto allein = [&](int welcher) {
            auto s = a.neu();
            std::vector<std::int32_t> aus;
            for (int b = 0; b < bloecke; ++b) {
                std::copy_n(ein[welcher].begin() + b * blocklen, blocklen, block->workblock);
                s->verarbeiten(*block);
                aus.insert(aus.end(), block->workblock, block->workblock + blocklen);
            }
            return aus;
        };
        const std::vector<std::int32_t> erwartet[2] = {allein(0), allein(1)};
        std::unique_ptr<Tstufe> s[2] = {a.neu(), a.neu()};
        std::vector<std::int32_t> aus[2];
        for (int b = 0; b < bloecke; ++b)
            for (int w = 0; w < 2; ++w) {
                std::copy_n(ein[w].begin() + b * blocklen, blocklen, block->workblock);
                s[w]->verarbeiten(*block);
                aus[w].insert(aus[w].end(), block->workblock, block->workblock + blocklen);
            }
        EXPECT_EQ(aus[0], erwartet[0]) << a.name;
        EXPECT_EQ(aus[1], erwartet[1]) << a.name;
        EXPECT_NE(erwartet[0], ein[0]) << a.name << " left the sound untouched: the case shows nothing";
    }
}

} // namespace
