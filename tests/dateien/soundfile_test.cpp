/*
 * Tests the sound-file layer: files of any rate, channel count and sample format are read down to
 * 16-bit mono at 11025 Hz, and 16-bit sound is written through a temporary file that is either
 * committed or dropped. Test files come from hand-built WAV bytes (`le`), from the helpers
 * `schreibe`, `schreibefloat`, `sinus` and `bandrauschen`, or straight from libsndfile. They are
 * read back through `soundfileread`, `soundfileload`, `Tsoundleser` and `lies`. Piecewise reading
 * and writing are checked sample for sample against whole-file reference conversions. Reads that
 * might block run on a detached thread with a deadline, and `inhalt` proves that no stray file is
 * left behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <random>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <algorithm>

#include "testsignal.h"
#include "dateien/resample.h"
#include "dateien/soundausgabe.h"
#include "dateien/soundfile.h"
#include "dateien/soundleser.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder, named after the process id and the test, created empty in
// `SetUp` and removed in `TearDown`.
class Soundfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("ohrwald_sf_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string pfad(const std::string& name) const { return (dir / name).string(); }
    // The names are sorted so that comparisons do not depend on the order in which the directory
    // lists them.
    std::vector<std::string> inhalt() const
    {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    fs::path dir;
};

// Appends the low `bytes` bytes of `v`, least significant first. Worked example: `le(s, 0x1234,
// 2)` appends 0x34 and then 0x12.
void le(std::string& s, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

TEST_F(Soundfile, ReadsAWavWrittenByHandSampleForSample)
{
    const std::int16_t werte[] = {0, 1, -1, 32767, -32768, 12345, -2222};
    std::string b = "RIFF";
    // The RIFF size is 36 header bytes plus the data. Worked example: seven samples are 14 bytes,
    // so the RIFF size is 50.
    le(b, 36 + sizeof werte, 4);
    b += "WAVEfmt ";
    // The `fmt ` chunk fields: size 16, PCM tag 1, one channel, 11025 Hz, byte rate 22050 (11025 ×
    // 2), block align 2 and 16 bits.
    le(b, 16, 4); le(b, 1, 2); le(b, 1, 2); le(b, 11025, 4); le(b, 22050, 4); le(b, 2, 2); le(b, 16, 2);
    b += "data";
    le(b, sizeof werte, 4);
    // The cast to uint16 keeps the two's complement bits, so -1 is written as 0xFFFF and -32768 as
    // 0x8000.
    for (auto w : werte) le(b, static_cast<std::uint16_t>(w), 2);
    std::ofstream(pfad("hand.wav"), std::ios::binary) << b;

    Tsounddatei d;
    std::string error;
    ASSERT_TRUE(soundfileread(pfad("hand.wav"), d, error)) << error;
    EXPECT_EQ(d.rate, 11025);
    EXPECT_EQ(d.channels, 1);
    EXPECT_EQ(d.frames, 7);
    // At 11025 Hz mono 16-bit, no conversion happens, so every value comes back unchanged,
    // including both extremes.
    EXPECT_EQ(d.samples, std::vector<std::int16_t>(std::begin(werte), std::end(werte)));
}

TEST_F(Soundfile, WritesAndReadsBackExactlyInEveryLosslessFormat)
{
    // A fixed seed makes the noise the same on every run, and the two extremes are forced in so
    // that every container is tested at full scale.
    std::mt19937 gen(7);
    std::vector<std::int16_t> s(5000);
    for (auto& v : s) v = static_cast<std::int16_t>(gen());
    s[0] = -32768;
    s[1] = 32767;
    for (const char* name : {"a.wav", "b.flac", "c.aiff", "d.AU", "e.caf", "f.w64"}) {
        std::string error;
        ASSERT_TRUE(soundfilewrite(pfad(name), s, 11025, error)) << name << ": " << error;
        const auto g = lies(pfad(name));
        ASSERT_TRUE(g.ok) << name;
        EXPECT_EQ(g.info.samplerate, 11025) << name;
        EXPECT_EQ(g.info.channels, 1) << name;
        // Every container must store PCM_16, so that the round trip can be exact.
        EXPECT_EQ(g.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16) << name;
        EXPECT_EQ(std::vector<std::int16_t>(g.samples.begin(), g.samples.end()), s) << name;
        std::vector<std::int16_t> zurueck;
        ASSERT_TRUE(soundfileload(pfad(name), zurueck, error)) << error;
        EXPECT_EQ(zurueck, s) << name;
    }
    // Nothing but the six files: no temporary file stays behind.
    EXPECT_EQ(inhalt().size(), 6u);
}

TEST_F(Soundfile, FormatComesFromTheExtension)
{
    // A file with no format gives 0. That covers an unknown extension, a name with no extension,
    // and a known extension that is not the last one, as in `.wav.part`. The extension `aif` is
    // accepted as AIFF, and `ogg` maps to Vorbis rather than PCM_16.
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
    // Two channels are written interleaved, so the ten values are five (L, R) frames.
    ASSERT_TRUE(schreibe(pfad("st.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 2, frames));
    Tsounddatei d;
    std::string error;
    ASSERT_TRUE(soundfileread(pfad("st.wav"), d, error)) << error;
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.samples, (std::vector<std::int16_t>{400, 2, 2, 0, -32768}));
}

TEST_F(Soundfile, FloatSamplesBeyondFullScaleSaturate)
{
    SF_INFO info{};
    info.samplerate = 11025;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // Written straight with libsndfile because float WAV is needed, and `sf_write_float` stores
    // the values as given, beyond ±1.
    SNDFILE* sf = sf_open(pfad("f.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(sf, nullptr);
    const float v[] = {1.0f, -1.0f, 1.5f, -2.0f, 0.5f};
    sf_write_float(sf, v, 5);
    sf_close(sf);
    std::vector<std::int16_t> s;
    std::string error;
    ASSERT_TRUE(soundfileload(pfad("f.wav"), s, error)) << error;
    // Floats are scaled by 32768 and then saturated. Worked examples: 0.5 gives 16384, 1.0 gives
    // 32768, which saturates to 32767, and 1.5 saturates the same way.
    EXPECT_EQ(s, (std::vector<std::int16_t>{32767, -32768, 32767, -32768, 16384}));
}

// One test file: its rate, channel count, libsndfile format and name within the test folder.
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
        // The 7 extra frames keep the length from being a whole multiple of the rate ratio.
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
        // The output length is `llround(frames*11025/rate)`. Worked example: 44100 Hz with 88207
        // frames gives 22051.75, which rounds to 22052.
        EXPECT_EQ(d.samples.size(), static_cast<std::size_t>(std::llround(frames * 11025.0 / c.rate))) << c.name;
        // Away from the ends: the 1 kHz tone at its level, nothing at another frequency.
        const std::size_t von = 1000, bis = d.samples.size() - 1000;
        EXPECT_NEAR(amplitude(d.samples, 1000.0, 11025, von, bis), 10000.0, 15.0) << c.name;
        // A result under 5 at 1500 Hz shows that the conversion added no spurious tone.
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
    // Only the interior is scanned, as the comment above explains. Here 2.0 allows little more
    // than rounding noise.
    for (std::size_t i = 500; i + 500 < s.size(); ++i) spitze = std::max(spitze, std::abs(static_cast<double>(s[i])));
    EXPECT_LE(spitze, 2.0);
}

TEST_F(Soundfile, ResamplesBackToTheOriginalRateAndLength)
{
    const auto ton = sinus(700.0, 8000.0, 11025, 11025);
    std::vector<std::int16_t> s(ton.begin(), ton.end());
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(std::lrint(ton[i]));
    std::vector<std::int16_t> r;
    std::string error;
    // The arguments here are input, target rate and target length. 11025 samples at 44100 Hz would
    // be 44100, so asking for 44101 checks that the exact length is met.
    ASSERT_TRUE(resample16(s, 44100, 44101, r, error)) << error;
    EXPECT_EQ(r.size(), 44101u);
    EXPECT_NEAR(amplitude(r, 700.0, 44100, 4000, 40000), 8000.0, 12.0);
    // Converting to the same rate and length must give back an identical copy.
    ASSERT_TRUE(resample16(s, 11025, 11025, r, error));
    EXPECT_EQ(r, s);
}

TEST_F(Soundfile, AnEmptyFileGivesNoSamples)
{
    // An empty stereo file at 44.1 kHz is valid input, not an error: it gives zero frames and no
    // samples.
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
    // A text file with a sound extension, a missing file and the test folder itself. Each error
    // must quote the path in single quotes.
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
        // The temporary file exists as soon as `open` succeeds and sits in the target's own
        // folder.
        Tsoundwriter w;
        ASSERT_TRUE(w.open(pfad("out.wav"), 11025, error)) << error;
        EXPECT_TRUE(fs::exists(w.tempname()));
        EXPECT_EQ(fs::path(w.tempname()).parent_path(), dir);
        ASSERT_TRUE(w.write(neu.data(), neu.size(), error));
    } // abandoned: the old file stays, the temporary file goes
    // Dropping the writer without `commit` removes the temporary file and leaves the old `out.wav`
    // as it was.
    EXPECT_EQ(inhalt(), std::vector<std::string>{"out.wav"});
    std::vector<std::int16_t> s;
    ASSERT_TRUE(soundfileload(pfad("out.wav"), s, error));
    EXPECT_EQ(s, alt);

    ASSERT_TRUE(soundfilewrite(pfad("out.wav"), neu, 11025, error)) << error;
    ASSERT_TRUE(soundfileload(pfad("out.wav"), s, error));
    EXPECT_EQ(s, neu);
    // A successful replace leaves only the target, with no temporary file beside it.
    EXPECT_EQ(inhalt(), std::vector<std::string>{"out.wav"});
}

TEST_F(Soundfile, WriterReportsAnUnwritablePlace)
{
    std::ofstream(pfad("datei")) << "x";
    // The three cases are a missing folder, a folder path that runs through a regular file, and an
    // extension with no format.
    const std::string ziele[] = {pfad("nodir/out.wav"), pfad("datei/out.wav"), pfad("out.mp4")};
    for (const auto& ziel : ziele) {
        Tsoundwriter w;
        std::string error;
        EXPECT_FALSE(w.open(ziel, 11025, error)) << ziel;
        EXPECT_NE(error.find("'" + ziel + "'"), std::string::npos) << error;
    }
    // Failed opens create nothing, not even a temporary file.
    EXPECT_EQ(inhalt(), std::vector<std::string>{"datei"});
}

namespace {

// The whole file at once, as the reading was done before it went piece by piece: every frame
// as float64, channels to their mean, one resampler pass over all, trimmed to the length.
std::vector<std::int16_t> ganzgelesen(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
    if (!sf) return {};
    // `roh` holds `frames × channels` interleaved values, and `mono` one value per frame.
    std::vector<double> roh(static_cast<std::size_t>(info.frames * info.channels)), mono;
    sf_readf_double(sf, roh.data(), info.frames);
    sf_close(sf);
    for (sf_count_t i = 0; i < info.frames; ++i) {
        double sum = 0;
        for (int c = 0; c < info.channels; ++c) sum += roh[static_cast<std::size_t>(i * info.channels + c)];
        // The channel mean is scaled to the 16-bit range. Worked example: a mean of 0.5 becomes
        // 16384.
        mono.push_back(sum / info.channels * 32768.0);
    }
    std::vector<double> r;
    std::string error;
    if (!resampleall(mono, info.samplerate, 11025, r, error)) return {};
    std::vector<std::int16_t> s;
    for (double v : r) s.push_back(auf16(v));
    return s;
}

} // namespace

TEST_F(Soundfile, ReadingInPiecesGivesWhatAWholeReadGives)
{
    // Rates with and without conversion, one and two channels, the fast path for the cycle's
    // own format; pieces of odd sizes must not change a sample.
    const RateCase cases[] = {
        {11025, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "direkt.wav"},
        {11025, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "stereo11.wav"},
        {11025, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_24, "pcm24.wav"},
        {48000, 2, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "a48.flac"},
        {44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "b44.wav"},
        {8000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "c8.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 333 extra frames keep the length from being a whole multiple of any piece size or
        // block.
        const std::size_t frames = static_cast<std::size_t>(c.rate) * 3 + 333;
        // Noise for every channel, interleaved, with `frames × channels` values in all.
        const auto rauschen = bandrauschen(200, 3000, 5000, frames * static_cast<std::size_t>(c.channels), 5);
        ASSERT_TRUE(schreibe(pfad(c.name), c.format, c.rate, c.channels, rauschen));
        const auto ganz = ganzgelesen(pfad(c.name));
        ASSERT_FALSE(ganz.empty());
        // The output lengths here are all about 33000 samples (for example 144333 frames at 48 kHz
        // give about 33151). So 100000 fetches everything in one call, while 1 fetches a single
        // sample per call.
        for (std::size_t stueck : {std::size_t{1}, std::size_t{1000}, std::size_t{1024}, std::size_t{100000}}) {
            SCOPED_TRACE(stueck);
            Tsoundleser leser;
            std::string error;
            ASSERT_TRUE(leser.open(pfad(c.name), error)) << error;
            // The fast path applies only to files already at 11025 Hz, mono and 16-bit PCM. 24-bit
            // or stereo at that rate still goes through conversion.
            EXPECT_EQ(leser.direkt(), c.rate == 11025 && c.channels == 1 && (c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16);
            // `erwartet` gives the output length before anything is read.
            EXPECT_EQ(leser.erwartet(), static_cast<long long>(ganz.size()));
            // `lesen` returns how many samples it filled, and 0 ends the loop.
            std::vector<std::int16_t> s(stueck), alle;
            while (const std::size_t n = leser.lesen(s.data(), stueck)) alle.insert(alle.end(), s.begin(), s.begin() + n);
            EXPECT_TRUE(leser.fehler().empty()) << leser.fehler();
            // `frames` counts the input frames, not the output samples.
            EXPECT_EQ(leser.frames(), static_cast<long long>(frames));
            ASSERT_EQ(alle, ganz);
        }
    }
}

TEST_F(Soundfile, WritingInPiecesAtAnotherRateGivesWhatAWholeConversionGives)
{
    const auto rauschen = bandrauschen(200, 3000, 5000, 11025 * 3 + 77, 9);
    const std::vector<std::int16_t> signal(rauschen.begin(), rauschen.end());
    for (int rate : {8000, 44100, 48000, 96000}) {
        SCOPED_TRACE(rate);
        // For 44100 Hz, three more frames than the plain conversion length are requested, which
        // checks that `ende` brings the output to exactly the requested length.
        const long long frames = resampledlength(static_cast<long long>(signal.size()), 11025, rate) + (rate == 44100 ? 3 : 0);
        std::vector<std::int16_t> ganz;
        std::string error;
        ASSERT_TRUE(resample16(signal, rate, frames, ganz, error)) << error;
        Tsoundwriter w;
        ASSERT_TRUE(w.open(pfad("out.wav"), rate, error)) << error;
        // `Tsoundausgabe` converts 11025 Hz pieces to `rate` and hands them to the writer `w`.
        Tsoundausgabe a(w, rate);
        for (std::size_t pos = 0; pos < signal.size(); pos += 1024)
            ASSERT_TRUE(a.schreiben(signal.data() + pos, std::min<std::size_t>(1024, signal.size() - pos), error)) << error;
        ASSERT_TRUE(a.ende(frames, error)) << error;
        // `ende` runs before `commit`, so the file that appears is already at its final length.
        ASSERT_TRUE(w.commit(error)) << error;
        const auto g = lies(pfad("out.wav"));
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(g.info.samplerate, rate);
        ASSERT_EQ(g.samples, std::vector<short>(ganz.begin(), ganz.end()));
    }
}

TEST_F(Soundfile, NotANumberAndInfinityAreReadAsSilenceAndCounted)
{
    // At 44.1 kHz one bad value would smear over thousands of output samples in the resampler.
    std::vector<float> v(44100 * 2), sauber;
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 0.25f * std::sin(2 * std::numbers::pi_v<float> * 440 * i / 44100);
    sauber = v;
    // The reference file is the same tone with the three bad positions set to 0.
    for (std::size_t i : {1000u, 20000u, 20001u}) sauber[i] = 0.0f;
    v[1000] = std::numeric_limits<float>::quiet_NaN();
    v[20000] = std::numeric_limits<float>::infinity();
    v[20001] = -std::numeric_limits<float>::infinity();
    ASSERT_TRUE(schreibefloat(pfad("nan.wav"), 44100, v));
    ASSERT_TRUE(schreibefloat(pfad("sauber.wav"), 44100, sauber));
    Tsounddatei schlecht, gut;
    std::string error;
    ASSERT_TRUE(soundfileread(pfad("nan.wav"), schlecht, error)) << error;
    ASSERT_TRUE(soundfileread(pfad("sauber.wav"), gut, error)) << error;
    // Exactly the NaN and the two infinities are counted.
    EXPECT_EQ(schlecht.nichtendlich, 3);
    EXPECT_EQ(gut.nichtendlich, 0);
    EXPECT_EQ(schlecht.samples, gut.samples);
}

TEST_F(Soundfile, RatesThatNoRecordingHasAreRefused)
{
    const struct {
        int rate;
        bool ok;
    } faelle[] = {{1, false}, {999, false}, {1000, true}, {768000, true}, {768001, false}, {2000000, false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.rate);
        // The rate stands in the header as written; libsndfile itself takes any.
        std::string w = "RIFF";
        le(w, 36 + 200, 4);
        w += "WAVEfmt ";
        le(w, 16, 4); le(w, 1, 2); le(w, 1, 2); le(w, static_cast<std::uint32_t>(f.rate), 4);
        // The byte rate is the rate times 2, and the data is 200 bytes of 0x01, so only the rate
        // differs between cases.
        le(w, static_cast<std::uint32_t>(f.rate) * 2, 4); le(w, 2, 2); le(w, 16, 2);
        w += "data";
        le(w, 200, 4);
        w += std::string(200, '\x01');
        std::ofstream(pfad("r.wav"), std::ios::binary) << w;
        Tsoundleser leser;
        std::string error;
        EXPECT_EQ(leser.open(pfad("r.wav"), error), f.ok) << error;
        if (!f.ok) {
            // A refusal names both the rate followed by " Hz" and the file.
            EXPECT_NE(error.find(std::to_string(f.rate) + " Hz"), std::string::npos) << error;
            EXPECT_NE(error.find(pfad("r.wav")), std::string::npos) << error;
        }
    }
}

namespace {

// Opens and reads `path` whole on another thread; nothing when that does not end in time
// (a reader that blocks fails the test instead of hanging it).
struct Gelesen {
    // `offen` is the result of `open`, `fehler` its message or the reader's later error, and
    // `gekuerzt` whether the reader found the file cut short.
    bool offen = false;
    std::string fehler;
    std::vector<std::int16_t> samples;
    bool gekuerzt = false;
};
std::optional<Gelesen> lesenmitfrist(const std::string& path)
{
    // The promise is shared between the caller and the thread. A detached read that outlives the
    // 60 s wait therefore still stores its result into a live promise.
    auto ergebnis = std::make_shared<std::promise<Gelesen>>();
    auto zukunft = ergebnis->get_future();
    std::thread([path, ergebnis] {
        Gelesen g;
        Tsoundleser leser;
        g.offen = leser.open(path, g.fehler);
        if (g.offen) {
            std::int16_t puffer[1024];
            while (const std::size_t n = leser.lesen(puffer, 1024)) g.samples.insert(g.samples.end(), puffer, puffer + n);
            g.fehler = leser.fehler();
            g.gekuerzt = leser.gekuerzt();
        }
        ergebnis->set_value(std::move(g));
    }).detach();
    if (zukunft.wait_for(std::chrono::seconds(60)) != std::future_status::ready) return std::nullopt;
    return zukunft.get();
}

} // namespace

// A pipe never gets a writer, a device never ends: neither is waited for, each is refused at
// once by what it is. (The test's own nodes.)
TEST_F(Soundfile, PipesDevicesAndFoldersAreRefusedNotWaitedFor)
{
    // A FIFO that no process ever opens for writing, which a blocking read-open would wait on
    // forever.
    ASSERT_EQ(::mkfifo(pfad("pipe.wav").c_str(), 0644), 0);
    fs::create_directories(pfad("ordner.wav"));
    const bool root = ::geteuid() == 0;
    if (root) {
        // Only root may create a character device node, so that case is created, and later tested,
        // only when running as root.
        ASSERT_EQ(::mknod(pfad("geraet.wav").c_str(), S_IFCHR | 0644, makedev(1, 5)), 0);
    }
    const std::pair<const char*, const char*> faelle[] = {
        {"pipe.wav", "is a pipe"}, {"ordner.wav", "is a folder"}, {"geraet.wav", "is a device"}};
    for (const auto& [name, says] : faelle) {
        if (!root && std::string(name) == "geraet.wav") continue;
        SCOPED_TRACE(name);
        const auto g = lesenmitfrist(pfad(name));
        // No value means the read did not finish within 60 s.
        ASSERT_TRUE(g.has_value()) << "the open blocked";
        EXPECT_FALSE(g->offen);
        EXPECT_NE(g->fehler.find(says), std::string::npos) << g->fehler;
        EXPECT_NE(g->fehler.find(pfad(name)), std::string::npos) << g->fehler;
    }
}

// A header of a thousand channels reads as fast and as small as one channel: the pieces are
// counted in samples, not frames.
TEST_F(Soundfile, AThousandChannelsAreMixedDownWithoutAThousandfoldPiece)
{
    constexpr int kanaele = 1000, frames = 300;
    std::vector<double> v(static_cast<std::size_t>(kanaele) * frames);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < kanaele; ++c) v[static_cast<std::size_t>(f) * kanaele + c] = (c % 2 ? 3000.0 : 1000.0) + f;
    ASSERT_TRUE(schreibe(pfad("viele.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, kanaele, v));
    const auto g = lesenmitfrist(pfad("viele.wav"));
    ASSERT_TRUE(g.has_value()) << "the read did not end";
    ASSERT_TRUE(g->offen) << g->fehler;
    EXPECT_EQ(g->fehler, "");
    // At 11025 Hz each frame gives exactly one output sample.
    ASSERT_EQ(g->samples.size(), static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f) ASSERT_EQ(g->samples[static_cast<std::size_t>(f)], 2000 + f) << f;
}

// A FLAC or WAV cut off anywhere (a full disk, a kill, a copy that stopped) gives the sound
// up to the cut, said as cut short, never an error.
TEST_F(Soundfile, ACutShortFlacOrWavGivesTheSoundThatIsThere)
{
    const auto ton = sinus(440.0, 8000.0, 11025, 11025 * 3);
    for (const auto& [name, format] : {std::pair<const char*, int>{"ganz.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                                       std::pair<const char*, int>{"ganz.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16}}) {
        ASSERT_TRUE(schreibe(pfad(name), format, 11025, 1, ton));
        std::stringstream t;
        t << std::ifstream(pfad(name), std::ios::binary).rdbuf();
        const std::string ganz = t.str();
        for (const double anteil : {0.3, 0.5, 0.77, 0.99}) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(anteil));
            // The cut is a fraction of the file's bytes, header included, so it can fall inside a
            // FLAC frame or part way through a WAV sample.
            const std::size_t laenge = static_cast<std::size_t>(anteil * static_cast<double>(ganz.size()));
            std::ofstream(pfad("kurz"), std::ios::binary) << ganz.substr(0, laenge);
            fs::rename(pfad("kurz"), pfad(std::string("kurz") + fs::path(name).extension().string()));
            const auto g = lesenmitfrist(pfad(std::string("kurz") + fs::path(name).extension().string()));
            ASSERT_TRUE(g.has_value());
            ASSERT_TRUE(g->offen) << g->fehler;
            EXPECT_EQ(g->fehler, "");
            // A cut file opens with no error and is reported as cut short.
            EXPECT_TRUE(g->gekuerzt);
            // At least the whole frames before the cut, less one FLAC frame of 4096 samples.
            const double erwartet = anteil * static_cast<double>(ton.size());
            // Worked example: a cut at 0.5 of 33075 samples gives 16537.5, times 0.9 is 14883.75,
            // minus 4096 gives a floor of about 10788 samples.
            EXPECT_GE(static_cast<double>(g->samples.size()), erwartet * 0.9 - 4096);
            EXPECT_LT(g->samples.size(), ton.size());
            // At 11025 Hz mono 16-bit nothing is converted, so every sample delivered must equal
            // the rounded source value.
            for (std::size_t i = 0; i < g->samples.size(); ++i)
                ASSERT_EQ(g->samples[i], static_cast<std::int16_t>(std::lrint(ton[i]))) << i;
        }
    }
}
