// The live path through a real sound server (the `pulse` test fixture): a tone played into the
// receiver sink reaches the program through the default source, is filtered, and is recorded
// from the monitor of the default sink, where the program plays.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audiotesthilfe.h"
#include "stufen/filter/filterdesign.h"
#include "kern/settings.h"
#include "plattform/audio_sdl.h"
#include "plattform/audio_sdl_geraet.h"
#include "plattform/audio_virtuell.h"
#include "stufen/zusatz/entrauscher.h"
#include "lauf/latenz.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using audiotest::beende;
using audiotest::starte;
using audiotest::warte;

int laufe(const std::vector<std::string>& args) { return warte(starte(args)); }

// Records a source as mono 16 bit at 11025 Hz until ended.
pid_t aufnehmen(const std::string& quelle, const fs::path& datei)
{
    return starte({"parec", "-d", quelle, "--rate=11025", "--channels=1", "--format=s16le", "--raw",
                   "--latency-msec=20", datei.string()});
}

void abspielen(const std::string& senke, const fs::path& datei)
{
    laufe({"pacat", "-d", senke, "--rate=11025", "--channels=1", "--format=s16le", "--raw",
           "--latency-msec=20", datei.string()});
}

// A tone with 10 ms fades, after `vorher` seconds of silence.
std::vector<std::int16_t> ton(double f, double sekunden, double amplitude, double vorher = 0.0)
{
    const auto stumm = static_cast<std::size_t>(vorher * samplerate);
    const auto n = static_cast<std::size_t>(sekunden * samplerate);
    std::vector<std::int16_t> s(stumm + n, 0);
    const double rampe = 0.01 * samplerate;
    for (std::size_t i = 0; i < n; ++i) {
        const double h = std::min({1.0, i / rampe, (n - i) / rampe});
        s[stumm + i] = static_cast<std::int16_t>(std::lround(amplitude * h * std::sin(2 * M_PI * f * i / samplerate)));
    }
    return s;
}

// Energy at f: a Hann-windowed DFT term per 1024 samples, summed over the recording.
double energie(const std::vector<std::int16_t>& s, double f)
{
    double summe = 0;
    for (std::size_t b = 0; b + blocklen <= s.size(); b += blocklen / 2) {
        double re = 0, im = 0;
        for (int i = 0; i < blocklen; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / blocklen);
            const double phi = 2 * M_PI * f * i / samplerate;
            re += w * s[b + i] * std::cos(phi);
            im += w * s[b + i] * std::sin(phi);
        }
        summe += re * re + im * im;
    }
    return summe;
}

// First sample from `ab` whose magnitude reaches `schwelle`, or -1.
long einsatz(const std::vector<std::int16_t>& s, std::size_t ab, int schwelle)
{
    for (std::size_t i = ab; i < s.size(); ++i)
        if (std::abs(s[i]) >= schwelle) return static_cast<long>(i);
    return -1;
}

// OHRWALD_LATENZ ("niedrig", "normal", "sicher", "minimal") chooses the latency for a run by hand.
bool latenzausumgebung()
{
    const char* l = std::getenv("OHRWALD_LATENZ");
    if (!l) return true;
    const auto* ende = std::end(latenznamen);
    const auto* gefunden = std::find_if(std::begin(latenznamen), ende, [&](const char* n) { return std::string(n) == l; });
    if (gefunden == ende) return false;
    latenzwahl.latenz = static_cast<std::int32_t>(gefunden - std::begin(latenznamen));
    return true;
}

class AudioPulse : public ::testing::Test {
protected:
    fs::path dir;
    audiotest::Tzaehlrecorder zaehler;

    void SetUp() override
    {
        if (!std::getenv("PULSE_SERVER")) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
        dir = fs::temp_directory_path() / ("ohrwald_pulse_" + std::to_string(getpid()));
        fs::create_directories(dir);
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        blocks = {};
        ring = {};
        waveio = {};
        // A Butterworth low-pass at 1000 Hz, order 6; unity output gain.
        blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(9);
        settings.tpaktiv = true;
        settings.tpgrenzfrq = 1000;
        settings.tpordnung = 3;
        settings.hptpcharakter = 0;
        latenzwahl.latenz = latenzniedrig;
        ASSERT_TRUE(latenzausumgebung()) << "OHRWALD_LATENZ is niedrig, normal, sicher or minimal";
        filterupdate();
    }
    void TearDown() override
    {
        if (waveio.waveaktiv) wavestop();
        waveio = {};
        // A test that stopped half-way leaves no sink "ohrwald" to the next.
        zweitausgabe(false);
        virtuellessenkeentladen();
        audiogeraetwaehlen(false, "");
        audiogeraetwaehlen(true, "");
        if (!dir.empty()) fs::remove_all(dir);
    }

