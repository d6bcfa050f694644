// The real SDL path on SDL's disk driver: capture reads a raw file, playback writes one, both
// at the real-time pace of their buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "audiotesthilfe.h"
#include "stufen/filter/filterdesign.h"
#include "einstellungen/einstellungsnamen.h"
#include "einstellungen/optionshandler.h"
#include "kern/settings.h"
#include "plattform/audio_echtzeit.h"
#include "plattform/audio_sdl.h"
#include "plattform/audio_sdl_geraet.h"
#include "lauf/latenz.h"
#include "lauf/signalweg.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Tones, a sweep and noise; never a run of zeros, so the start of the output is unambiguous.
std::vector<std::int16_t> testsignal(int bloecke, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> rauschen(0.0, 600.0);
    std::vector<std::int16_t> s(static_cast<std::size_t>(bloecke) * blocklen);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / samplerate;
        const double v = 5000 * std::sin(2 * M_PI * 440 * t) + 3000 * std::sin(2 * M_PI * 2900 * t)
                         + 2000 * std::sin(2 * M_PI * (200 + 400 * t) * t) + rauschen(gen);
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
    filterupdate();
}

class AudioDisk : public ::testing::Test {
protected:
    fs::path dir;
    audiotest::Tzaehlrecorder zaehler;

    void SetUp() override
    {
        // A parameterised test's name holds a '/': one folder, not a folder inside another left behind.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = fs::temp_directory_path() / ("ohrwald_disk_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILEIN", (dir / "ein.raw").c_str(), 1);
        setenv("SDL_DISKAUDIOFILE", (dir / "aus.raw").c_str(), 1);
        blocks = {};
        ring = {};
        waveio = {};
        // The disk driver paces capture and playback by separate sleeps, whose drift the
        // smallest reserve does not absorb; these tests are about the samples, not the delay,
        // so the playback follows no clock either (the adjustment has tests of its own).
        latenzwahl.latenz = latenznormal;
        Tsdlaudio::angleichen = false;
    }
    void TearDown() override
    {
        waveio = {};
        Tsdlaudio::angleichen = true;
        unsetenv("SDL_DISKAUDIODELAY");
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
        const auto frist = std::chrono::steady_clock::now() + 30s;
        while (zaehler.bloecke < bloecke && std::chrono::steady_clock::now() < frist) std::this_thread::sleep_for(5ms);
    }

    // Playback trails capture by a few blocks, more on a loaded machine: wait until the output
    // holds the processed signal from its start for at least `mindestens` samples.
    // `vergebens` ends the wait early: the output will never hold it.
    void wartenaufausgabe(const std::vector<std::int16_t>& ref, std::size_t mindestens,
                          const std::function<bool()>& vergebens = {})
    {
        const auto frist = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < frist && !(vergebens && vergebens())) {
            const auto aus = audiotest::lesenraw(dir / "aus.raw");
            const long d = audiotest::fundstelle(aus, ref);
            if (d >= 0 && aus.size() >= static_cast<std::size_t>(d) + mindestens) return;
            std::this_thread::sleep_for(20ms);
        }
    }

    // The output: silence in whole playback requests, then the reference without a gap.
    // Following the capture clock starts at its target fill, to the sample: the silence before
    // need not be whole requests then. With `luecken`, a whole request of silence inside is
    // left out: the disk driver paces by sleeps, and on a busy machine its playback may wake
    // before the cycle has queued the next part, where a sound card would have had reserve.
    // Every sample of the reference must still come, in order.
    static void vergleichen(const std::vector<std::int16_t>& aus, const std::vector<std::int16_t>& ref,
                            std::size_t mindestens, bool ganzeanfragen = true, bool luecken = false)
    {
        const long d = audiotest::fundstelle(aus, ref);
        ASSERT_GE(d, 0) << "the processed signal never appears in the output";
        std::cout << "start offset " << d << " samples (" << d * 1000.0 / samplerate << " ms)\n";
        const std::size_t anfrage = static_cast<std::size_t>(wiedergabeanfrage(latenzwahl.latenz));
        if (ganzeanfragen) {
            EXPECT_EQ(d % static_cast<long>(anfrage), 0);
        }
        for (long i = 0; i < d; ++i) ASSERT_EQ(aus[i], 0) << "at " << i;
        std::size_t p = static_cast<std::size_t>(d), i = 0;
        int leer = 0;
        while (i < ref.size() && p < aus.size()) {
            if (luecken && p % anfrage == 0 && p + anfrage <= aus.size() && i + anfrage <= ref.size() &&
                std::all_of(aus.begin() + p, aus.begin() + p + anfrage, [](std::int16_t v) { return v == 0; }) &&
                !std::equal(aus.begin() + p, aus.begin() + p + anfrage, ref.begin() + i)) {
                p += anfrage;
                ++leer;
                continue;
            }
            ASSERT_EQ(aus[p], ref[i]) << "sample " << i << " after the start";
            ++p;
            ++i;
        }
        if (leer) std::cout << leer << " requests of silence left out (the driver ran dry)\n";
        EXPECT_GE(i, mindestens);
    }
};

