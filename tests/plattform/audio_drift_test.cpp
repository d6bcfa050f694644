// The playback following a capture clock that runs apart from it, live through the test's sound
// server (the `pulse` fixture): a pipe source whose samples this test writes itself, paced by the
// system clock a set number of ppm fast or slow, is the capture; the playback goes to the null
// sink "ohrwald_out", which runs on the system clock, and its monitor is recorded. Every stage is
// off, so the output is the input, resampled: its pitch, its delay and what is left after
// fitting a pure tone say how well the playback follows.
//
// Each case runs OHRWALD_DRIFT_S seconds (default 75: the lock within 30 s, then 45 s of
// following). At "sicher" unless OHRWALD_LATENZ says otherwise, so that a busy machine's late
// requests do not count against the loop; the loop is the same at every latency.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audiotesthilfe.h"
#include "tonmessung.h"
#include "kern/settings.h"
#include "lauf/cycle.h"
#include "lauf/latenz.h"
#include "plattform/audio_sdl.h"
#include "plattform/audio_sdl_geraet.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double fs_ = 11025.0;
constexpr double ton = 500.0;       // Hz at the source's own rate
constexpr double pegel = 8000.0;
constexpr double lockfrist = 30.0;  // s from the tone's first sample in the output

using audiotest::beende;
using audiotest::starte;

