// The recording tap: what the capture callback queues, in which order, and what a full queue
// does.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fakegeraet.h"
#include "kern/blocks.h"
#include "lauf/aufnahme.h"
#include "lauf/cycle.h"
#include "lauf/waveio.h"

namespace {

class Aufnahmetap : public ::testing::Test {
protected:
    Tfakegeraet geraet;
    std::vector<std::int16_t> gespielt; // first and last sample of each block as played

    void SetUp() override
    {
        blocks = {};
        ring = {};
        waveio = {};
        aufnahme = {};
        waveio.geraet = &geraet;
        blocks.ausgangsfaktor = 0.5; // so that input and output differ
        wavestart();
    }
    void TearDown() override
    {
        wavestop();
        waveio = {};
        aufnahme = {};
    }

    // Block k carries k in its first sample and a ramp after it.
    void liefere(int k)
    {
        const int n = ring.ringindex;
        for (int i = 0; i < blocklen; ++i) ring.inbuffers[n][i] = static_cast<std::int16_t>(i == 0 ? 100 * k : i);
        geraet.liefere();
        gespielt.push_back(ring.outbuffers[n][0]);
        gespielt.push_back(ring.outbuffers[n][blocklen - 1]);
    }
};

TEST_F(Aufnahmetap, QueuesInputAndOutputOfEveryBlockWhileActive)
{
    liefere(1);
    EXPECT_EQ(aufnahme.queue.fuellung(), 0u) << "queued before the recording started";
    aufnahme.aktiv = true;
    for (int k = 2; k <= 13; ++k) liefere(k); // more blocks than ring slots
    aufnahme.aktiv = false;
    liefere(14);
    ASSERT_EQ(aufnahme.queue.fuellung(), 12u);
    for (int k = 2; k <= 13; ++k) {
        const Taufnahmeblock* b = aufnahme.queue.vorne();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->ein[0], 100 * k);
        EXPECT_EQ(b->ein[1023], 1023);
        // The output is the block as played, after the gain.
        EXPECT_EQ(b->aus[0], gespielt[static_cast<std::size_t>(2 * (k - 1))]);
        EXPECT_EQ(b->aus[1023], gespielt[static_cast<std::size_t>(2 * (k - 1) + 1)]);
        EXPECT_NE(b->aus[1023], b->ein[1023]);
        aufnahme.queue.weg();
    }
    EXPECT_EQ(aufnahme.queue.vorne(), nullptr);
    EXPECT_EQ(aufnahme.verloren, 0u);
}

TEST_F(Aufnahmetap, AFullQueueDropsWholeBlocksAndCountsThem)
{
    aufnahme.aktiv = true;
    const int zuviel = 5;
    for (int k = 0; k < static_cast<int>(Taufnahmequeue::plaetze) + zuviel; ++k) liefere(k % 300);
    EXPECT_EQ(aufnahme.queue.fuellung(), Taufnahmequeue::plaetze);
    EXPECT_EQ(aufnahme.verloren, static_cast<std::uint64_t>(zuviel));
    // The oldest blocks are kept, the newest dropped; taking one makes room for the next.
    EXPECT_EQ(aufnahme.queue.vorne()->ein[0], 0);
    aufnahme.queue.weg();
    liefere(7);
    EXPECT_EQ(aufnahme.queue.fuellung(), Taufnahmequeue::plaetze);
    EXPECT_EQ(aufnahme.verloren, static_cast<std::uint64_t>(zuviel));
}

TEST_F(Aufnahmetap, EmptyingForgetsWhatWasQueued)
{
    aufnahme.aktiv = true;
    liefere(1);
    liefere(2);
    aufnahme.queue.leeren();
    EXPECT_EQ(aufnahme.queue.vorne(), nullptr);
    aufnahme.queue.weg(); // on an empty queue: nothing happens
    liefere(3);
    ASSERT_NE(aufnahme.queue.vorne(), nullptr);
    EXPECT_EQ(aufnahme.queue.vorne()->ein[0], 300);
    EXPECT_EQ(aufnahme.queue.fuellung(), 1u);
}

} // namespace
