/*
 * Checks verarbeitung, which cuts a sample buffer into blocks of blocklen. Each block runs through
 * the ring slot at ringindex, and ringindex then advances modulo ringslots. The last short block
 * is zero-padded, and only the input's length of output is written. An optional callback gets the
 * block count and the samples so far after each block, and the run stops when it returns false.
 * Also checks Tanzeigetakt's 150 ms ticks against a floating-point reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kern/blocks.h"
#include "werkzeug/anzeigetakt.h"
#include "lauf/blockdriver.h"
#include "lauf/cycle.h"

namespace {

class Blockdriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        blocks = {};
        ring = {};
        // Stage 9 is unity gain.
        blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(9);
    }
};

} // namespace

TEST_F(Blockdriver, FillsTheSlotOfTheRingIndexAndAdvancesModuloTen)
{
    std::mt19937 gen(3);
    // 23 whole blocks plus 100 samples make 24 blocks.
    const std::size_t n = 23 * blocklen + 100; // 24 blocks, the last one short
    std::vector<std::int16_t> ein(n), aus(n, 12345);
    for (auto& v : ein) v = static_cast<std::int16_t>(gen());
    ring.ringindex = 7;
    std::vector<std::int32_t> slots;
    std::vector<std::vector<std::int16_t>> playback;
    const auto bloecke = verarbeitung(ein.data(), n, aus.data(), [&](std::int64_t b, std::int64_t samples) {
        EXPECT_EQ(samples, b * blocklen);
        // By the time of the callback ringindex has already advanced, so the block just run sits
        // one slot behind it. Starting at 7, the first callback sees 8 and finds the block in slot
        // 7.
        const std::int32_t slot = (ring.ringindex + ringslots - 1) % ringslots;
        slots.push_back(slot);
        // The block just run sits in that slot's capture buffer.
        const std::size_t von = static_cast<std::size_t>(b - 1) * blocklen;
        for (int i = 0; i < blocklen; ++i) {
            // Beyond the input's end the capture buffer holds padding zeros.
            const std::int16_t erwartet = von + i < n ? ein[von + i] : 0;
            EXPECT_EQ(ring.inbuffers[slot][i], erwartet) << "block " << b << " sample " << i;
        }
        playback.emplace_back(ring.outbuffers[slot], ring.outbuffers[slot] + blocklen);
        return true;
    });
    EXPECT_EQ(bloecke, 24);
    ASSERT_EQ(slots.size(), 24u);
    for (std::size_t b = 0; b < slots.size(); ++b) EXPECT_EQ(slots[b], static_cast<std::int32_t>((7 + b) % 10));
    // 7 + 24 = 31, so ringindex ends at 1.
    EXPECT_EQ(ring.ringindex, (7 + 24) % 10);
    // The output is the playback slots in order, cut at the input's length.
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(aus[i], playback[i / blocklen][i % blocklen]) << i;
}

TEST_F(Blockdriver, AShortBlockIsPaddedAndOnlyItsOwnSamplesComeOut)
{
    std::vector<std::int16_t> ein(10, 500), aus(10 + 5, -7);
    // The stale 999s must be replaced by padding zeros.
    for (auto& s : ring.inbuffers[0]) s = 999; // left over from an earlier run
    EXPECT_EQ(verarbeitung(ein.data(), 10, aus.data()), 1);
    for (int i = 10; i < blocklen; ++i) ASSERT_EQ(ring.inbuffers[0][i], 0) << i;
    // The 5 extra output samples are guards that must keep -7.
    for (int i = 10; i < 15; ++i) EXPECT_EQ(aus[i], -7) << "written past the end at " << i;
    EXPECT_EQ(ring.ringindex, 1);
}

TEST_F(Blockdriver, NoSamplesNoBlocks)
{
    std::int16_t x = 0;
    int aufrufe = 0;
    // An empty input runs no block, never calls back and leaves ringindex alone.
    EXPECT_EQ(verarbeitung(&x, 0, &x, [&](std::int64_t, std::int64_t) { return ++aufrufe, true; }), 0);
    EXPECT_EQ(aufrufe, 0);
    EXPECT_EQ(ring.ringindex, 0);
}

TEST_F(Blockdriver, TheCallbackCanStopTheRun)
{
    std::vector<std::int16_t> ein(10 * blocklen, 1), aus(10 * blocklen);
    // The callback says false after block 3, so exactly 3 blocks run.
    EXPECT_EQ(verarbeitung(ein.data(), ein.size(), aus.data(), [](std::int64_t b, std::int64_t) { return b < 3; }), 3);
    EXPECT_EQ(ring.ringindex, 3);
}

TEST(Anzeigetakt, TicksFollowTheBlocksThatPassEachNext150Milliseconds)
{
    // Reference: the number of 150 ms marks passed, counted in floating point, one block
    // after another over an hour of audio.
    Tanzeigetakt t;
    std::int64_t vorher = 0, takte = 0;
    std::vector<int> erste;
    // One hour at 11025 samples per second gives 38759 whole blocks of 1024 samples.
    for (std::int64_t b = 1; b <= 3600LL * samplerate / blocklen; ++b) {
        const std::int64_t ende = b * blocklen;
        // The 1e-12 keeps a block ending exactly on a mark from being lost to rounding just below
        // it.
        const auto marken = static_cast<std::int64_t>(std::floor(ende / 11025.0 / 0.150 + 1e-12));
        const bool erwartet = marken > vorher;
        ASSERT_LE(marken - vorher, 1) << "a block is shorter than a tick";
        vorher = marken;
        const bool tick = t.nachblock(ende);
        ASSERT_EQ(tick, erwartet) << "block " << b;
        if (tick) {
            ++takte;
            if (erste.size() < 6) erste.push_back(static_cast<int>(b));
        }
    }
    EXPECT_EQ(t.takte(), takte);
    // Blocks end at 92.9, 185.8, 278.6, 371.5, 464.4, 557.3, 650.2, 743.0 ms ...
    EXPECT_EQ(erste, (std::vector<int>{2, 4, 5, 7, 9, 10}));
    // Block 38759 ends at about 3599.92 s, before the mark at 3600 s.
    EXPECT_EQ(takte, 23999); // the 24000th mark, at 3600 s, lies past the last whole block
}