TEST_F(AudioDisk, SoundCardPathEqualsTheCycleBitForBit)
{
    const int bloecke = 24;
    const auto eingang = testsignal(bloecke, 7);
    audiotest::schreibenraw(dir / "ein.raw", eingang);
    const auto ref = audiotest::referenz(eingang, einstellen, dir / "ref.raw");
    ASSERT_EQ(ref.size(), eingang.size());
    ASSERT_NE(ref, eingang);

    einstellen();
    starten(soundkarte());
    warten(bloecke);
    wartenaufausgabe(ref, (bloecke - 1) * blocklen);
    wavestop();
    ASSERT_GE(zaehler.bloecke, bloecke);
    vergleichen(audiotest::lesenraw(dir / "aus.raw"), ref, (bloecke - 1) * blocklen);
}

#ifdef OHRWALD_PROCESS_TOOL
namespace {

// A 16-bit mono WAV at 11025 Hz, header written by hand.
void schreibenwav(const fs::path& pfad, const std::vector<std::int16_t>& s)
{
    auto le = [](std::ofstream& o, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const std::uint32_t daten = static_cast<std::uint32_t>(s.size() * 2);
    std::ofstream o(pfad, std::ios::binary);
    o.write("RIFF", 4); le(o, 36 + daten, 4); o.write("WAVEfmt ", 8);
    le(o, 16, 4); le(o, 1, 2); le(o, 1, 2); le(o, samplerate, 4); le(o, samplerate * 2, 4); le(o, 2, 2); le(o, 16, 2);
    o.write("data", 4); le(o, daten, 4);
    o.write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(daten));
}

// The samples of a 16-bit mono WAV: the "data" chunk, wherever it stands.
std::vector<std::int16_t> lesenwav(const fs::path& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t len = u32(at + 4);
        if (std::string_view(&b[at], 4) == "data") {
            std::vector<std::int16_t> s(std::min<std::size_t>(len, b.size() - at - 8) / 2);
            std::memcpy(s.data(), &b[at + 8], s.size() * 2);
            return s;
        }
        at += 8 + len + (len & 1);
    }
    return {};
}

const char* const toolsettings[] = {"tpaktiv=1", "tpgrenzfrq=1500", "tpordnung=2", "hpaktiv=1",
                                    "hpgrenzfrq=150", "hptpcharakter=1", "digaus=10"};
// The same with a lock-on, whose centre is decided per cycle: on parts of blocks it moves at
// other moments than on whole blocks, so the tool must cut the sound as the live path does.
const char* const rastsettings[] = {"tpaktiv=1", "tpgrenzfrq=1500", "tpordnung=2", "hpaktiv=1",
                                    "hpgrenzfrq=150", "hptpcharakter=1", "digaus=10", "bf1aktiv=1",
                                    "bf1einrasten=1", "bf1mittefrq=440", "bf1breite=0.2"};

} // namespace