    void starten()
    {
        waveio.geraet = &soundkarte();
        wavestart();
        waveio.recorder = &zaehler;
        const auto frist = std::chrono::steady_clock::now() + 10s;
        while (zaehler.bloecke < 3 && std::chrono::steady_clock::now() < frist) std::this_thread::sleep_for(10ms);
        ASSERT_GE(zaehler.bloecke, 3) << "no blocks from the capture device";
    }

    // Plays `signal` into the receiver sink; returns what went in and what came out.
    std::pair<std::vector<std::int16_t>, std::vector<std::int16_t>> durchspielen(
        const std::vector<std::int16_t>& signal, const std::string& senke = "ohrwald_rx")
    {
        audiotest::schreibenraw(dir / "ton.raw", signal);
        const pid_t ein = aufnehmen("ohrwald_rx.monitor", dir / "ein.raw");
        const pid_t aus = aufnehmen("ohrwald_out.monitor", dir / "aus.raw");
        // A monitor delivers even silence, so a recorder is running once its file grows.
        const auto frist = std::chrono::steady_clock::now() + 10s;
        std::error_code ec;
        while ((fs::file_size(dir / "ein.raw", ec) == 0 || ec || fs::file_size(dir / "aus.raw", ec) == 0 || ec)
               && std::chrono::steady_clock::now() < frist)
            std::this_thread::sleep_for(10ms);
        abspielen(senke, dir / "ton.raw");
        std::this_thread::sleep_for(1500ms); // the program's output comes later
        beende(ein);
        beende(aus);
        return {audiotest::lesenraw(dir / "ein.raw"), audiotest::lesenraw(dir / "aus.raw")};
    }
};

TEST_F(AudioPulse, LowPassThroughTheSoundServer)
{
    starten();
    // Both tones at once, so that the passing one keeps the squelch open and the figure for the
    // other is the filter's alone.
    auto signal = ton(500, 2.0, 6000);
    const auto hoch = ton(3000, 2.0, 6000);
    for (std::size_t i = 0; i < signal.size(); ++i) signal[i] = static_cast<std::int16_t>(signal[i] + hoch[i]);
    const auto [ein, aus] = durchspielen(signal);
    double db[2];
    for (int k = 0; k < 2; ++k) {
        const double f = k == 0 ? 500 : 3000;
        const double e = energie(ein, f);
        ASSERT_GT(e, 1e12) << "the tone did not reach the receiver sink";
        db[k] = 10 * std::log10(std::max(energie(aus, f), 1e-30) / e);
        std::cout << f << " Hz: " << db[k] << " dB from input to output\n";
    }
    EXPECT_NEAR(db[0], 0.0, 1.0);
    EXPECT_LT(db[1], -40.0);
}

// The program plays back into the receiver sink it listens to, at a quarter of the level: the
// receiver's monitor hears each burst once as played and a block and a bit later as the
// program's output. Both arrive in one recording on one clock, so the distance is the latency
// from input to output, with no second sink's timing in it. The loop's further rounds come
// back at a sixteenth and less, below the threshold. On a busy machine a playback request now
// and then comes too late for the sound server (its buffer holds one request), which plays
// silence meanwhile: the delay steps up by 3 to 40 ms until the playback leaves the step out
// again, within a second; the median of eleven bursts stands above such a step.
// The bursts' delays in ms, and the delay readout's mean over them, as the dialog shows it.
struct Tlatenzmessung {
    std::vector<double> ms;
    double anzeige = 0;
};

class AudioPulseLatenz : public AudioPulse {
protected:
    Tlatenzmessung messen();
};

TEST_F(AudioPulseLatenz, InputToOutputLatency)
{
    const Tlatenzmessung m = messen();
    std::vector<double> ms = m.ms;
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    RecordProperty("latency_ms", std::to_string(median));
    // A block (or in "minimal" a part of one) must fill before it can be processed; the
    // playback keeps two requests of 11.6 ms (at "niedrig" and "minimal") and the resampler's
    // read-ahead (2.9 ms) waiting beyond it, and the sound server buffers about one more.
    EXPECT_GE(median, 1000.0 * teilblock(latenzwahl.latenz) / samplerate);
    if (latenzwahl.latenz == latenzniedrig) {
        EXPECT_LE(median, 135.0);
    }
    if (latenzwahl.latenz == latenzminimal) {
        EXPECT_LE(median, 60.0);
    }
}

