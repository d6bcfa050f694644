// The hand-overs between the audio threads: the playback queue and the smoothed wait.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "plattform/audio_warteschlangen.h"

namespace {

TEST(Tsamplefifo, SkipsTheOldestAndKeepsTheNewest)
{
    Tsamplefifo f;
    std::vector<std::int16_t> ein(3000);
    for (std::size_t i = 0; i < ein.size(); ++i) ein[i] = static_cast<std::int16_t>(i);
    ASSERT_TRUE(f.schreiben(ein.data(), ein.size()));
    // 3000 samples less 1976 leaves exactly 1024, the length of the next read.
    EXPECT_EQ(f.verwerfen(1976), 1976u);
    std::int16_t aus[1024];
    ASSERT_EQ(f.lesen(aus, 1024), 1024u);
    // Each sample holds its own index, so the first one read shows the oldest 1976 went.
    EXPECT_EQ(aus[0], 1976);
    EXPECT_EQ(aus[1023], 2999);
    // The queue is empty now, so the count skipped is 0.
    EXPECT_EQ(f.verwerfen(10), 0u) << "nothing left to skip";
}

TEST(Twartemass, SmoothsAndStartsAfreshWithPlayback)
{
    Twartemass m;
    EXPECT_FALSE(m.bekannt()) << "nothing measured yet";
    m.messen(400);
    EXPECT_TRUE(m.bekannt());
    EXPECT_EQ(m.wert(), 400) << "the first measure stands as it is";
    m.messen(240);
    // 400 + (240 − 400) / 8 = 380.
    EXPECT_EQ(m.wert(), 380) << "then an eighth of each change";
    m.neustart();
    EXPECT_FALSE(m.bekannt()) << "a start makes the old value unknown";
    EXPECT_EQ(m.wert(), 380) << "the readout keeps it meanwhile";
    m.messen(240);
    EXPECT_TRUE(m.bekannt());
    // Not smoothed toward 380: the first measure after neustart stands alone.
    EXPECT_EQ(m.wert(), 240) << "the first block after the start replaces it";
}

} // namespace
