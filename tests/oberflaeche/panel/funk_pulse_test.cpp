// The program without a window follows a real rigctld (hamlib's dummy rig) while a tone pair
// runs through the private sound server of the `pulse` fixture: USB recalls memory 1 (low-pass
// 2700 Hz), CW memory 3 (low-pass 1000 Hz); rigctld killed, the sound runs on; rigctld back,
// the program follows again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "einstellungen/einstellungsnamen.h"
#include "einstellungen/funkgeraet.h"
#include "einstellungen/optionshandler.h"
#include "kern/blocks.h"
#include "kern/config.h"
#include "rigctld.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testrig::warten;

struct Tkind {
    pid_t pid = -1;
    fs::path err;
    int beenden(int sig)
    {
        if (pid <= 0) return -1;
        ::kill(pid, sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string stderrinhalt() const
    {
        std::ifstream f(err);
        return {std::istreambuf_iterator<char>(f), {}};
    }
};

Tkind starten(std::vector<std::string> args, const fs::path& err)
{
    Tkind k;
    k.err = err;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> av;
    for (auto& s : args) av.push_back(s.data());
    av.push_back(nullptr);
    if (posix_spawnp(&k.pid, av[0], &fa, nullptr, av.data(), environ) != 0) k.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return k;
}

int laufen(std::vector<std::string> args, const fs::path& dir, std::string* aus = nullptr)
{
    Tkind k = starten(std::move(args), dir / "lauf.err");
    int status = 0;
    ::waitpid(k.pid, &status, 0);
    if (aus) *aus = k.stderrinhalt();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string ausgabe(const std::string& befehl)
{
    std::string s;
    if (FILE* p = ::popen(befehl.c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) s += buf;
        ::pclose(p);
    }
    return s;
}

std::vector<std::int16_t> rohlesen(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::vector<std::int16_t> s;
    unsigned char b[2];
    while (f.read(reinterpret_cast<char*>(b), 2)) s.push_back(static_cast<std::int16_t>(b[0] | (b[1] << 8)));
    return s;
}

// Energy at f: Hann-windowed DFT terms per 1024 samples, summed.
double energie(const std::vector<std::int16_t>& s, double f)
{
    double summe = 0;
    for (std::size_t b = 0; b + blocklen <= s.size(); b += blocklen / 2) {
        double re = 0, im = 0;
        for (int i = 0; i < blocklen; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / blocklen);
            re += w * s[b + i] * std::cos(2 * M_PI * f * i / samplerate);
            im += w * s[b + i] * std::sin(2 * M_PI * f * i / samplerate);
        }
        summe += re * re + im * im;
    }
    return summe;
}

// Energy of a tone near f, ±5 bins: the sound server's and the device layer's rate matching
// may move a tone by a few hertz, which a single bin would count as loss.
double tonenergie(const std::vector<std::int16_t>& s, double f)
{
    double summe = 0;
    for (int k = -5; k <= 5; ++k) summe += energie(s, f + k * static_cast<double>(samplerate) / blocklen);
    return summe;
}

// Where a recording carries sound, in 10-ms pieces: from, to and the longest silence between,
// in ms. Shows whether a level too low came from gaps, a late end or the filter.
std::string tonlauf(const std::vector<std::int16_t>& s)
{
    const std::size_t stueck = samplerate / 100;
    long von = -1, bis = -1, luecke = 0, still = 0;
    for (std::size_t a = 0; a + stueck <= s.size(); a += stueck) {
        int spitze = 0;
        for (std::size_t i = a; i < a + stueck; ++i) spitze = std::max(spitze, std::abs(static_cast<int>(s[i])));
        const long ms = static_cast<long>(a * 1000 / samplerate);
        if (spitze > 1000) {
            if (von < 0) von = ms;
            else luecke = std::max(luecke, still);
            bis = ms + 10;
            still = 0;
        } else if (von >= 0) {
            still += 10;
        }
    }
    return "sound " + std::to_string(von) + ".." + std::to_string(bis) + " ms of " +
           std::to_string(s.size() * 1000 / samplerate) + ", longest silence within " + std::to_string(luecke) + " ms";
}

int anzahl(const std::string& text, const std::string& teil)
{
    int n = 0;
    for (auto i = text.find(teil); i != std::string::npos; i = text.find(teil, i + 1)) ++n;
    return n;
}

class Funkpulse : public ::testing::Test {
protected:
    fs::path dir;
    std::vector<Tkind> kinder;

    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("ohrwald_funk_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        kinder.reserve(64); // references to the program stay valid
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("QT_QPA_PLATFORM", "keine", 1);
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        setenv("XDG_CONFIG_HOME", (dir / "xdg").c_str(), 1);
        fs::current_path(dir);
    }
    void TearDown() override
    {
        for (auto& k : kinder) k.beenden(SIGKILL);
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(dir);
    }

    // Memory 1: low-pass 2700 Hz, memory 3: low-pass 1000 Hz, both Butterworth of order 6;
    // USB recalls 1, CW recalls 3; memory 2 is in use at the start.
    void einrichten()
    {
        const std::string datei = (dir / "config.dat").string();
        optionsstart(datei);
        std::string fehler;
        for (const char* z : {"tpordnung=3", "hptpcharakter=0", "digaus=9", "hpaktiv=0"})
            ASSERT_TRUE(einstellungsetzen(z, fehler)) << fehler;
        struct Speicher {
            int n;
            const char *name, *tp;
        };
        for (const Speicher& s : {Speicher{1, "SSB", "tpgrenzfrq=2700"}, Speicher{2, "offen", "tpgrenzfrq=4000"},
                                  Speicher{3, "CW", "tpgrenzfrq=1000"}}) {
            ASSERT_TRUE(einstellungsetzen("tpaktiv=1", fehler)) << fehler;
            ASSERT_TRUE(einstellungsetzen(s.tp, fehler)) << fehler;
            setlistenwahl(Teil::speichertaste, s.n - 1);
            settext(Teil::speichername, s.name);
            tastbelegClick(Teil::speicherbelegen);
        }
        speicherabruf(2);
        funkbelegung.setzen("USB", 1);
        funkbelegung.setzen("CW", 3);
        ASSERT_TRUE(optionsende(fehler, datei)) << fehler;
    }

    std::size_t parec(const std::string& quelle, const std::string& datei)
    {
        kinder.push_back(starten({"parec", "-d", quelle, "--rate=11025", "--channels=1", "--format=s16le", "--raw",
                                  "--latency-msec=20", (dir / datei).string()},
                                 dir / (datei + ".err")));
        return kinder.size() - 1;
    }

    // The tone pair (700 and 2200 Hz) for 2 s into the receiver's sink, recorded there and at
    // the program's output: each tone's level at the output against the input, in dB.
    void tonpaar(const std::string& name, double& db700, double& db2200)
    {
        const std::string ein = name + "_ein.raw", aus = name + "_aus.raw";
        const auto e = parec("ohrwald_rx.monitor", ein);
        const auto a = parec("ohrwald_out.monitor", aus);
        auto hatdaten = [&](const std::string& d) {
            std::error_code ec;
            const auto n = fs::file_size(dir / d, ec);
            return !ec && n > 0;
        };
        ASSERT_TRUE(warten([&] { return hatdaten(ein) && hatdaten(aus); }, 10s));
        std::vector<std::int16_t> ton(2 * samplerate);
        for (std::size_t i = 0; i < ton.size(); ++i) {
            const double huelle = std::min({1.0, i / 110.0, (ton.size() - i) / 110.0});
            ton[i] = static_cast<std::int16_t>(std::lround(
                huelle * (6000 * std::sin(2 * M_PI * 700 * i / samplerate) + 6000 * std::sin(2 * M_PI * 2200 * i / samplerate))));
        }
        {
            std::ofstream f(dir / "ton.raw", std::ios::binary);
            f.write(reinterpret_cast<const char*>(ton.data()), static_cast<std::streamsize>(ton.size() * 2));
        }
        ASSERT_EQ(laufen({"pacat", "-d", "ohrwald_rx", "--rate=11025", "--channels=1", "--format=s16le", "--raw",
                          "--latency-msec=20", (dir / "ton.raw").string()},
                         dir),
                  0);
        std::this_thread::sleep_for(1500ms); // the tail through the program's playback
        kinder[e].beenden(SIGINT);
        kinder[a].beenden(SIGINT);
        const auto es = rohlesen(dir / ein), as = rohlesen(dir / aus);
        const double e700 = tonenergie(es, 700), e2200 = tonenergie(es, 2200);
        ASSERT_GT(e700, 1e12) << "the tone did not reach the sink";
        db700 = 10 * std::log10(std::max(tonenergie(as, 700), 1e-30) / e700);
        db2200 = 10 * std::log10(std::max(tonenergie(as, 2200), 1e-30) / e2200);
        std::cout << name << ": 700 Hz " << db700 << " dB, 2200 Hz " << db2200 << " dB; in: " << tonlauf(es)
                  << "; out: " << tonlauf(as) << "\n";
    }
};

TEST_F(Funkpulse, TheReceiversModeChoosesTheFilterAndTheSoundOutlivesRigctld)
{
    if (!std::getenv("PULSE_SERVER")) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    einrichten();
    if (HasFatalFailure()) return;
    testrig::Trigctld rig;
    ASSERT_TRUE(rig.laeuft());
    ASSERT_EQ(testrig::rigctl(rig.port(), {"F", "14074000"}), 0);
    ASSERT_EQ(testrig::rigctl(rig.port(), {"M", "USB", "2400"}), 0);

    kinder.push_back(starten({OHRWALD_PROGRAM, "--headless", "--rig", rig.adresse()}, dir / "ohrwald.err"));
    Tkind& programm = kinder.back();
    auto stderrzeilen = [&](const std::string& teil) { return anzahl(programm.stderrinhalt(), teil); };
    ASSERT_TRUE(warten([&] { return stderrzeilen("connected") == 1; }, 30s)) << programm.stderrinhalt();
    ASSERT_TRUE(warten([&] {
        const std::string q = ausgabe("pactl list source-outputs"), s = ausgabe("pactl list sink-inputs");
        return q.find("\"Receiver input\"") != std::string::npos && s.find("\"Filtered output\"") != std::string::npos;
    }, 30s)) << "the program's sound streams did not open";
    std::this_thread::sleep_for(1s); // both streams run

    double db700 = 0, db2200 = 0;
    // USB: memory 1, both tones pass.
    tonpaar("usb", db700, db2200);
    if (HasFatalFailure()) return;
    EXPECT_NEAR(db700, 0.0, 3.0);
    EXPECT_NEAR(db2200, 0.0, 3.0);

    // CW: memory 3 within 2 s; 2200 Hz is cut.
    ASSERT_EQ(testrig::rigctl(rig.port(), {"M", "CW", "500"}), 0);
    std::this_thread::sleep_for(2s);
    tonpaar("cw", db700, db2200);
    if (HasFatalFailure()) return;
    EXPECT_NEAR(db700, 0.0, 3.0);
    EXPECT_LT(db2200, -30.0);

    // rigctld gone: said once, and the sound runs on as it was.
    rig.beenden();
    ASSERT_TRUE(warten([&] { return stderrzeilen("connection lost") == 1; }, 20s)) << programm.stderrinhalt();
    tonpaar("ohne", db700, db2200);
    if (HasFatalFailure()) return;
    EXPECT_NEAR(db700, 0.0, 3.0);
    EXPECT_LT(db2200, -30.0);

    // rigctld back (the dummy rig starts in FM, which recalls nothing): connected again, and
    // USB opens the filter again.
    ASSERT_TRUE(rig.starten());
    ASSERT_TRUE(warten([&] { return stderrzeilen("connected") == 2; }, 90s)) << programm.stderrinhalt();
    ASSERT_EQ(testrig::rigctl(rig.port(), {"M", "USB", "2400"}), 0);
    std::this_thread::sleep_for(2s);
    tonpaar("wieder", db700, db2200);
    if (HasFatalFailure()) return;
    EXPECT_NEAR(db700, 0.0, 3.0);
    EXPECT_NEAR(db2200, 0.0, 3.0);

    EXPECT_EQ(programm.beenden(SIGTERM), 0) << programm.stderrinhalt();
    std::cout << programm.stderrinhalt();
}

} // namespace