// With the noise reducer on, its frame delay is heard, and the readout counts it: the two
// agree within 10 ms.
TEST_F(AudioPulseLatenz, TheReadoutCountsTheNoiseReducersDelay)
{
    entrauscherstufe.setzean(true);
    const Tlatenzmessung m = messen();
    entrauscherstufe.setzean(false);
    std::vector<double> ms = m.ms;
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::cout << "noise reducer on: measured median " << median << " ms, readout " << m.anzeige << " ms\n";
    EXPECT_NEAR(m.anzeige, median, 10.0);
}

Tlatenzmessung AudioPulseLatenz::messen()
{
    blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(7);
    audiogeraetwaehlen(false, "Receiver");
    starten();
    auto& karte = dynamic_cast<Tsdlaudio&>(soundkarte());
    // The delay readout over the run, with the steps of the server's silence left out.
    double anzeigesumme = 0;
    int anzeigen = 0;
    std::jthread verlauf([&](std::stop_token halt) {
        for (int t = 1; !halt.stop_requested(); ++t) {
            for (int i = 0; i < 10 && !halt.stop_requested(); ++i) std::this_thread::sleep_for(100ms);
            const double anzeige = hoerverzoegerungms(karte.latenzms());
            if (t > 3) { // from the bursts on
                anzeigesumme += anzeige;
                ++anzeigen;
            }
            std::printf("after %d s: delay readout %.1f ms, ratio %.1f ppm, steps left out %llu, switches %llu\n", t,
                        anzeige, karte.gleichlauf().ppm(), static_cast<unsigned long long>(karte.gleichlauf().spruenge()),
                        static_cast<unsigned long long>(karte.gleichlauf().wechsel()));
        }
    });
    // Measured as it runs, not while the sound server settles the new streams.
    std::this_thread::sleep_for(3s);

    constexpr int stoesse = 11;
    constexpr double pegel = 12000;
    std::vector<std::int16_t> signal;
    for (int k = 0; k < stoesse; ++k) {
        // 20 ms, all ramps: over before the program's own output of it comes back, even at
        // "minimal".
        const auto stoss = ton(500, 0.02, pegel, 0.8);
        signal.insert(signal.end(), stoss.begin(), stoss.end());
    }
    const auto ein = durchspielen(signal).first;
    audiogeraetwaehlen(false, "");
    verlauf.request_stop();
    verlauf.join();

    // Onsets at half of each one's level, so that the 10 ms fades cancel out.
    std::vector<double> ms;
    std::size_t ab = 0;
    // Looked for once the burst has passed: from 18 ms after its onset on (the onset lies 5 ms
    // into it, its ramp ends under an eighth of its level 1.25 ms before its end).
    const std::size_t abstand = static_cast<std::size_t>(0.018 * samplerate);
    for (int k = 0; k < stoesse; ++k) {
        const long direkt = einsatz(ein, ab, static_cast<int>(pegel / 2));
        EXPECT_GE(direkt, 0) << "burst " << k << " not heard as played";
        if (direkt < 0) return {{0.0}, 0.0};
        const long verarbeitet = einsatz(ein, static_cast<std::size_t>(direkt) + abstand, static_cast<int>(pegel / 8));
        EXPECT_GE(verarbeitet, 0) << "burst " << k << " not heard through the program";
        if (verarbeitet < 0) return {{0.0}, 0.0};
        ms.push_back((verarbeitet - direkt) * 1000.0 / samplerate);
        ab = static_cast<std::size_t>(verarbeitet) + 2000;
    }
    std::cout << "latency " << latenznamen[latenzwahl.latenz] << ", input-to-output latency per burst, ms:";
    for (const double m : ms) std::cout << ' ' << m;
    std::cout << '\n';
    std::vector<double> sortiert = ms;
    std::sort(sortiert.begin(), sortiert.end());
    std::cout << "input-to-output latency, lowest / median / highest: " << sortiert.front() << " / "
              << sortiert[stoesse / 2] << " / " << sortiert.back() << " ms; delay readout " << anzeigesumme / std::max(anzeigen, 1)
              << " ms\n";
    return {ms, anzeigesumme / std::max(anzeigen, 1)};
}

} // namespace

