/*
 * Checks the sound-file layer (soundfileread, soundfileload, soundfilewrite, soundformatfor,
 * resample16 and Tsoundwriter) against files the test makes itself, either byte by byte or through
 * libsndfile with the testsignal.h helpers. Each test works in a folder of its own, so inhalt()
 * can prove that no temporary file stays behind. Reads are checked sample for sample, together
 * with the mixing of channels and the holding of float values to the 16-bit range. Resampling is
 * checked by the level and pitch of sine tones measured with a single-bin DFT, and failures by the
 * quoted path in the error text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>
#include <algorithm>

#include "testsignal.h"
#include "tools/soundfile.h"

namespace fs = std::filesystem;

namespace {

class Soundfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps runs of the suite side by side apart, and the test's name keeps the
        // tests of one run apart.
        dir = fs::temp_directory_path() / ("ohrwald_sf_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left under the same name, for instance one stopped
        // before TearDown, so inhalt() starts from nothing.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string pfad(const std::string& name) const { return (dir / name).string(); }
    // Sorted names from the folder's top level only, so a test can compare the whole listing with
    // a fixed list and catch a stray temporary file.
    std::vector<std::string> inhalt() const
    {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    fs::path dir;
};

// Appends the lowest `bytes` bytes of v, lowest first, as RIFF headers store them: le(s, 11025, 4)
// appends 0x11, 0x2B, 0x00, 0x00.
void le(std::string& s, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

TEST_F(Soundfile, ReadsAWavWrittenByHandSampleForSample)
{
    const std::int16_t werte[] = {0, 1, -1, 32767, -32768, 12345, -2222};
    std::string b = "RIFF";
    // The RIFF size counts everything after its own eight bytes: 4 for "WAVE", 24 for the fmt
    // chunk, 8 for the data chunk's header and 14 sample bytes, 50 in all.
    le(b, 36 + sizeof werte, 4);
    b += "WAVEfmt ";
    // A 16-byte fmt chunk: format 1 (integer PCM), one channel, 11025 Hz, 22050 bytes per second
    // (two bytes a frame), block align 2, 16 bits.
    le(b, 16, 4); le(b, 1, 2); le(b, 1, 2); le(b, 11025, 4); le(b, 22050, 4); le(b, 2, 2); le(b, 16, 2);
    b += "data";
    le(b, sizeof werte, 4);
    // Going through uint16_t first turns a negative value into its two's-complement pattern, so -1
    // is written as 0xFF 0xFF.
    for (auto w : werte) le(b, static_cast<std::uint16_t>(w), 2);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the read below.
    std::ofstream(pfad("hand.wav"), std::ios::binary) << b;

    Tsounddatei d;
    std::string error;
    ASSERT_TRUE(soundfileread(pfad("hand.wav"), d, error)) << error;
    EXPECT_EQ(d.rate, 11025);
    EXPECT_EQ(d.channels, 1);
    EXPECT_EQ(d.frames, 7);
    EXPECT_EQ(d.samples, std::vector<std::int16_t>(std::begin(werte), std::end(werte)));
}

TEST_F(Soundfile, WritesAndReadsBackExactlyInEveryLosslessFormat)
{
    std::mt19937 gen(7);
    std::vector<std::int16_t> s(5000);
    // The fixed seed gives the same 5000 samples on every run; the conversion keeps the
    // generator's low 16 bits.
    for (auto& v : s) v = static_cast<std::int16_t>(gen());
    s[0] = -32768;
    s[1] = 32767;
    // ".AU" in capitals checks that the extension is matched whatever its case.
    for (const char* name : {"a.wav", "b.flac", "c.aiff", "d.AU", "e.caf", "f.w64"}) {
        std::string error;
        ASSERT_TRUE(soundfilewrite(pfad(name), s, 11025, error)) << name << ": " << error;
        // The file is read back through libsndfile as well as through soundfileload, so a writer
        // and a reader that erred alike could not hide each other.
        const auto g = lies(pfad(name));
        ASSERT_TRUE(g.ok) << name;
        EXPECT_EQ(g.info.samplerate, 11025) << name;
        EXPECT_EQ(g.info.channels, 1) << name;
        // Only with 16-bit PCM as the subformat does the equality below show that nothing was
        // lost.
        EXPECT_EQ(g.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16) << name;
        EXPECT_EQ(std::vector<std::int16_t>(g.samples.begin(), g.samples.end()), s) << name;
        std::vector<std::int16_t> zurueck;
        ASSERT_TRUE(soundfileload(pfad(name), zurueck, error)) << error;
        EXPECT_EQ(zurueck, s) << name;
    }
    // Nothing but the six files: no temporary file stays behind.
    EXPECT_EQ(inhalt().size(), 6u);
}

// Only the last extension counts and its case does not: a dot in a folder name is ignored,
// "x.wav.part" is unknown, and a bare "wav" has no extension. Unknown gives 0.
TEST_F(Soundfile, FormatComesFromTheExtension)
{
    EXPECT_EQ(soundformatfor("x.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(soundformatfor("dir.d/X.FLAC"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    EXPECT_EQ(soundformatfor("x.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    EXPECT_EQ(soundformatfor("x.aif"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
    EXPECT_EQ(soundformatfor("x.txt"), 0);
    EXPECT_EQ(soundformatfor("wav"), 0);
    EXPECT_EQ(soundformatfor("x.wav.part"), 0);
}

TEST_F(Soundfile, MixesChannelsToTheirMeanRoundingHalvesToEven)
{
    // Frames (L, R): means 400, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0, -32768.
    const std::vector<double> frames = {1000, -200, 1, 2, 2, 3, 0, -1, -32768, -32768};
    ASSERT_TRUE(schreibe(pfad("st.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 2, frames));
    Tsounddatei d;
    std::string error;
    ASSERT_TRUE(soundfileread(pfad("st.wav"), d, error)) << error;
    // channels reports the file's own count, while samples hold one mixed value per frame.
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.samples, (std::vector<std::int16_t>{400, 2, 2, 0, -32768}));
}

TEST_F(Soundfile, FloatSamplesBeyondFullScaleSaturate)
{
    SF_INFO info{};
    info.samplerate = 11025;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* sf = sf_open(pfad("f.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(sf, nullptr);
    const float v[] = {1.0f, -1.0f, 1.5f, -2.0f, 0.5f};
    sf_write_float(sf, v, 5);
    sf_close(sf);
    std::vector<std::int16_t> s;
    std::string error;
    ASSERT_TRUE(soundfileload(pfad("f.wav"), s, error)) << error;
    // The scale is 32768 held to the 16-bit range: 0.5 gives 16384, 1.0 gives 32768 held to 32767,
    // and 1.5 and -2.0 are held at the ends.
    EXPECT_EQ(s, (std::vector<std::int16_t>{32767, -32768, 32767, -32768, 16384}));
}

struct RateCase {
    int rate;
    int channels;
    int format;
    const char* name;
};

TEST_F(Soundfile, ResamplesToTheCycleRateKeepingLengthLevelAndPitch)
{
    const RateCase cases[] = {
        {44100, 2, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "a.flac"},
        {48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "b.wav"},
        {22050, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "c.wav"},
        {8000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "d.wav"},
    };
    for (const auto& c : cases) {
        // The seven extra frames leave a length that is no whole multiple of the rate ratio: at
        // 44100 Hz, 88207 frames give 22051.75, so 22052 samples are expected.
        const std::size_t frames = static_cast<std::size_t>(c.rate) * 2 + 7;
        const auto ton = sinus(1000.0, 10000.0, c.rate, frames);
        std::vector<double> inter;
        for (double v : ton)
            for (int k = 0; k < c.channels; ++k) inter.push_back(v);
        ASSERT_TRUE(schreibe(pfad(c.name), c.format, c.rate, c.channels, inter));
        Tsounddatei d;
        std::string error;
        ASSERT_TRUE(soundfileread(pfad(c.name), d, error)) << error;
        EXPECT_EQ(d.rate, c.rate);
        EXPECT_EQ(d.frames, static_cast<long long>(frames));
        // The expected length is the frames times 11025 over the file's rate, rounded to the
        // nearest sample.
        EXPECT_EQ(d.samples.size(), static_cast<std::size_t>(std::llround(frames * 11025.0 / c.rate))) << c.name;
        // Away from the ends: the 1 kHz tone at its level, nothing at another frequency.
        const std::size_t von = 1000, bis = d.samples.size() - 1000;
        EXPECT_NEAR(amplitude(d.samples, 1000.0, 11025, von, bis), 10000.0, 15.0) << c.name;
        // A tone moved in pitch, or new content made by the conversion, would show up away from
        // 1000 Hz.
        EXPECT_LT(amplitude(d.samples, 1500.0, 11025, von, bis), 5.0) << c.name;
    }
}

TEST_F(Soundfile, ResamplingRemovesWhatLiesAboveTheNewNyquistFrequency)
{
    // 8 kHz cannot exist at 11025 Hz; high quality leaves no audible alias at 3025 Hz.
    const auto ton = sinus(8000.0, 20000.0, 44100, 44100);
    ASSERT_TRUE(schreibe(pfad("hf.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, ton));
    std::vector<std::int16_t> s;
    std::string error;
    ASSERT_TRUE(soundfileload(pfad("hf.wav"), s, error)) << error;
    // Away from the abrupt start and end, which are broadband clicks of their own.
    double spitze = 0;
    // This is the peak over everything but 500 samples at each end; 2 against an input of 20000 is
    // 80 dB down.
    for (std::size_t i = 500; i + 500 < s.size(); ++i) spitze = std::max(spitze, std::abs(static_cast<double>(s[i])));
    EXPECT_LE(spitze, 2.0);
}

TEST_F(Soundfile, ResamplesBackToTheOriginalRateAndLength)
{
    const auto ton = sinus(700.0, 8000.0, 11025, 11025);
    // The vector only takes its size here; the loop stores each value rounded instead of
    // truncated.
    std::vector<std::int16_t> s(ton.begin(), ton.end());
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(std::lrint(ton[i]));
    std::vector<std::int16_t> r;
    std::string error;
    // From the 11025 Hz samples to 44100 Hz with exactly 44101 samples asked for; the same rate
    // and length must give the input back unchanged.
    ASSERT_TRUE(resample16(s, 44100, 44101, r, error)) << error;
    EXPECT_EQ(r.size(), 44101u);
    EXPECT_NEAR(amplitude(r, 700.0, 44100, 4000, 40000), 8000.0, 12.0);
    ASSERT_TRUE(resample16(s, 11025, 11025, r, error));
    EXPECT_EQ(r, s);
}

TEST_F(Soundfile, AnEmptyFileGivesNoSamples)
{
    // An empty stereo file is a valid file: reading succeeds with zero frames.
    ASSERT_TRUE(schreibe(pfad("leer.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, {}));
    Tsounddatei d;
    std::string error;
    ASSERT_TRUE(soundfileread(pfad("leer.wav"), d, error)) << error;
    EXPECT_TRUE(d.samples.empty());
    EXPECT_EQ(d.frames, 0);
}

TEST_F(Soundfile, ReadErrorsNameTheFile)
{
    std::ofstream(pfad("text.wav")) << "this is not a sound file\n";
    // A text file with a .wav name, a missing file and a folder: each read fails and quotes the
    // full path.
    for (const std::string& name : {pfad("text.wav"), pfad("missing.flac"), dir.string()}) {
        Tsounddatei d;
        std::string error;
        EXPECT_FALSE(soundfileread(name, d, error)) << name;
        EXPECT_NE(error.find("'" + name + "'"), std::string::npos) << error;
    }
}

TEST_F(Soundfile, WriterLeavesNothingWithoutACommitAndKeepsTheOldFileOnFailure)
{
    const std::vector<std::int16_t> alt = {1, 2, 3}, neu = {4, 5, 6, 7};
    std::string error;
    ASSERT_TRUE(soundfilewrite(pfad("out.wav"), alt, 11025, error)) << error;
    {
        Tsoundwriter w;
        ASSERT_TRUE(w.open(pfad("out.wav"), 11025, error)) << error;
        // The temporary file exists from open() on and lies in the target's own folder.
        EXPECT_TRUE(fs::exists(w.tempname()));
        EXPECT_EQ(fs::path(w.tempname()).parent_path(), dir);
        ASSERT_TRUE(w.write(neu.data(), neu.size(), error));
    } // abandoned: the old file stays, the temporary file goes
    // The writer went at the closing brace without a commit: only the old file is left, with its
    // old samples.
    EXPECT_EQ(inhalt(), std::vector<std::string>{"out.wav"});
    std::vector<std::int16_t> s;
    ASSERT_TRUE(soundfileload(pfad("out.wav"), s, error));
    EXPECT_EQ(s, alt);

    ASSERT_TRUE(soundfilewrite(pfad("out.wav"), neu, 11025, error)) << error;
    ASSERT_TRUE(soundfileload(pfad("out.wav"), s, error));
    EXPECT_EQ(s, neu);
    EXPECT_EQ(inhalt(), std::vector<std::string>{"out.wav"});
}

TEST_F(Soundfile, WriterReportsAnUnwritablePlace)
{
    std::ofstream(pfad("datei")) << "x";
    // These are a missing folder, a regular file used as a folder, and an extension with no known
    // format.
    const std::string ziele[] = {pfad("nodir/out.wav"), pfad("datei/out.wav"), pfad("out.mp4")};
    for (const auto& ziel : ziele) {
        Tsoundwriter w;
        std::string error;
        EXPECT_FALSE(w.open(ziel, 11025, error)) << ziel;
        EXPECT_NE(error.find("'" + ziel + "'"), std::string::npos) << error;
    }
    EXPECT_EQ(inhalt(), std::vector<std::string>{"datei"});
}
