// The real SDL path on SDL's disk driver: capture reads a raw file, playback writes one, both
// at the real-time pace of their buffers.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "audiotesthilfe.h"
#include "filter/filterdesign.h"
#include "globvar/settings.h"
#include "platform/audio_sdl.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Tones, a sweep and noise; never a run of zeros, so the start of the output is unambiguous.
std::vector<std::int16_t> testsignal(int bloecke, unsigned seed)
{
    // A fixed seed makes the same input for the device run and the reference run.
    std::mt19937 gen(seed);
    std::normal_distribution<double> rauschen(0.0, 600.0);
    std::vector<std::int16_t> s(static_cast<std::size_t>(bloecke) * blocklen);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / samplerate;
        // The third term is a sweep: its phase is 2π(200 + 400t)t, so the frequency rises from 200
        // Hz as t grows.
        const double v = 5000 * std::sin(2 * M_PI * 440 * t) + 3000 * std::sin(2 * M_PI * 2900 * t)
                         + 2000 * std::sin(2 * M_PI * (200 + 400 * t) * t) + rauschen(gen);
        // Setting the lowest bit makes every sample odd and so never zero, so the reference cannot
        // be matched inside the leading silence of the output; the values stay well within the
        // int16 range.
        s[i] = static_cast<std::int16_t>(std::lround(v) | 1);
    }
    return s;
}

// Output step 10 and a low-pass and high-pass, so the processing visibly changes the signal.
void einstellen()
{
    blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(10);
    settings.tpaktiv = true;
    settings.tpgrenzfrq = 1500;
    settings.tpordnung = 2;
    settings.hpaktiv = true;
    settings.hpgrenzfrq = 150;
    settings.hptpcharakter = 1;
    // Called only after every filter setting above is set, so it sees the complete set.
    filterupdate();
}

class AudioDisk : public ::testing::Test {
protected:
    fs::path dir;
    audiotest::Tzaehlrecorder zaehler;

