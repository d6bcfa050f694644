// The chain: its stages in order, their delays, and a reset that gives a fresh start.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kern/blocks.h"
#include "kern/settings.h"
#include "lauf/cycle.h"
#include "lauf/signalweg.h"
#include "stufen/filter/filterdesign.h"
#include "stufen/kette.h"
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
        settings.austaster = settings.autonotch = settings.entrauscher = settings.agc = true;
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
        settings.austaster = f.austaster;
        settings.entrauscher = f.entrauscher;
        settings.agc = f.agc;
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

} // namespace