namespace {

// One sink, one clock: capture and playback run at the same rate, and after the first seconds
// the samples pass untouched, with no resampling at any time. A step the server's silence left
// (a request too late on a busy machine) is left out once by a cross-fade; such windows are
// counted apart, and on a quiet machine there are none.
TEST_F(AudioPulse, OneClockPlaysOneForOne)
{
    audiogeraetwaehlen(false, "Receiver");
    starten();
    auto& karte = dynamic_cast<Tsdlaudio&>(soundkarte());
    const Tgleichlauf& g = karte.gleichlauf();
    std::this_thread::sleep_for(10s);
    constexpr int sekunden = 15;
    int einsfuereins = 0, mitstufe = 0;
    const std::uint64_t wechselvorher = g.wechsel();
    for (int s = 0; s < sekunden; ++s) {
        const std::uint64_t w = g.wechsel(), sp = g.spruenge();
        bool umgerechnet = false;
        for (int i = 0; i < 20; ++i) {
            umgerechnet = umgerechnet || g.umrechnend() || g.ppm() != 0.0;
            std::this_thread::sleep_for(50ms);
        }
        umgerechnet = umgerechnet || g.umrechnend() || g.ppm() != 0.0 || g.wechsel() != w;
        if (!umgerechnet && g.spruenge() == sp) ++einsfuereins;
        else if (!umgerechnet) ++mitstufe;
        EXPECT_FALSE(umgerechnet) << "second " << s << " after the first 10: resampled on one clock";
    }
    std::cout << "one clock, " << sekunden << " s after the first 10: " << einsfuereins << " windows one for one, "
              << mitstufe << " with a step of the server's left out; switches into resampling since the start "
              << g.wechsel() << ", steps left out " << g.spruenge() << "\n";
    EXPECT_EQ(g.wechsel(), wechselvorher);
    EXPECT_EQ(einsfuereins + mitstufe, sekunden);
}

// The sound server goes away under the running program and comes back: the program reopens the
// default devices by itself and filters again, without a restart.
TEST_F(AudioPulse, CarriesOnAfterTheSoundServerRestarts)
{
    starten();
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(laufe({"bash", OHRWALD_PULSE_FIXTURE, "start", OHRWALD_PULSE_DIR}), 0);
    const int vorher = zaehler.bloecke;
    const auto frist = std::chrono::steady_clock::now() + 20s;
    while (zaehler.bloecke < vorher + 5 && std::chrono::steady_clock::now() < frist) std::this_thread::sleep_for(20ms);
    ASSERT_GE(zaehler.bloecke, vorher + 5) << "capture did not come back";

    const auto [ein, aus] = durchspielen(ton(500, 1.5, 8000));
    const std::string meldungen = ::testing::internal::GetCapturedStderr();
    std::cout << meldungen;
    const double db = 10 * std::log10(energie(aus, 500) / energie(ein, 500));
    std::cout << "500 Hz after the restart: " << db << " dB\n";
    EXPECT_NEAR(db, 0.0, 1.0);
    EXPECT_NE(meldungen.find("ohrwald: sound capture unavailable"), std::string::npos);
    EXPECT_NE(meldungen.find("ohrwald: sound capture is back"), std::string::npos);
}

// A null sink loaded just now renders in blocks of two seconds while idle, and its monitor
// serves a new stream only from its next block: the capture's first block may take that long.
// That is no lost device: nothing is reported, and the sound comes.
TEST_F(AudioPulse, AFreshIdleMonitorIsGivenTimeForItsFirstBlock)
{
    std::string index;
    if (FILE* p = popen("pactl load-module module-null-sink sink_name=ohrwald_frisch "
                        "sink_properties=device.description=Frisch", "r")) {
        char zeile[64] = {};
        if (std::fgets(zeile, sizeof zeile, p)) index = zeile;
        pclose(p);
    }
    ASSERT_FALSE(index.empty()) << "the null sink did not load";
    while (!index.empty() && (index.back() == '\n' || index.back() == ' ')) index.pop_back();
    audiogeraetwaehlen(true, "Monitor of Frisch");
    ::testing::internal::CaptureStderr();
    starten();
    const int vorher = zaehler.bloecke;
    const auto frist = std::chrono::steady_clock::now() + 20s;
    while (zaehler.bloecke < vorher + 40 && std::chrono::steady_clock::now() < frist) std::this_thread::sleep_for(20ms);
    const std::string meldungen = ::testing::internal::GetCapturedStderr();
    wavestop();
    laufe({"pactl", "unload-module", index});
    EXPECT_GE(zaehler.bloecke, vorher + 40);
    EXPECT_EQ(meldungen, "") << "the new monitor was taken for lost before it had a chance";
}

} // namespace