std::string ausgabe(const std::string& befehl)
{
    std::string s;
    if (FILE* p = popen(befehl.c_str(), "r")) {
        char puffer[256];
        while (std::fgets(puffer, sizeof puffer, p)) s += puffer;
        pclose(p);
    }
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

struct Tablesung {
    double sekunde;   // since the program started
    double latenzms;  // the delay readout
    double taktppm;   // the correction it shows beside it
    std::uint64_t spruenge, wechsel, leerlaeufe;
};

class AudioDrift : public ::testing::TestWithParam<double> {
protected:
    fs::path dir;
    std::string modul, quelle;
    audiotest::Tzaehlrecorder zaehler;

    void SetUp() override
    {
        if (!std::getenv("PULSE_SERVER")) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
        dir = fs::temp_directory_path() / ("ohrwald_drift_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        blocks = {};
        ring = {};
        waveio = {};
        blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(9); // unity; every stage off
        latenzwahl.latenz = latenzsicher;
        if (const char* l = std::getenv("OHRWALD_LATENZ")) {
            const auto* ende = std::end(latenznamen);
            const auto* g = std::find_if(std::begin(latenznamen), ende, [&](const char* n) { return std::string(n) == l; });
            ASSERT_NE(g, ende) << "OHRWALD_LATENZ is niedrig, normal or sicher";
            latenzwahl.latenz = static_cast<std::int32_t>(g - std::begin(latenznamen));
        }
        // A name and description of its own for each case: SDL may still list the source of the
        // case before for a while.
        const long p = std::lround(GetParam());
        quelle = "ohrwald_drift_" + std::string(p < 0 ? "minus" : "plus") + std::to_string(std::labs(p));
        modul = ausgabe("pactl load-module module-pipe-source source_name=" + quelle + " file=" + (dir / "drift").string() +
                        " format=s16le rate=11025 channels=1 source_properties=device.description=" + quelle);
        ASSERT_FALSE(modul.empty()) << "the pipe source did not load";
        // SDL hears of a new source a moment later; chosen before, the default would stand in.
        auto gelistet = [this] {
            const Tgeraeteliste l = audiogeraeteliste();
            return std::any_of(l.aufnahmeeintraege.begin(), l.aufnahmeeintraege.end(),
                               [this](const Tgeraeteeintrag& e) { return e.servername == quelle; });
        };
        const auto frist = std::chrono::steady_clock::now() + 20s;
        while (!gelistet() && std::chrono::steady_clock::now() < frist) std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(gelistet()) << "the pipe source is not among the capture devices";
    }
    void TearDown() override
    {
        if (waveio.waveaktiv) wavestop();
        waveio = {};
        audiogeraetwaehlen(true, "");
        if (!modul.empty()) ausgabe("pactl unload-module " + modul);
        if (!dir.empty()) fs::remove_all(dir);
    }
};

// Locked within 30 s; from then on every 1-s window's pitch within 20 ppm of the source's true
// mismatch, none beyond the ratio's limit at any time, no jump and no underrun, 99% of the 23-ms
// windows within -60 dB of a pure tone, the delay steady to 1 ms, and the readout showing the
// correction.
// Not yet reliably so, and so not part of the suite (scripts/driftmessung.sh runs it). At
// "sicher", 75 s a case, three runs with the target held where resampling found the fill: ten
// of the twelve case runs met every figure (locked from 10 to 25 s, pitch error after 30 s 2.9
// to 17.3 ppm, residual 99% at -78.6 to -78.8 dB, delay drift 0.08 to 0.36 ms, no jump, no
// underrun); the other two, at +200 and +1000 ppm, locked only at 32 and 35 s (23.2 and 24.4
// ppm): their drift's measure was fed for its first 20 s by the clock's rate before the bottoms'
// line, which wandered by a hundred ppm over 4 s. Ten minutes a case: +1000 ppm, delay drift
// 0.08 ms (with the target walking home at 2 ppm, as before, 1.24); -1000 ppm, 0.92 ms, the fill
// wandering within the 8 samples the loop leaves unpulled.
TEST_P(AudioDrift, DISABLED_FollowsAPipeSourceOffTheSystemClock)
{
    const double ppm = GetParam();
    const char* dauer = std::getenv("OHRWALD_DRIFT_S");
    const double sekunden = dauer ? std::atof(dauer) : 75.0;
    ASSERT_GT(sekunden, lockfrist + 10);

    // The writer: the tone, as many samples as the clock says are due, every few milliseconds.
    // The source delivers what is written when it is written, so its clock is this pace.
    // Whole samples only, never blocking: a write the pipe has no room for now is made up at
    // the next round, and the thread always sees that it is to stop.
    std::atomic<long> geschrieben{0};
    std::jthread schreiber([&](std::stop_token halt) {
        // Ahead of busy processes where the system allows it: the writer is the source's clock,
        // and a writer held up is a capture that stalls.
        sched_param prio{};
        prio.sched_priority = 10;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &prio);
        const int fd = ::open((dir / "drift").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) return;
        const double rate = fs_ * (1 + ppm * 1e-6);
        const auto t0 = std::chrono::steady_clock::now();
        long n = 0;
        std::vector<std::int16_t> stueck;
        while (!halt.stop_requested()) {
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            const auto soll = static_cast<long>(rate * t);
            stueck.clear();
            for (long i = n; i < soll; ++i)
                stueck.push_back(static_cast<std::int16_t>(std::lround(pegel * std::sin(2 * M_PI * ton / fs_ * double(i)))));
            const ssize_t w = stueck.empty() ? 0 : ::write(fd, stueck.data(), stueck.size() * sizeof(std::int16_t));
            if (w > 0) n += static_cast<long>(w) / 2; // a pipe takes writes of this size whole
            geschrieben = n;
            std::this_thread::sleep_for(5ms);
        }
        ::close(fd);
    });

    // Ended however the case ends: a recorder left running would load the server for the next.
    struct Trecorder {
        pid_t pid;
        ~Trecorder() { beende(pid); }
    } rec{starte({"parec", "-d", "ohrwald_out.monitor", "--rate=11025", "--channels=1", "--format=s16le", "--raw",
                  "--latency-msec=20", (dir / "aus.raw").string()})};
    ASSERT_GT(rec.pid, 0);
    audiogeraetwaehlen(true, quelle);
    waveio.geraet = &soundkarte();
    const auto start = std::chrono::steady_clock::now();
    wavestart();
    waveio.recorder = &zaehler;
    auto& karte = dynamic_cast<Tsdlaudio&>(soundkarte());
    ASSERT_FALSE(audiogeraetersatz(true)) << "the default stands in for the pipe source";
    // The device outlives a case: its counts are taken from here on.
    const std::uint64_t spruenge0 = karte.gleichlauf().spruenge(), leer0 = karte.leerlaeufe(),
                        ueber0 = karte.ueberlaeufe();
    // OHRWALD_DRIFT_SPUR names a file for the fill before the latest request (minus its target),
    // the ratio and the jumps every 20 ms: what the loop saw.
    std::jthread spur;
    if (const char* datei = std::getenv("OHRWALD_DRIFT_SPUR")) {
        spur = std::jthread([&karte, start, pfad = std::string(datei)](std::stop_token halt) {
            FILE* f = std::fopen(pfad.c_str(), "w");
            if (!f) return;
            const double ziel = Tgleichlauf::zielfuer(karte.wiedergabeblock);
            while (!halt.stop_requested()) {
                std::this_thread::sleep_for(20ms);
                const Tgleichlauf& g = karte.gleichlauf();
                std::fprintf(f, "%.3f %.1f %.1f %llu %llu\n",
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                             g.fuellung() - ziel, g.ppm(), static_cast<unsigned long long>(g.spruenge()),
                             static_cast<unsigned long long>(g.wechsel()));
            }
            std::fclose(f);
        });
    }

    // The fixture's null sink keeps to the system clock (its frames last whole microseconds); its
    // rate is measured all the same, from the recording's growth against the clock, and the true
    // mismatch is the source's rate against that: a sink at another rate would show here.
    std::vector<std::pair<double, double>> wachstum; // s since the start, samples recorded
    std::jthread zaehlen([&](std::stop_token halt) {
        while (!halt.stop_requested()) {
            std::this_thread::sleep_for(20ms);
            std::error_code ec;
            const auto groesse = fs::file_size(dir / "aus.raw", ec);
            if (!ec)
                wachstum.emplace_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                                      double(groesse / 2));
        }
    });

    // The readout every second, as the dialog shows it, until the output holds the tone for the
    // whole run (a loaded machine may start the stream late: the run is counted from the tone).
    std::vector<Tablesung> ablesungen;
    long anfang = -1;
    std::vector<std::int16_t> aus;
    const auto frist = start + std::chrono::duration<double>(sekunden + 60);
    for (int s = 1; std::chrono::steady_clock::now() < frist; ++s) {
        std::this_thread::sleep_until(start + std::chrono::seconds(s));
        const Tgleichlauf& g = karte.gleichlauf();
        ablesungen.push_back({double(s), karte.latenzms(), karte.taktppm(), g.spruenge(), g.wechsel(), karte.leerlaeufe()});
        if (s % 5 == 0) {
            const double takt = karte.taktppm();
            const std::string anzeige = takt == 0 ? "Takt 1:1" : "Takt " + std::to_string(std::lround(takt)) + " ppm";
            std::printf("after %d s: delay readout %.1f ms, %s, jumps %llu, switches %llu, underruns %llu\n", s,
                        karte.latenzms(), anzeige.c_str(),
                        static_cast<unsigned long long>(g.spruenge()), static_cast<unsigned long long>(g.wechsel()),
                        static_cast<unsigned long long>(karte.leerlaeufe()));
            std::fflush(stdout);
            aus = audiotest::lesenraw(dir / "aus.raw");
            for (std::size_t i = 0; anfang < 0 && i < aus.size(); ++i)
                if (std::abs(aus[i]) >= pegel / 2) anfang = static_cast<long>(i);
            if (anfang >= 0 && aus.size() >= static_cast<std::size_t>(anfang) + static_cast<std::size_t>(sekunden * fs_))
                break;
        }
    }
    const double tonstart = anfang >= 0 ? double(anfang) / fs_ : 0; // s into the recording
    zaehlen.request_stop();
    zaehlen.join();
    beende(rec.pid);
    rec.pid = -1;
    if (spur.joinable()) {
        spur.request_stop();
        spur.join();
    }
    const std::uint64_t spruenge = karte.gleichlauf().spruenge() - spruenge0, leer = karte.leerlaeufe() - leer0,
                        ueber = karte.ueberlaeufe() - ueber0;
    wavestop();
    schreiber.request_stop();
    schreiber.join();
    aus = audiotest::lesenraw(dir / "aus.raw");
    ASSERT_GE(anfang, 0) << "the tone never came out";
    ASSERT_GE(aus.size(), static_cast<std::size_t>(anfang) + static_cast<std::size_t>(sekunden * fs_))
        << "the output holds too little of the tone";
    ASSERT_GT(geschrieben.load(), static_cast<long>(sekunden * fs_));

    // On a busy machine a playback request now and then comes too late for the sound server,
    // which plays silence meanwhile: a gap in the recording, and a step of the delay that the
    // playback leaves out once with a cross-fade. Such a gap is no fault of the loop's; the
    // seconds around it (three after it, for the cross-fade and the settling) are left out of
    // the figures, and each gap may cost one jump.
    const auto fsz = static_cast<std::size_t>(fs_);
    std::vector<double> luecken; // s into the tone
    for (std::size_t i = static_cast<std::size_t>(anfang) + 110; i + 55 < aus.size(); i += 55) {
        int spitze = 0;
        for (std::size_t j = i; j < i + 55; ++j) spitze = std::max(spitze, std::abs(int(aus[j])));
        if (spitze < pegel / 2) {
            luecken.push_back(double(i - static_cast<std::size_t>(anfang)) / fs_);
            i += fsz / 10;
        }
    }
    auto gestoert = [&](double von, double bis) { // s into the tone
        return std::any_of(luecken.begin(), luecken.end(), [&](double g) { return g >= von - 3.0 && g <= bis; });
    };

    // Gaps every few seconds: the machine is too busy for any sound to come through whole, and
    // what the loop does then says nothing about how it follows a clock.
    if (luecken.size() > sekunden / 15) GTEST_SKIP() << "too busy to judge: " << luecken.size() << " gaps in the output";

    double senke = 0; // ppm against the system clock
    {
        double n = 0, st = 0, sy = 0, stt = 0, sty = 0;
        for (const auto& [t, y] : wachstum) {
            if (t < 10) continue; // the recorder's buffers settle first
            n += 1;
            st += t;
            sy += y;
            stt += t * t;
            sty += t * y;
        }
        ASSERT_GT(n, 100) << "the recording did not grow";
        senke = ((n * sty - st * sy) / (n * stt - st * st) / fs_ - 1) * 1e6;
    }
    const double soll = ((1 + ppm * 1e-6) / (1 + senke * 1e-6) - 1) * 1e6;
    if (std::getenv("OHRWALD_DRIFT_SPUR")) {
        // The sink's rate over each 10 s, ppm off the system clock: does it wander?
        std::printf("the sink per 10 s, ppm:");
        for (double a = 10; a + 10 <= wachstum.back().first; a += 10) {
            double n = 0, st = 0, sy = 0, stt = 0, sty = 0;
            for (const auto& [t, y] : wachstum) {
                if (t < a || t >= a + 10) continue;
                n += 1;
                st += t;
                sy += y;
                stt += t * t;
                sty += t * y;
            }
            if (n > 10) std::printf(" %.1f", ((n * sty - st * sy) / (n * stt - st * st) / fs_ - 1) * 1e6);
        }
        std::printf("\n");
    }

    // Pitch per 1-s window from half a second into the tone.
    const std::size_t von = static_cast<std::size_t>(anfang) + fsz / 2;
    const int fenster = static_cast<int>((sekunden - 1.0));
    std::vector<double> tonhoehe;
    std::vector<bool> frei; // no gap in or just before the window
    for (int s = 0; s < fenster; ++s) {
        tonhoehe.push_back(audiotest::tonppm(aus, von + s * fsz, ton, fs_));
        frei.push_back(!gestoert(s + 0.5, s + 1.5));
    }
    if (std::getenv("OHRWALD_DRIFT_SPUR")) {
        std::printf("pitch per window, ppm:");
        for (int s = 0; s < fenster; ++s) std::printf(" %s%.0f", frei[s] ? "" : "*", tonhoehe[s]);
        std::printf("\n");
    }
    double schlimmste = 0, weitest = 0;
    int erstgefangen = -1, gemessen = 0; // the first window from which every later one is within 20 ppm
    for (int s = fenster - 1; s >= 0 && (!frei[s] || std::abs(tonhoehe[s] - soll) <= 20); --s) erstgefangen = s;
    for (int s = 0; s < fenster; ++s) {
        if (!frei[s]) continue;
        weitest = std::max(weitest, std::abs(tonhoehe[s]));
        EXPECT_LE(std::abs(tonhoehe[s]), 2000.0) << "window " << s << " s into the tone";
        if (s >= lockfrist) {
            ++gemessen;
            schlimmste = std::max(schlimmste, std::abs(tonhoehe[s] - soll));
            EXPECT_NEAR(tonhoehe[s], soll, 20) << "window " << s << " s into the tone";
        }
    }

    // From the lock on, 23-ms windows: the residual at that second's pitch, and the tone's phase
    // against the source's own frequency, which gives the delay: a later output lags in phase.
    // Followed from window to window; a gap breaks the thread, and the drift is taken within
    // each stretch between gaps.
    const double w = 2 * M_PI * ton * (1 + soll * 1e-6) / fs_;
    std::vector<double> reste, strecke; // dB; ms per 1-s window of the stretch
    double theta = 0, drift = 0, vmin = 0, vmax = 0;
    bool erst = true;
    auto abschliessen = [&] {
        if (strecke.size() >= 2) {
            const auto [lo, hi] = std::minmax_element(strecke.begin(), strecke.end());
            if (*hi - *lo >= drift) {
                drift = *hi - *lo;
                vmin = *lo;
                vmax = *hi;
            }
        }
        strecke.clear();
        erst = true;
    };
    for (int s = static_cast<int>(lockfrist); s < fenster; ++s) {
        if (!frei[s]) {
            abschliessen();
            continue;
        }
        double summe = 0;
        int k = 0;
        for (std::size_t v = 0; v + 256 <= fsz; v += 256, ++k) {
            const std::size_t a = von + s * fsz + v;
            reste.push_back(audiotest::restnachton(aus, a, 256, ton * (1 + tonhoehe[s] * 1e-6), fs_));
            const double p = std::arg(audiotest::zeiger(aus, a, 256, w));
            theta = erst ? p : theta + std::remainder(p - theta, 2 * M_PI);
            erst = false;
            summe += -theta / w / fs_ * 1000.0;
        }
        strecke.push_back(summe / k);
    }
    abschliessen();
    std::sort(reste.begin(), reste.end());
    if (gemessen < 10 || reste.empty())
        GTEST_SKIP() << "too busy to judge: " << luecken.size() << " gaps in the output";
    const double rest99 = reste[reste.size() * 99 / 100];

    // The readout over the same stretch: the correction it shows beside the delay.
    const double abab = tonstart + lockfrist + 1; // s since the start at the lock, roughly
    double taktschlimmste = 0;
    int taktgesehen = 0;
    for (const auto& a : ablesungen) {
        if (a.sekunde < abab + 2 || a.sekunde > tonstart + sekunden || gestoert(a.sekunde - tonstart - 1, a.sekunde - tonstart))
            continue;
        ++taktgesehen;
        taktschlimmste = std::max(taktschlimmste, std::abs(a.taktppm - soll));
    }
    auto bei = [&](double s) {
        const Tablesung* b = &ablesungen.front();
        for (const auto& a : ablesungen)
            if (a.sekunde <= s) b = &a;
        return *b;
    };
    const Tablesung l0 = bei(abab), l1 = bei(abab + 60), l2 = bei(tonstart + sekunden);
    std::printf("%+.0f ppm (the sink %+.1f ppm off the system clock, so %+.1f ppm apart): locked from window %d s; "
                "pitch error after %.0f s at most %.1f ppm in %d windows; widest window %.0f ppm; residual in 23-ms windows median %.1f dB, 99%% %.1f dB, worst %.1f dB; delay from the "
                "lock on %.2f..%.2f ms relative (drift %.2f ms); readout at the lock %.1f ms (Takt %+.0f ppm), a minute "
                "on %.1f ms, at the end %.1f ms (Takt %+.0f ppm); readout's ratio at most %.1f ppm off; gaps the server "
                "left %zu, jumps %llu, underruns %llu, capture overruns %llu\n",
                ppm, senke, soll, erstgefangen, lockfrist, schlimmste, gemessen, weitest, reste[reste.size() / 2], rest99,
                reste.back(), vmin, vmax, drift, l0.latenzms, l0.taktppm, l1.latenzms, l2.latenzms, l2.taktppm,
                taktschlimmste, luecken.size(), static_cast<unsigned long long>(spruenge),
                static_cast<unsigned long long>(leer), static_cast<unsigned long long>(ueber));
    RecordProperty("pitch_error_ppm", std::to_string(schlimmste));
    RecordProperty("residual99_db", std::to_string(rest99));
    RecordProperty("delay_drift_ms", std::to_string(drift));

    EXPECT_GE(erstgefangen, 0) << "never locked";
    EXPECT_LE(erstgefangen, lockfrist) << "locked only after " << erstgefangen << " s";
    EXPECT_LE(spruenge, luecken.size()) << "cross-faded jumps beyond the gaps the server left";
    EXPECT_EQ(leer, 0u) << "the playback ran dry";
    EXPECT_LE(rest99, -60.0);
    EXPECT_LE(drift, 1.0) << "the delay drifted after the lock";
    EXPECT_GE(taktgesehen, 5);
    EXPECT_LE(taktschlimmste, 20.0) << "the readout shows another correction than the one heard";
}

INSTANTIATE_TEST_SUITE_P(Takt, AudioDrift, ::testing::Values(200.0, -200.0, 1000.0, -1000.0),
                         [](const ::testing::TestParamInfo<double>& i) {
                             const long p = std::lround(i.param);
                             return (p < 0 ? "minus" + std::to_string(-p) : "plus" + std::to_string(p)) + "ppm";
                         });

} // namespace