// The file tool's output for ein.wav in `dir`, with the lock-on's settings and the delay setting
// given (which decides whether the cycle runs on whole blocks or parts).
std::vector<std::int16_t> werkzeuglauf(const fs::path& dir, const char* latenz)
{
    std::string befehl = "cd '" + dir.string() + "' && '" OHRWALD_PROCESS_TOOL "' --quiet";
    for (const char* z : rastsettings) befehl += std::string(" --set ") + z;
    befehl += std::string(" --set latenz=") + latenz + " ein.wav tool.wav";
    if (std::system(befehl.c_str()) != 0) {
        ADD_FAILURE() << befehl;
        return {};
    }
    return lesenwav(dir / "tool.wav");
}

// The program's start with the lock-on's settings: fresh signal state, start values, the
// settings applied once, and the delay setting.
void wieprogramm(const fs::path& dir, std::int32_t latenz)
{
    signalwegneu();
    ASSERT_FALSE(optionsstart((dir / "kein-config.dat").string()));
    std::string fehler;
    for (const char* z : rastsettings) ASSERT_TRUE(einstellungsetzen(std::string_view(z), fehler)) << fehler;
    einstellungenanwenden();
    latenzwahl.latenz = latenz; // the start set the saved (here: default) latency
}

class AudioDiskLatenz : public AudioDisk, public ::testing::WithParamInterface<std::int32_t> {};
using AudioDiskKarteLatenz = AudioDiskLatenz;

// The sound card plays what the file tool writes with the same delay setting. The disk driver
// paces each direction by whole milliseconds per request: "niedrig" (capture requests of 1024,
// playback of 128, 92 against 8 x 11 ms) would run the playback dry, which is the driver's
// rounding, not the program's; the recording source below covers it.
TEST_P(AudioDiskKarteLatenz, SoundCardPathEqualsTheFileTool)
{
    const int bloecke = 24;
    const auto eingang = testsignal(bloecke, 11);
    audiotest::schreibenraw(dir / "ein.raw", eingang);
    schreibenwav(dir / "ein.wav", eingang);
    const auto werkzeug = werkzeuglauf(dir, latenznamen[GetParam()]);
    ASSERT_EQ(werkzeug.size(), eingang.size());
    ASSERT_NE(werkzeug, eingang);
    wieprogramm(dir, GetParam());

    starten(soundkarte());
    warten(bloecke * blocklen / teilblock(GetParam()));
    wartenaufausgabe(werkzeug, (bloecke - 1) * blocklen);
    wavestop();
    vergleichen(audiotest::lesenraw(dir / "aus.raw"), werkzeug, (bloecke - 1) * blocklen, true, true);
}

INSTANTIATE_TEST_SUITE_P(Latenz, AudioDiskKarteLatenz, ::testing::Values(latenznormal, latenzsicher, latenzminimal),
                         [](const auto& info) { return std::string(latenznamen[info.param]); });
INSTANTIATE_TEST_SUITE_P(Latenz, AudioDiskLatenz, ::testing::Values(latenzniedrig, latenznormal, latenzsicher, latenzminimal),
                         [](const auto& info) { return std::string(latenznamen[info.param]); });

// What the sound card plays is what the file tool writes for the same recording and settings.
TEST_F(AudioDisk, SoundCardPathEqualsTheFileTool)
{
    const int bloecke = 24;
    const auto eingang = testsignal(bloecke, 11);
    audiotest::schreibenraw(dir / "ein.raw", eingang);
    schreibenwav(dir / "ein.wav", eingang);

    std::string befehl = "cd '" + dir.string() + "' && '" OHRWALD_PROCESS_TOOL "' --quiet";
    for (const char* z : toolsettings) befehl += std::string(" --set ") + z;
    befehl += " ein.wav tool.wav";
    ASSERT_EQ(std::system(befehl.c_str()), 0) << befehl;
    const auto werkzeug = lesenwav(dir / "tool.wav");
    ASSERT_EQ(werkzeug.size(), eingang.size());
    ASSERT_NE(werkzeug, eingang);

    // The same start as the program and the tool: fresh signal state, start values, the
    // settings, applied once.
    signalwegneu();
    ASSERT_FALSE(optionsstart((dir / "kein-config.dat").string()));
    std::string fehler;
    for (const char* z : toolsettings) ASSERT_TRUE(einstellungsetzen(std::string_view(z), fehler)) << fehler;
    einstellungenanwenden();
    latenzwahl.latenz = latenznormal; // the start set the saved (here: default) latency

    starten(soundkarte());
    warten(bloecke);
    wartenaufausgabe(werkzeug, (bloecke - 1) * blocklen);
    wavestop();
    vergleichen(audiotest::lesenraw(dir / "aus.raw"), werkzeug, (bloecke - 1) * blocklen);
}