namespace {

// The long run under load, not part of the suite: scripts/latenzlast.sh starts it with busy
// processes on every core. A steady tone for OHRWALD_DAUERLAUF_S seconds (default 600) at the
// latency OHRWALD_LATENZ ("niedrig", "normal", "sicher"; default "niedrig") must come out
// without a single gap: no playback request unfilled, no capture request without a buffer,
// and no stretch of the recorded output that falls silent.
TEST_F(AudioPulse, DISABLED_LongRunWithoutAGap)
{
    const char* dauer = std::getenv("OHRWALD_DAUERLAUF_S");
    const double sekunden = dauer ? std::atof(dauer) : 600.0;
    ASSERT_GT(sekunden, 0.0);
    ASSERT_TRUE(latenzausumgebung());
    starten();
    auto& karte = dynamic_cast<Tsdlaudio&>(soundkarte());
    std::cout << "latency " << latenznamen[latenzwahl.latenz] << ": playback requests of " << karte.wiedergabeblock
              << " samples, " << sekunden << " s\n";
    // Pulse starts in the quiet before the tone; only the tone's stretch is judged.
    // The delay every 10 s: a playback clock that runs apart from the capture clock shows as
    // a steady climb or fall.
    std::atomic<bool> fertig{false};
    std::thread verlauf([&] {
        for (int t = 0; !fertig; ++t) {
            for (int i = 0; i < 100 && !fertig; ++i) std::this_thread::sleep_for(100ms);
            std::cout << "after " << (t + 1) * 10 << " s: " << karte.latenzms() << " ms, underruns "
                      << karte.leerlaeufe() << ", adjusted requests " << karte.angleiche() << std::endl;
        }
    });
    const auto [ein, aus] = durchspielen(ton(500, sekunden, 8000, 1.0));
    fertig = true;
    verlauf.join();
    const std::uint64_t leer = karte.leerlaeufe(), ueber = karte.ueberlaeufe();

    const auto laenge = static_cast<long>(sekunden * samplerate);
    // Windows of 5 ms inside the tone (its 10 ms fades left out) whose sine peaks are missing;
    // the first one's time into the tone, or -1.
    constexpr int fenster = 55;
    auto stille = [&](const std::vector<std::int16_t>& x, long anfang, long& erste) {
        long n = 0;
        erste = -1;
        for (long i = anfang + 2 * fenster; i + fenster < anfang + laenge - 2 * fenster; i += fenster) {
            int spitze = 0;
            for (long j = i; j < i + fenster; ++j) spitze = std::max(spitze, std::abs(int(x[std::size_t(j)])));
            if (spitze < 4000) {
                ++n;
                if (erste < 0) erste = i - anfang;
            }
        }
        return n;
    };
    const long anfang = einsatz(aus, 0, 4000);
    ASSERT_GE(anfang, 0) << "the tone never came out";
    ASSERT_GE(static_cast<long>(aus.size()), anfang + laenge) << "the output is shorter than the tone";
    long erste = -1;
    const long luecken = stille(aus, anfang, erste);
    // The tone's player is an ordinary client too: on a busy machine its own gaps reach the
    // program's input, and pass through it. Those are counted apart.
    const long einanfang = einsatz(ein, 0, 4000);
    long ersteein = -1;
    const long einluecken = einanfang >= 0 && static_cast<long>(ein.size()) >= einanfang + laenge
                                ? stille(ein, einanfang, ersteein)
                                : -1;
    std::cout << "playback underruns " << leer << ", capture overruns " << ueber << ", silent 5 ms windows " << luecken
              << (erste >= 0 ? ", the first " + std::to_string(erste * 1000.0 / samplerate) + " ms into the tone" : "")
              << "; in the input already " << einluecken << "\n";
    EXPECT_EQ(leer, 0u);
    EXPECT_EQ(ueber, 0u);
    EXPECT_GE(einluecken, 0) << "the input recording is incomplete";
    EXPECT_LE(luecken, einluecken) << "gaps the program added";
}

} // namespace

