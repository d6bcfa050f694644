// No sound device at all: the program runs on silent, says why once, and stops cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "kern/blocks.h"
#include "kern/kopien.h"
#include "plattform/audio_sdl.h"
#include "lauf/waveio.h"

namespace {

int zaehle(const std::string& text, const std::string& was)
{
    int n = 0;
    // Each search starts one past the last hit, so overlapping matches count: "aa" occurs twice in
    // "aaa".
    for (auto p = text.find(was); p != std::string::npos; p = text.find(was, p + 1)) ++n;
    return n;
}

TEST(AudioOhneGeraet, RunsSilentAndReportsTheReasonOnce)
{
    // The last argument 1 overwrites any driver already set, so SDL is asked for a driver that
    // does not exist.
    setenv("SDL_AUDIODRIVER", "kein_solcher_treiber", 1);
    // These shared globals are reset so that an earlier test's state cannot reach the counts and
    // zero checks below.
    blocks = {};
    ring = {};
    waveio = {};
    waveio.geraet = &soundkarte();
    ::testing::internal::CaptureStderr();
    wavestart();
    EXPECT_TRUE(waveio.waveaktiv);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500)); // the watchdog retries meanwhile
    wavestop();
    const std::string meldungen = ::testing::internal::GetCapturedStderr();
    // Capturing swallowed the messages, so they are echoed for the test log.
    std::cout << meldungen;
    // Exactly one each, although the watchdog retried for 2.5 seconds.
    EXPECT_EQ(zaehle(meldungen, "ohrwald: sound capture unavailable"), 1);
    EXPECT_EQ(zaehle(meldungen, "ohrwald: sound playback unavailable"), 1);
    // Running silent means no sample ever entered the ring or the work copy.
    EXPECT_EQ(ring.ringindex, 0);
    for (int i = 0; i < blocklen; ++i) ASSERT_EQ(kopien.workkopie[i], 0);
    EXPECT_EQ(kopien.pegelein, 0.0);
    waveio = {};
}

} // namespace