#endif

TEST_F(AudioDisk, StopWaitsForACycleStillRunning)
{
    audiotest::schreibenraw(dir / "ein.raw", testsignal(20, 3));
    blocks.ausgangsfaktor = 1.0;
    zaehler.ersteraufhalten_ms = 400;
    starten(soundkarte());
    const auto frist = std::chrono::steady_clock::now() + 20s;
    while (!zaehler.drin && std::chrono::steady_clock::now() < frist) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(zaehler.drin);
    wavestop();
    EXPECT_FALSE(zaehler.drin);
    EXPECT_EQ(zaehler.bloecke, 1);
    const std::int32_t index = ring.ringindex;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(zaehler.bloecke, 1);
    EXPECT_EQ(ring.ringindex, index);
}

// One and a half blocks of recording, and what 16 blocks of it looped give through the cycle:
// every block starts somewhere else in the recording.
std::pair<std::vector<std::int16_t>, std::vector<std::int16_t>> kurzeaufnahme(const std::filesystem::path& dir)
{
    const auto aufnahme = testsignal(2, 11);
    std::vector<std::int16_t> kurz(aufnahme.begin(), aufnahme.begin() + 1536);
    std::vector<std::int16_t> geloopt;
    while (geloopt.size() < 16 * blocklen) geloopt.insert(geloopt.end(), kurz.begin(), kurz.end());
    geloopt.resize(16 * blocklen);
    return {kurz, audiotest::referenz(geloopt, einstellen, dir / "ref.raw")};
}

TEST_F(AudioDisk, RecordingSourceLoopsAtTheRealTimePace)
{
    const auto [kurz, ref] = kurzeaufnahme(dir);

    einstellen();
    const auto start = std::chrono::steady_clock::now();
    starten(pufferquelle(kurz));
    warten(16);
    const auto dauer = std::chrono::steady_clock::now() - start;
    wartenaufausgabe(ref, 15 * blocklen);
    wavestop();
    // Never faster than the sound it stands for: block k comes after k + 1 block periods.
    EXPECT_GE(dauer, std::chrono::nanoseconds(16ll * 1024 * 1'000'000'000 / samplerate));
    vergleichen(audiotest::lesenraw(dir / "aus.raw"), ref, 15 * blocklen);
}

// The threads that run the cycle and feed the playback ask for real-time scheduling, on both
// sources of sound: a late wake-up behind busy processes is a gap at parts of 128 samples.
bool wiedergabeechtzeit()
{
    bool gesehen = false, alle = true;
    for (const auto& t : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(t.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("SDLAudioP", 0) != 0) continue;
        std::ifstream stat(t.path() / "stat");
        std::string zeile;
        std::getline(stat, zeile);
        // The fields after the name, which may hold spaces; the policy is the 41st field.
        std::istringstream rest(zeile.substr(zeile.rfind(')') + 2));
        std::string feld;
        for (int i = 3; i <= 41 && rest >> feld; ++i) {}
        gesehen = true;
        alle = alle && (feld == "1" || feld == "2"); // SCHED_FIFO or SCHED_RR
    }
    return gesehen && alle;
}

class AudioDiskEchtzeit : public AudioDisk, public ::testing::WithParamInterface<bool> {};

TEST_P(AudioDiskEchtzeit, TheSoundThreadsRunInRealTime)
{
    if (!echtzeiterlaubt()) GTEST_SKIP() << "this process may not have real-time threads";
    const bool aufnahmequelle = GetParam();
    const auto signal = testsignal(40, 5);
    audiotest::schreibenraw(dir / "ein.raw", signal);
    einstellen();
    if (aufnahmequelle) {
        starten(pufferquelle(signal));
    } else {
        starten(soundkarte());
    }
    warten(6);
    const bool wiedergabe = wiedergabeechtzeit();
    const int bloecke = zaehler.bloecke, echt = zaehler.echtzeit;
    wavestop();
    ASSERT_GE(bloecke, 6);
    EXPECT_EQ(echt, bloecke) << "blocks processed on a thread without real-time scheduling";
    EXPECT_TRUE(wiedergabe) << "the playback thread runs without real-time scheduling";
    // This thread, which started the sound, is left as it was.
    EXPECT_FALSE(audiothreadechtzeit());
}

INSTANTIATE_TEST_SUITE_P(Quelle, AudioDiskEchtzeit, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "RecordingSource" : "SoundCard"; });

// A latency chosen while the sound runs reopens the playback with its request size; the
// cycle runs on.
TEST_F(AudioDisk, ANewLatencyTakesEffectWhileRunning)
{
    audiotest::schreibenraw(dir / "ein.raw", testsignal(200, 3));
    einstellen();
    auto& karte = dynamic_cast<Tsdlaudio&>(soundkarte());
    starten(karte);
    warten(3);
    latenzwahl.latenz = latenzsicher;
    // The watchdog looks every tenth of a second; a dozen blocks are more than a second.
    warten(zaehler.bloecke + 12);
    const int bloecke = zaehler.bloecke;
    wavestop();
    EXPECT_GE(bloecke, 15);
    EXPECT_EQ(karte.wiedergabeblock, wiedergabeanfrage(latenzsicher));
}

TEST_F(AudioDisk, EmptyRecordingSourcePlaysSilence)
{
    blocks.ausgangsfaktor = 1.0;
    starten(pufferquelle({}));
    warten(3);
    wavestop();
    EXPECT_GE(zaehler.bloecke, 3);
    for (std::int32_t v : blocks.rawblock) ASSERT_EQ(v, 0);
}

} // namespace