namespace {

// The dialog's switch of the device "Ohrwald" while the sound runs: the sink comes, the second
// stream plays into it, both go again, and the main playback carries a steady tone throughout:
// no request runs dry, and no stretch of its output falls silent that was not silent in its
// input already (the tone's player is an ordinary client, whose gaps on a busy machine pass
// through). At "sicher" unless OHRWALD_LATENZ says otherwise, so a busy machine's late requests
// do not count against the switch. The delay readouts of both streams are printed while both
// play.
TEST_F(AudioPulse, TheVirtualDeviceComesAndGoesWithoutAGapOnThePlayback)
{
    if (!std::getenv("OHRWALD_LATENZ")) latenzwahl.latenz = latenzsicher;
    starten();
    auto& karte = dynamic_cast<Tsdlaudio&>(soundkarte());
    audiotest::schreibenraw(dir / "ton.raw", ton(500, 120.0, 8000));
    const pid_t ein = aufnehmen("ohrwald_rx.monitor", dir / "ein.raw");
    const pid_t aus = aufnehmen("ohrwald_out.monitor", dir / "aus.raw");
    const pid_t spieler = starte({"pacat", "-d", "ohrwald_rx", "--rate=11025", "--channels=1", "--format=s16le",
                                  "--raw", "--latency-msec=20", (dir / "ton.raw").string()});
    ASSERT_GT(spieler, 0);
    const auto frist = [](auto dauer) { return std::chrono::steady_clock::now() + dauer; };
    // The tone runs through before anything is switched.
    auto hoerbar = [&] {
        const auto s = audiotest::lesenraw(dir / "aus.raw");
        return s.size() > 2 * blocklen && einsatz(s, 0, 4000) >= 0;
    };
    for (auto ende = frist(30s); !hoerbar() && std::chrono::steady_clock::now() < ende;) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(hoerbar()) << "the tone did not come through";
    std::this_thread::sleep_for(500ms);
    const std::uint64_t leervorher = karte.leerlaeufe(), uebervorher = karte.ueberlaeufe();

    std::string fehler;
    ASSERT_TRUE(virtuellessenkeladen(fehler)) << fehler;
    zweitausgabe(true);
    for (auto ende = frist(60s); zweitausgabelatenzms() <= 0 && std::chrono::steady_clock::now() < ende;)
        std::this_thread::sleep_for(50ms);
    EXPECT_GT(zweitausgabelatenzms(), 0) << "the second stream did not start";
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(1s);
        std::printf("delay readout: playback %.1f ms, device 'Ohrwald' %.1f ms\n", karte.latenzms(), zweitausgabelatenzms());
    }
    zweitausgabe(false);
    EXPECT_LT(zweitausgabelatenzms(), 0) << "the second stream still plays";
    virtuellessenkeentladen();
    std::this_thread::sleep_for(500ms); // steady tone after the switch, then the end
    const std::uint64_t leernachher = karte.leerlaeufe(), uebernachher = karte.ueberlaeufe();
    kill(spieler, SIGTERM);
    warte(spieler);
    beende(ein);
    beende(aus);

    EXPECT_EQ(leernachher, leervorher) << "the playback ran dry while the sink came or went";
    EXPECT_EQ(uebernachher, uebervorher) << "the capture found no buffer while the sink came or went";
    // Windows of 5 ms whose sine peaks are missing, from the tone's start to where it was cut
    // off, its edges left out.
    constexpr long fenster = 55;
    auto stille = [&](const std::vector<std::int16_t>& x, long& dauer) {
        const long anfang = einsatz(x, 0, 4000);
        long letzt = static_cast<long>(x.size()) - 1;
        while (letzt > anfang && std::abs(x[static_cast<std::size_t>(letzt)]) < 4000) --letzt;
        dauer = anfang < 0 ? 0 : letzt - anfang;
        long n = 0;
        for (long i = anfang + 4 * fenster; anfang >= 0 && i + fenster < letzt - 4 * fenster; i += fenster) {
            int spitze = 0;
            for (long j = i; j < i + fenster; ++j) spitze = std::max(spitze, std::abs(int(x[std::size_t(j)])));
            if (spitze < 4000) ++n;
        }
        return n;
    };
    long eindauer = 0, ausdauer = 0;
    const long einluecken = stille(audiotest::lesenraw(dir / "ein.raw"), eindauer);
    const long luecken = stille(audiotest::lesenraw(dir / "aus.raw"), ausdauer);
    std::printf("silent 5 ms windows: output %ld over %.1f s, input %ld over %.1f s\n", luecken,
                double(ausdauer) / samplerate, einluecken, double(eindauer) / samplerate);
    ASSERT_GT(ausdauer, 3 * samplerate) << "the recording holds too little tone";
    EXPECT_LE(luecken, einluecken) << "gaps the switch added to the main playback";
}

} // namespace
