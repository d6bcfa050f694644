// The lock-free hand-over of every block pair from the audio thread to the UI's analysis.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "kern/blockring.h"

namespace {

class Blockring : public ::testing::Test {
protected:
    void SetUp() override { blockring = {}; }
    void TearDown() override { blockring = {}; }

    // Block n holds n in every input sample and -n in every output sample.
    static void schreiben(int n)
    {
        static std::int32_t ein[blocklen], aus[blocklen];
        for (int i = 0; i < blocklen; ++i) {
            ein[i] = n;
            aus[i] = -n;
        }
        blockringschreiben(ein, aus);
    }
    // The block number the reader took; -1 when it got nothing, -2 when the block was torn.
    int lesen(Tringleser& l)
    {
        if (!blockringlesen(l, ein, aus)) return -1;
        for (int i = 0; i < blocklen; ++i)
            if (ein[i] != ein[0] || aus[i] != -ein[0]) return -2;
        return ein[0];
    }
    std::int32_t ein[blocklen], aus[blocklen];
};

TEST_F(Blockring, FreshReaderStartsAtTheNewestBlockThenTakesEachOnceInOrder)
{
    Tringleser l;
    EXPECT_EQ(lesen(l), -1) << "nothing written yet";
    schreiben(1);
    schreiben(2);
    schreiben(3);
    Tringleser spaet;
    EXPECT_EQ(lesen(spaet), 3) << "a reader opened later does not replay old sound";
    EXPECT_EQ(lesen(spaet), -1);
    EXPECT_EQ(lesen(l), 1) << "the first reader was there before the first block";
    EXPECT_EQ(lesen(l), 2);
    EXPECT_EQ(lesen(l), 3);
    EXPECT_EQ(lesen(l), -1);
    schreiben(4);
    EXPECT_EQ(lesen(l), 4);
    EXPECT_EQ(lesen(spaet), 4);
    EXPECT_EQ(l.verloren, 0u);
}

TEST_F(Blockring, ReaderTooFarBehindSkipsToTheOldestKeptBlockAndCountsTheLoss)
{
    Tringleser l;
    lesen(l);
    for (int n = 1; n <= ringbloecke + 5; ++n) schreiben(n);
    EXPECT_EQ(lesen(l), 6);
    EXPECT_EQ(l.verloren, 5u);
    for (int n = 7; n <= ringbloecke + 5; ++n) ASSERT_EQ(lesen(l), n);
    EXPECT_EQ(lesen(l), -1);
}

TEST_F(Blockring, ReaderFollowsARingThatStartedOver)
{
    Tringleser l;
    for (int n = 1; n <= 5; ++n) schreiben(n);
    while (lesen(l) >= 0) {}
    blockring = {};
    EXPECT_EQ(lesen(l), -1);
    schreiben(7);
    EXPECT_EQ(lesen(l), 7);
}

// A writer far faster than any sound card against a reader: every block taken is whole and
// newer than the one before, and taken plus lost blocks account for all written.
TEST_F(Blockring, ConcurrentReaderNeverTakesATornBlock)
{
    constexpr int bloecke = 20000;
    Tringleser l;
    lesen(l);
    std::atomic<bool> fertig{false};
    std::thread schreiber([&] {
        for (int n = 1; n <= bloecke; ++n) schreiben(n);
        fertig = true;
    });
    int letzter = 0, genommen = 0, zerrissen = 0, rueckwaerts = 0;
    for (;;) {
        const bool ende = fertig;
        int n;
        while ((n = lesen(l)) != -1) {
            if (n == -2) {
                ++zerrissen;
                continue;
            }
            if (n <= letzter) ++rueckwaerts;
            letzter = n;
            ++genommen;
        }
        if (ende) break;
    }
    schreiber.join();
    EXPECT_EQ(zerrissen, 0);
    EXPECT_EQ(rueckwaerts, 0);
    EXPECT_EQ(letzter, bloecke);
    EXPECT_EQ(genommen + static_cast<long>(l.verloren), bloecke);
}

} // namespace