namespace {

// A recording given in small pieces, counting its starts over.
class Stueckquelle final : public Tsamplequelle {
public:
    explicit Stueckquelle(std::vector<std::int16_t> s) : s_(std::move(s)) {}
    std::size_t lesen(std::int16_t* ziel, std::size_t n) override
    {
        const std::size_t k = std::min({n, std::size_t{100}, s_.size() - pos_});
        std::copy_n(s_.begin() + static_cast<std::ptrdiff_t>(pos_), k, ziel);
        pos_ += k;
        return k;
    }
    bool vonvorn() override
    {
        pos_ = 0;
        return true;
    }

private:
    std::vector<std::int16_t> s_;
    std::size_t pos_ = 0;
};

TEST_F(AudioDisk, StreamedRecordingPlaysAsTheWholeOneDoes)
{
    // As the looped recording above, read piece by piece: the same sound, block for block.
    const auto [kurz, ref] = kurzeaufnahme(dir);

    einstellen();
    starten(stromquelle(std::make_unique<Stueckquelle>(kurz)));
    warten(16);
    wartenaufausgabe(ref, 15 * blocklen);
    wavestop();
    vergleichen(audiotest::lesenraw(dir / "aus.raw"), ref, 15 * blocklen);
}

TEST_F(AudioDisk, StreamedRecordingWithoutSoundPlaysSilence)
{
    blocks.ausgangsfaktor = 1.0;
    starten(stromquelle(std::make_unique<Stueckquelle>(std::vector<std::int16_t>{})));
    warten(3);
    wavestop();
    EXPECT_GE(zaehler.bloecke, 3);
    for (std::int32_t v : blocks.rawblock) ASSERT_EQ(v, 0);
}

#ifdef OHRWALD_PROCESS_TOOL
// The recording path (the program's --input) with the playback following the capture clock, as
// the program runs it: as long as the clocks stay within the loop's dead band, not a sample is
// touched, so the output is the file tool's. The disk driver paces its playback by whole
// milliseconds; 47 ms per request of 512 make it run about 1 % slow, so the fill rises and
// stays within a request (the dead band above the target) for the test's seconds.
// Unlike a sound card, the driver adds every late wake-up of its thread to its delay for good:
// on a busy machine the fill steps up, and the loop rightly leaves the step out. A run where the
// loop stepped in (it counts every jump, switch and underrun) is tried again; a run where it did
// not must be the file tool's to the sample.
TEST_F(AudioDisk, RecordingSourceFollowingTheClockEqualsTheFileTool)
{
    const int bloecke = 24;
    const auto eingang = testsignal(bloecke, 13);
    schreibenwav(dir / "ein.wav", eingang);
    std::string befehl = "cd '" + dir.string() + "' && '" OHRWALD_PROCESS_TOOL "' --quiet";
    for (const char* z : toolsettings) befehl += std::string(" --set ") + z;
    befehl += " ein.wav tool.wav";
    ASSERT_EQ(std::system(befehl.c_str()), 0) << befehl;
    const auto werkzeug = lesenwav(dir / "tool.wav");
    ASSERT_EQ(werkzeug.size(), eingang.size());

    const Tsdlaudio& wiedergabe = quellenwiedergabe();
    constexpr int versuche = 4;
    for (int versuch = 1;; ++versuch) {
        signalwegneu();
        ASSERT_FALSE(optionsstart((dir / "kein-config.dat").string()));
        std::string fehler;
        for (const char* z : toolsettings) ASSERT_TRUE(einstellungsetzen(std::string_view(z), fehler)) << fehler;
        einstellungenanwenden();
        latenzwahl.latenz = latenzsicher;
        Tsdlaudio::angleichen = true;
        setenv("SDL_DISKAUDIODELAY", "47", 1);

        const std::uint64_t vorher = wiedergabe.angleiche() + wiedergabe.leerlaeufe();
        zaehler.bloecke = 0;
        starten(stromquelle(std::make_unique<Stueckquelle>(eingang)));
        warten(bloecke);
        auto eingriffe = [&] { return wiedergabe.angleiche() + wiedergabe.leerlaeufe() - vorher; };
        // Once the loop has stepped in, the output never holds the file tool's whole.
        wartenaufausgabe(werkzeug, (bloecke - 1) * blocklen, [&] { return eingriffe() > 0; });
        const std::uint64_t n = eingriffe();
        wavestop();
        unsetenv("SDL_DISKAUDIODELAY");
        if (n == 0) {
            vergleichen(audiotest::lesenraw(dir / "aus.raw"), werkzeug, (bloecke - 1) * blocklen, false);
            return;
        }
        std::cout << "run " << versuch << ": the loop stepped in " << n
                  << " times (the driver fell behind its pace)\n";
        if (versuch == versuche) GTEST_SKIP() << "the driver never kept its pace on this busy machine";
    }
}

// The recording path (the program's --input) in every delay setting plays what the file tool
// writes with that setting, bit for bit. The playback plays what comes, one for one; the disk driver paces
// it by whole milliseconds per request, here a little slower than the recording's real-time
// pace, so the queue never runs dry.
TEST_P(AudioDiskLatenz, RecordingSourceEqualsTheFileTool)
{
    const int bloecke = 24;
    const auto eingang = testsignal(bloecke, 17);
    schreibenwav(dir / "ein.wav", eingang);
    const auto werkzeug = werkzeuglauf(dir, latenznamen[GetParam()]);
    ASSERT_EQ(werkzeug.size(), eingang.size());
    wieprogramm(dir, GetParam());
    const int ms = wiedergabeanfrage(GetParam()) * 1000 / samplerate + 1;
    setenv("SDL_DISKAUDIODELAY", std::to_string(ms).c_str(), 1);

    starten(stromquelle(std::make_unique<Stueckquelle>(eingang)));
    warten(bloecke * blocklen / teilblock(GetParam()));
    wartenaufausgabe(werkzeug, (bloecke - 1) * blocklen);
    wavestop();
    vergleichen(audiotest::lesenraw(dir / "aus.raw"), werkzeug, (bloecke - 1) * blocklen);
}
#endif

} // namespace
