/*
 * Checks the per-block stage. fetchblock copies a ring capture slot into rawblock and workblock as
 * 32-bit values. storeblock scales workblock by ausgangsfaktor, rounds halves to even and
 * saturates to 16 bits. When clickflag is set it adds clickblock, again with saturation, writes
 * the slot's output buffer and adds samples at either limit to anzeigewerte.uebersteuert.
 * processblock runs both on the slot at ring.ringindex, clears clickflag, and does not advance the
 * index.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "kern/anzeigewerte.h"
#include "kern/blocks.h"
#include "lauf/cycle.h"

namespace {

class Cycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        blocks = {};
        ring = {};
        anzeigewerte = {};
    }
    void fill(int slot, std::initializer_list<std::int16_t> head)
    {
        int i = 0;
        for (auto v : head) ring.inbuffers[slot][i++] = v;
    }
    // The conversions alone, the stages left out.
    void convert(int slot)
    {
        fetchblock(slot);
        storeblock(slot);
    }
};

} // namespace

TEST_F(Cycle, PassesThroughBitForBitAtUnityGain)
{
    std::mt19937 gen(1);
    for (auto& s : ring.inbuffers[4]) s = static_cast<std::int16_t>(gen());
    // The two extreme values must survive the round trip unchanged.
    ring.inbuffers[4][0] = -32768;
    ring.inbuffers[4][1] = 32767;
    blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(9);
    convert(4);
    for (int i = 0; i < blocklen; ++i) ASSERT_EQ(ring.outbuffers[4][i], ring.inbuffers[4][i]) << i;
}

TEST_F(Cycle, MostNegativeSampleArrivesInBothBlocks)
{
    fill(0, {-32768, -1, 1});
    fetchblock(0);
    EXPECT_EQ(blocks.rawblock[0], -32768);
    EXPECT_EQ(blocks.workblock[0], -32768);
    EXPECT_EQ(blocks.rawblock[1], -1);
    EXPECT_EQ(blocks.workblock[2], 1);
}

struct GainCase {
    int stufe;
    std::int32_t work;
    std::int16_t out;
};

TEST_F(Cycle, OutputGainRoundsHalvesToEvenAndSaturates)
{
    // Step 8 halves: 3 gives 1.5, which rounds to 2, and 7 gives 3.5, which rounds to 4. Step 0
    // divides by 512: 768 gives 1.5, which rounds to 2, and 256 gives 0.5, which rounds to 0. Step
    // 10 doubles 20000 to 40000, which saturates to 32767.
    const GainCase cases[] = {
        {8, 3, 2},           {8, 5, 2},           {8, 7, 4},      {8, -3, -2},
        {10, 20000, 32767},  {10, -20000, -32768}, {10, 1000, 2000}, {9, 40000, 32767},
        {0, 256, 0},         {0, 768, 2},          {9, -32768, -32768},
    };
    for (const auto& c : cases) {
        blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(c.stufe);
        blocks.workblock[0] = c.work;
        storeblock(1);
        EXPECT_EQ(ring.outbuffers[1][0], c.out) << "step " << c.stufe << " work " << c.work;
    }
}

TEST_F(Cycle, GainSteps)
{
    EXPECT_EQ(ausgangsfaktorfuerstufe(0), 1.0 / 512);
    EXPECT_EQ(ausgangsfaktorfuerstufe(9), 1.0);
    EXPECT_EQ(ausgangsfaktorfuerstufe(10), 2.0);
}

TEST_F(Cycle, ClickValues)
{
    klickton();
    // The click repeats a four-sample pattern: two positive, one zero, one negative.
    const std::int32_t first[] = {1416, 1419, 0, -1424, 1427, 1430, 0, -1436};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(blocks.clickblock[i], first[i]) << i;
    int peak = 0, peakat = 0;
    for (int i = 0; i < blocklen; ++i) {
        const int v = blocks.clickblock[i];
        switch (i % 4) {
        case 0: case 1: EXPECT_GT(v, 0) << i; break;
        case 2: EXPECT_EQ(v, 0) << i; break;
        default: EXPECT_LT(v, 0) << i; break;
        }
        if (blocks.clickblock[i] > peak) { peak = blocks.clickblock[i]; peakat = i; }
    }
    EXPECT_EQ(peak, 2000);
    // peakat records the first sample that reaches the maximum.
    EXPECT_LE(peakat, 372);
    EXPECT_EQ(blocks.clickblock[372], 2000);
    EXPECT_EQ(blocks.clickblock[1023], -587);
}

TEST_F(Cycle, ClickOverlaysOneBlockAtAnyGainAndClearsTheFlag)
{
    for (int stufe : {0, 9, 10}) {
        blocks = {};
        blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(stufe);
        blocks.clickflag = true;
        ring.ringindex = 3;
        // The click is added after the gain, so its values come out unscaled at steps 0, 9 and 10
        // alike.
        processblock();
        const std::int16_t first[] = {1416, 1419, 0, -1424, 1427, 1430, 0, -1436};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(ring.outbuffers[3][i], first[i]) << "step " << stufe;
        EXPECT_FALSE(blocks.clickflag);
        // With the flag cleared and silent input, the next block is all zero.
        processblock();
        for (int i = 0; i < blocklen; ++i) ASSERT_EQ(ring.outbuffers[3][i], 0) << i;
    }
}

TEST_F(Cycle, ClickAddsWithSaturation)
{
    klickton();
    blocks.clickflag = true;
    blocks.ausgangsfaktor = 1.0;
    // 32000 + 1416 exceeds 32767 and saturates, and -32000 - 1424 stops at -32768.
    blocks.workblock[0] = 32000;  // + 1416
    blocks.workblock[3] = -32000; // - 1424
    blocks.workblock[1] = 100;    // + 1419
    storeblock(0);
    EXPECT_EQ(ring.outbuffers[0][0], 32767);
    EXPECT_EQ(ring.outbuffers[0][3], -32768);
    EXPECT_EQ(ring.outbuffers[0][1], 1519);
}

TEST_F(Cycle, SilentBeforeTheGainIsSetApartFromAClick)
{
    for (auto& s : ring.inbuffers[0]) s = 12345;
    // After blocks = {} the gain is 0, so even full input comes out silent.
    processblock();
    for (int i = 0; i < blocklen; ++i) ASSERT_EQ(ring.outbuffers[0][i], 0);
    blocks.clickflag = true;
    processblock();
    EXPECT_EQ(ring.outbuffers[0][0], 1416);
    EXPECT_EQ(ring.outbuffers[0][2], 0);
}

TEST_F(Cycle, ProcessesTheSlotOfTheRingIndexOnly)
{
    // The click marks the slot written, whatever the stages do to the signal.
    blocks.ausgangsfaktor = 1.0;
    blocks.clickflag = true;
    for (int n = 0; n < ringslots; ++n) ring.inbuffers[n][0] = static_cast<std::int16_t>(100 + n);
    ring.ringindex = 6;
    processblock();
    EXPECT_EQ(blocks.rawblock[0], 106);
    for (int n = 0; n < ringslots; ++n)
        EXPECT_EQ(ring.outbuffers[n][1] != 0, n == 6) << n;
    // processblock leaves ringindex where it is.
    EXPECT_EQ(ring.ringindex, 6); // advancing belongs to the capture path
}

// The clipping mark's count: every output sample at a 16-bit limit, whether the gain or the
// click took it there; samples inside the range count nothing.
TEST_F(Cycle, CountsOutputSamplesAtTheLimitsForTheDisplay)
{
    struct Fall {
        std::int32_t stufe, work;
        bool click;
        std::uint32_t zaehlt;
    };
    // At step 10, 16384 doubles to 32768 and saturates, so it counts, while 16383 gives 32766 and
    // does not. At step 0, 32767 shrinks to about 64 and counts nothing.
    const Fall faelle[] = {
        {9, 32766, false, 0}, {9, 32767, false, 1},  {9, -32768, false, 1}, {10, 16383, false, 0},
        {10, 16384, false, 1}, {10, -16384, false, 1}, {9, 40000, false, 1}, {9, 32000, true, 1},
        {0, 32767, false, 0},
    };
    for (const auto& c : faelle) {
        // SetUp is called again for each case so that the count starts from 0.
        SetUp();
        klickton();
        blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(c.stufe);
        blocks.workblock[0] = c.work;
        blocks.clickflag = c.click;
        storeblock(0);
        EXPECT_EQ(anzeigewerte.uebersteuert, c.zaehlt) << c.stufe << " " << c.work;
    }
}

TEST_F(Cycle, ClippingCountAddsUpOverBlocks)
{
    blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(10);
    for (int i = 0; i < 3; ++i) blocks.workblock[i] = 20000;
    storeblock(0);
    storeblock(1);
    // Three clipped samples in each of two blocks: the count keeps adding up and storeblock never
    // resets it.
    EXPECT_EQ(anzeigewerte.uebersteuert, 6u);
}