    void SetUp() override
    {
        // Naming the directory by process id and test name keeps tests and parallel runs from
        // sharing files.
        dir = fs::temp_directory_path() / ("ohrwald_disk_" + std::to_string(getpid()) + "_"
                                           + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // SDL's disk driver reads capture from SDL_DISKAUDIOFILEIN and writes playback to
        // SDL_DISKAUDIOFILE; these must be set before wavestart opens the device.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILEIN", (dir / "ein.raw").c_str(), 1);
        setenv("SDL_DISKAUDIOFILE", (dir / "aus.raw").c_str(), 1);
        // Resetting the shared globals keeps state from an earlier test out of this one.
        blocks = {};
        ring = {};
        waveio = {};
    }
    void TearDown() override
    {
        waveio = {};
        fs::remove_all(dir);
    }

    void starten(Taudiogeraet& geraet)
    {
        waveio.geraet = &geraet;
        wavestart();
        waveio.recorder = &zaehler;
    }
    void warten(int bloecke)
    {
        // The 30 s deadline ends the wait if the device stalls, and the assertions afterwards
        // report the shortfall instead of hanging.
        const auto frist = std::chrono::steady_clock::now() + 30s;
        while (zaehler.bloecke < bloecke && std::chrono::steady_clock::now() < frist) std::this_thread::sleep_for(5ms);
    }

    // The output: silence in whole playback requests, then the reference without a gap.
    static void vergleichen(const std::vector<std::int16_t>& aus, const std::vector<std::int16_t>& ref,
                            std::size_t mindestens)
    {
        // A negative result means the reference was not found anywhere in the output.
        const long d = audiotest::fundstelle(aus, ref);
        ASSERT_GE(d, 0) << "the processed signal never appears in the output";
        std::cout << "start offset " << d << " samples (" << d * 1000.0 / samplerate << " ms)\n";
        // The leading silence must be whole requests of 512 samples; for example, d = 1024 is two
        // requests.
        EXPECT_EQ(d % 512, 0);
        for (long i = 0; i < d; ++i) ASSERT_EQ(aus[i], 0) << "at " << i;
        // Only the overlap is compared, and at least `mindestens` samples must be present, because
        // the tail may not be written before stop.
        const std::size_t n = std::min(ref.size(), aus.size() - static_cast<std::size_t>(d));
        EXPECT_GE(n, mindestens);
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(aus[d + i], ref[i]) << "sample " << i << " after the start";
    }
};

TEST_F(AudioDisk, SoundCardPathEqualsTheCycleBitForBit)
{
    const int bloecke = 24;
    const auto eingang = testsignal(bloecke, 7);
    audiotest::schreibenraw(dir / "ein.raw", eingang);
    const auto ref = audiotest::referenz(eingang, einstellen, dir / "ref.raw");
    ASSERT_EQ(ref.size(), eingang.size());
    // If processing left the signal unchanged, a plain pass-through would also pass the
    // comparison.
    ASSERT_NE(ref, eingang);

    einstellen();
    starten(soundkarte());
    warten(bloecke);
    std::this_thread::sleep_for(400ms); // let playback catch up with the last blocks
    wavestop();
    ASSERT_GE(zaehler.bloecke, bloecke);
    // The last block may still be missing from the file at stop, so one block less is required.
    vergleichen(audiotest::lesenraw(dir / "aus.raw"), ref, (bloecke - 1) * blocklen);
}

TEST_F(AudioDisk, StopWaitsForACycleStillRunning)
{
    audiotest::schreibenraw(dir / "ein.raw", testsignal(20, 3));
    blocks.ausgangsfaktor = 1.0;
    // The first cycle is held for 400 ms, so wavestop is called while it is still inside.
    zaehler.ersteraufhalten_ms = 400;
    starten(soundkarte());
    const auto frist = std::chrono::steady_clock::now() + 20s;
    while (!zaehler.drin && std::chrono::steady_clock::now() < frist) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(zaehler.drin);
    wavestop();
    EXPECT_FALSE(zaehler.drin);
    // Stop must wait for the held cycle to leave, then let no further cycle start; the unchanged
    // count and ring index 300 ms later show that.
    EXPECT_EQ(zaehler.bloecke, 1);
    const std::int32_t index = ring.ringindex;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(zaehler.bloecke, 1);
    EXPECT_EQ(ring.ringindex, index);
}

TEST_F(AudioDisk, RecordingSourceLoopsAtTheRealTimePace)
{
    // One and a half blocks, looped: every block starts somewhere else in the recording.
    const auto aufnahme = testsignal(2, 11);
    const std::vector<std::int16_t> kurz(aufnahme.begin(), aufnahme.begin() + 1536);
    std::vector<std::int16_t> geloopt;
    while (geloopt.size() < 16 * blocklen) geloopt.insert(geloopt.end(), kurz.begin(), kurz.end());
    // The 1536-sample piece repeats until it fills exactly 16 blocks, which is what the looping
    // source should deliver.
    geloopt.resize(16 * blocklen);
    const auto ref = audiotest::referenz(geloopt, einstellen, dir / "ref.raw");

    einstellen();
    const auto start = std::chrono::steady_clock::now();
    starten(pufferquelle(kurz));
    warten(16);
    const auto dauer = std::chrono::steady_clock::now() - start;
    std::this_thread::sleep_for(400ms);
    wavestop();
    // Never faster than the sound it stands for: block k comes after k + 1 block periods.
    EXPECT_GE(dauer, std::chrono::nanoseconds(16ll * 1024 * 1'000'000'000 / samplerate));
    vergleichen(audiotest::lesenraw(dir / "aus.raw"), ref, 15 * blocklen);
}

TEST_F(AudioDisk, EmptyRecordingSourcePlaysSilence)
{
    blocks.ausgangsfaktor = 1.0;
    starten(pufferquelle({}));
    warten(3);
    wavestop();
    EXPECT_GE(zaehler.bloecke, 3);
    // An empty source must leave only zeros in the last processed block.
    for (std::int32_t v : blocks.rawblock) ASSERT_EQ(v, 0);
}

} // namespace
