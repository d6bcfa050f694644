// The program as a user runs it without a window, against the private sound server of the
// `pulse` fixture: the device list, devices chosen by name, recording from the start, a hard
// kill, a full disk, and the level lines in a terminal.
#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kern/blocks.h"
#include "einstellungen/einstellungsnamen.h"
#include "einstellungen/optionshandler.h"
#include "dateien/demosignal.h"
#include "dateien/soundfile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double binbreitehz = 11025.0 / 1024.0; // one bin of the level screen's spectrum

// A child process with stdout and stderr in files of its own.
struct Tkind {
    pid_t pid = -1;
    fs::path aus, err;

    int warten()
    {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string stdoutinhalt() const { return lesen(aus); }
    std::string stderrinhalt() const { return lesen(err); }
    static std::string lesen(const fs::path& p)
    {
        std::ifstream f(p);
        return {std::istreambuf_iterator<char>(f), {}};
    }
};

Tkind starten(const std::vector<std::string>& args, const fs::path& dir, const std::string& name,
              const std::vector<std::string>& umgebung = {})
{
    Tkind k;
    k.aus = dir / (name + ".out");
    k.err = dir / (name + ".err");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, k.aus.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, k.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const auto& u : umgebung) env.push_back(u);
    std::vector<char*> ev, av;
    for (auto& e : env) ev.push_back(e.data());
    ev.push_back(nullptr);
    std::vector<std::string> a = args;
    for (auto& s : a) av.push_back(s.data());
    av.push_back(nullptr);
    if (posix_spawnp(&k.pid, av[0], &fa, nullptr, av.data(), ev.data()) != 0) k.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return k;
}

int laufen(const std::vector<std::string>& args, const fs::path& dir, std::string* aus = nullptr)
{
    Tkind k = starten(args, dir, "lauf");
    const int rc = k.warten();
    if (aus) *aus = k.stdoutinhalt() + k.stderrinhalt();
    return rc;
}

// A module of the sound server for one test; unloaded again by its index.
struct Tmodul {
    std::string index;
    explicit Tmodul(const std::string& argumente)
    {
        FILE* p = popen(("pactl load-module " + argumente).c_str(), "r");
        char zeile[64] = {};
        if (p && std::fgets(zeile, sizeof zeile, p)) index = zeile;
        if (p) pclose(p);
        index = index.substr(0, index.find_first_of("\r\n"));
    }
    ~Tmodul()
    {
        if (!index.empty()) std::system(("pactl unload-module " + index + " >/dev/null 2>&1").c_str());
    }
};

bool warten(const std::function<bool()>& bedingung, std::chrono::seconds frist)
{
    const auto ende = std::chrono::steady_clock::now() + frist;
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > ende) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Waits until the file holds sound (more than any header).
bool waechst(const fs::path& p)
{
    std::error_code ec;
    return warten([&] { return fs::file_size(p, ec) > 2048 && !ec; }, 60s);
}

std::vector<std::int16_t> rohlesen(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::vector<std::int16_t> s;
    unsigned char b[2];
    while (f.read(reinterpret_cast<char*>(b), 2)) s.push_back(static_cast<std::int16_t>(b[0] | (b[1] << 8)));
    return s;
}

void rohschreiben(const fs::path& p, const std::vector<std::int16_t>& s)
{
    std::ofstream f(p, std::ios::binary);
    for (std::int16_t v : s) {
        const auto u = static_cast<std::uint16_t>(v);
        const char b[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        f.write(b, 2);
    }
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

class Ohnefenster : public ::testing::Test {
protected:
    fs::path dir;
    std::vector<Tkind> laufend;

    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("ohrwald_ohnefenster_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        laufend.reserve(64); // the references programm() hands out stay valid
        // No display of any kind: the program must not look for one.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("QT_QPA_PLATFORM", "keine", 1);
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        setenv("XDG_CONFIG_HOME", (dir / "xdg").c_str(), 1); // the settings folder, when no config.dat is here
        fs::current_path(dir);
    }
    void TearDown() override
    {
        for (auto& k : laufend)
            if (k.pid > 0) {
                kill(k.pid, SIGKILL);
                k.warten();
            }
        // A sink "ohrwald" left by a run killed above would fail the next test that counts them:
        // it goes here, and only a test that passed so far is told of it.
        if (pulse()) {
            const int uebrig = senkenentladen();
            if (uebrig > 0 && !HasFailure()) ADD_FAILURE() << uebrig << " sink(s) 'ohrwald' left on the server";
        }
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(dir);
    }
    Tkind& programm(std::vector<std::string> args, const std::string& name = "ohrwald")
    {
        args.insert(args.begin(), OHRWALD_PROGRAM);
        laufend.push_back(starten(args, dir, name));
        return laufend.back();
    }
    static bool pulse() { return std::getenv("PULSE_SERVER") != nullptr; }
    // Unloads every null sink named "ohrwald"; how many there were.
    int senkenentladen() const
    {
        std::string aus;
        laufen({"pactl", "list", "short", "modules"}, dir, &aus);
        std::istringstream zeilen(aus);
        std::string zeile;
        int n = 0;
        while (std::getline(zeilen, zeile))
            if (zeile.find("\tmodule-null-sink\tsink_name=ohrwald ") != std::string::npos) {
                laufen({"pactl", "unload-module", zeile.substr(0, zeile.find('\t'))}, dir);
                ++n;
            }
        return n;
    }

    // config.dat with a 1000 Hz low-pass of order 6 and otherwise the design values, and
    // ohrwald.toml with `mehr` ("NAME=VALUE") as the dialog would have saved them.
    void tiefpasseinstellen(const std::vector<std::string>& mehr = {})
    {
        optionsstart((dir / "config.dat").string());
        std::string fehler;
        for (const char* z : {"tpaktiv=1", "tpgrenzfrq=1000", "tpordnung=3", "hptpcharakter=0", "digaus=9"})
            ASSERT_TRUE(einstellungsetzen(z, fehler)) << fehler;
        for (const auto& z : mehr) ASSERT_TRUE(einstellungsetzen(std::string_view(z), fehler)) << fehler;
        ASSERT_TRUE(optionsende(fehler, (dir / "config.dat").string())) << fehler;
    }
    std::string toml() const { return Tkind::lesen(dir / "ohrwald.toml"); }
    // Records a source as raw mono 16 bit at 11025 Hz into `datei` until SIGINT; its index.
    std::size_t parec(const std::string& quelle, const std::string& datei)
    {
        laufend.push_back(starten({"parec", "-d", quelle, "--rate=11025", "--channels=1", "--format=s16le", "--raw",
                                   "--latency-msec=20", (dir / datei).string()}, dir, datei));
        return laufend.size() - 1;
    }
    void anhalten(std::size_t i)
    {
        kill(laufend[i].pid, SIGINT);
        laufend[i].warten();
    }
    // Tones of 500 and 3000 Hz for 2 s into the sink "ohrwald_rig", recorded there and from the
    // monitors of `hin` (where the program should play) and `daneben` (where it should not):
    // the 500 Hz tone in dB as it arrives on `hin`, the 3000 Hz tone (low-passed), and the
    // 500 Hz tone on `daneben`.
    void tondurch(const std::string& hin, const std::string& daneben, double& db500, double& db3000, double& dbdaneben,
                  double* dbdaneben3000 = nullptr)
    {
        for (const char* datei : {"ein.raw", "hin.raw", "daneben.raw"}) fs::remove(dir / datei); // an earlier run's
        const auto ein = parec("ohrwald_rig.monitor", "ein.raw");
        const auto h = parec(hin, "hin.raw");
        const auto d = parec(daneben, "daneben.raw");
        // A missing file must not count as one with sound: file_size then gives -1.
        auto hatdaten = [&](const char* datei) {
            std::error_code ec;
            const auto n = fs::file_size(dir / datei, ec);
            return !ec && n > 0;
        };
        ASSERT_TRUE(warten([&] { return hatdaten("ein.raw") && hatdaten("hin.raw") && hatdaten("daneben.raw"); }, 10s));
        // The program's capture and playback streams are open: starting it may take seconds on
        // a busy machine, and a tone played before would be lost in part.
        ASSERT_TRUE(warten([&] {
            std::string quellen, senken;
            laufen({"pactl", "list", "source-outputs"}, dir, &quellen);
            laufen({"pactl", "list", "sink-inputs"}, dir, &senken);
            return quellen.find("\"Receiver input\"") != std::string::npos &&
                   senken.find("\"Filtered output\"") != std::string::npos;
        }, 30s)) << "the program's sound streams did not open";
        std::this_thread::sleep_for(1s); // both streams run
        std::vector<std::int16_t> ton(2 * samplerate);
        for (std::size_t i = 0; i < ton.size(); ++i) {
            const double huelle = std::min({1.0, i / 110.0, (ton.size() - i) / 110.0});
            ton[i] = static_cast<std::int16_t>(std::lround(
                huelle * (6000 * std::sin(2 * M_PI * 500 * i / samplerate) + 6000 * std::sin(2 * M_PI * 3000 * i / samplerate))));
        }
        rohschreiben(dir / "ton.raw", ton);
        ASSERT_EQ(laufen({"pacat", "-d", "ohrwald_rig", "--rate=11025", "--channels=1", "--format=s16le", "--raw",
                          "--latency-msec=20", (dir / "ton.raw").string()}, dir), 0);
        std::this_thread::sleep_for(1500ms);
        for (auto i : {ein, h, d}) anhalten(i);
        const auto e = rohlesen(dir / "ein.raw"), hs = rohlesen(dir / "hin.raw"), ds = rohlesen(dir / "daneben.raw");
        const double e500 = energie(e, 500), e3000 = energie(e, 3000);
        ASSERT_GT(e500, 1e12) << "the tone did not reach the sink";
        db500 = 10 * std::log10(std::max(energie(hs, 500), 1e-30) / e500);
        db3000 = 10 * std::log10(std::max(energie(hs, 3000), 1e-30) / e3000);
        dbdaneben = 10 * std::log10(std::max(energie(ds, 500), 1e-30) / e500);
        if (dbdaneben3000) *dbdaneben3000 = 10 * std::log10(std::max(energie(ds, 3000), 1e-30) / e3000);
        std::cout << "500 Hz " << db500 << " dB, 3000 Hz " << db3000 << " dB, elsewhere " << dbdaneben << " dB\n";
    }
    // The program with `args` over the tone: heard low-passed on `hin` and not on `daneben`;
    // ends with SIGTERM and status 0. Returns its stderr.
    std::string tonpruefen(std::vector<std::string> args, const std::string& hin, const std::string& daneben,
                           const std::string& name = "ohrwald")
    {
        Tkind& k = programm(std::move(args), name);
        double db500 = 0, db3000 = 0, dbdaneben = 0;
        tondurch(hin, daneben, db500, db3000, dbdaneben);
        if (HasFatalFailure()) return k.stderrinhalt(); // TearDown ends the program
        kill(k.pid, SIGTERM);
        EXPECT_EQ(k.warten(), 0) << k.stderrinhalt();
        EXPECT_NEAR(db500, 0.0, 1.0);
        EXPECT_LT(db3000, -40.0);
        EXPECT_LT(dbdaneben, -60.0) << "heard on " << daneben;
        return k.stderrinhalt();
    }
};

TEST_F(Ohnefenster, RecordsTheDemoAsTheFileToolProcessesItAndSavesOnSigterm)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    // The file tool's run of the same signal with the same (design) settings.
    std::string fehler;
    ASSERT_TRUE(soundfilewrite((dir / "demo.wav").string(), demosignal(), samplerate, fehler)) << fehler;
    std::string meldung;
    ASSERT_EQ(laufen({OHRWALD_PROCESS_TOOL, "demo.wav", "referenz.wav"}, dir, &meldung), 0) << meldung;
    std::vector<std::int16_t> referenz;
    ASSERT_TRUE(soundfileload((dir / "referenz.wav").string(), referenz, fehler)) << fehler;

    Tkind& k = programm({"--headless", "--demo", "--record", "aus.flac"});
    // Five seconds from the first sound in the file; a loaded machine may take long to start.
    ASSERT_TRUE(waechst(dir / "aus.flac")) << k.stderrinhalt();
    std::this_thread::sleep_for(5s);
    kill(k.pid, SIGTERM);
    EXPECT_EQ(k.warten(), 0) << k.stderrinhalt();
    EXPECT_EQ(k.stdoutinhalt(), "") << "levels printed although stdout is no terminal";
    EXPECT_TRUE(fs::exists(dir / "xdg/ohrwald/config.dat")) << "settings not saved";

    Tsounddatei d;
    ASSERT_TRUE(soundfileread((dir / "aus.flac").string(), d, fehler)) << fehler;
    const double sekunden = static_cast<double>(d.frames) / samplerate;
    std::cout << "recorded " << sekunden << " s\n";
    EXPECT_EQ(d.frames % blocklen, 0);
    EXPECT_GE(sekunden, 4.5);
    EXPECT_LE(sekunden, 6.5);
    ASSERT_LE(d.samples.size(), referenz.size());
    std::size_t erster = d.samples.size();
    for (std::size_t i = 0; i < d.samples.size() && erster == d.samples.size(); ++i)
        if (d.samples[i] != referenz[i]) erster = i;
    EXPECT_EQ(erster, d.samples.size()) << "differs from the file tool's output from sample " << erster;
}

TEST_F(Ohnefenster, AfterAHardKillTheRecordingIsReadableButForTheLastSeconds)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    for (const char* name : {"hart.flac", "hart.wav"}) {
        SCOPED_TRACE(name);
        Tkind& k = programm({"--headless", "--demo", "--record", name});
        ASSERT_TRUE(waechst(dir / name)) << k.stderrinhalt();
        std::this_thread::sleep_for(6s);
        kill(k.pid, SIGKILL);
        k.warten();
        std::vector<std::int16_t> s;
        std::string fehler;
        ASSERT_TRUE(soundfileload((dir / name).string(), s, fehler)) << fehler;
        const double sekunden = static_cast<double>(s.size()) / samplerate;
        std::cout << name << ": " << sekunden << " s readable after 6 s\n";
        EXPECT_GE(sekunden, 3.0);
        double summe = 0;
        for (auto v : s) summe += std::abs(v);
        EXPECT_GT(summe, 0.0) << "only silence";
    }
}

// Each device by its description and, beside it, the server's own name, so that every entry
// is unique and says which device it is; the default marked.
TEST_F(Ohnefenster, ListsTheDevicesByTheirDescriptions)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    const Tmodul rig("module-null-sink sink_name=ohrwald_rig sink_properties=device.description=Rig");
    ASSERT_FALSE(rig.index.empty());
    Tkind& k = programm({"--list-devices"});
    EXPECT_EQ(k.warten(), 0) << k.stderrinhalt();
    const std::string liste = k.stdoutinhalt();
    std::cout << liste;
    const auto kap = liste.find("Capture devices:\n"), wie = liste.find("Playback devices:\n");
    ASSERT_NE(kap, std::string::npos);
    ASSERT_NE(wie, std::string::npos);
    ASSERT_LT(kap, wie);
    const std::string aufnahme = liste.substr(kap, wie - kap), wiedergabe = liste.substr(wie);
    EXPECT_NE(aufnahme.find("\n* Monitor of Receiver (ohrwald_rx.monitor)\n"), std::string::npos);
    EXPECT_NE(aufnahme.find("\n  Monitor of Speaker (ohrwald_out.monitor)\n"), std::string::npos);
    EXPECT_NE(aufnahme.find("\n  Monitor of Rig (ohrwald_rig.monitor)\n"), std::string::npos);
    EXPECT_NE(wiedergabe.find("\n  Receiver (ohrwald_rx)\n"), std::string::npos);
    EXPECT_NE(wiedergabe.find("\n* Speaker (ohrwald_out)\n"), std::string::npos);
    EXPECT_NE(wiedergabe.find("\n  Rig (ohrwald_rig)\n"), std::string::npos);
}

// Two sinks of one description: two entries told apart by the server's names, the mark on the
// one the server really takes as its default, and either chosen by its server name.
TEST_F(Ohnefenster, TwinSinksAreListedApartWithTheServersDefaultMarked)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    const Tmodul eins("module-null-sink sink_name=ohrwald_n1 sink_properties=device.description=Null_Output");
    const Tmodul zwei("module-null-sink sink_name=ohrwald_n2 sink_properties=device.description=Null_Output");
    ASSERT_FALSE(eins.index.empty());
    ASSERT_FALSE(zwei.index.empty());
    ASSERT_EQ(laufen({"pactl", "set-default-sink", "ohrwald_n2"}, dir), 0);
    Tkind& k = programm({"--list-devices"});
    EXPECT_EQ(k.warten(), 0) << k.stderrinhalt();
    laufen({"pactl", "set-default-sink", "ohrwald_out"}, dir);
    const std::string liste = k.stdoutinhalt();
    std::cout << liste;
    const std::string wiedergabe = liste.substr(liste.find("Playback devices:\n"));
    EXPECT_NE(wiedergabe.find("\n  Null_Output (ohrwald_n1)\n"), std::string::npos);
    EXPECT_NE(wiedergabe.find("\n* Null_Output (ohrwald_n2)\n"), std::string::npos);
    EXPECT_NE(wiedergabe.find("\n  Speaker (ohrwald_out)\n"), std::string::npos);
    // Every entry once.
    std::vector<std::string> zeilen;
    std::istringstream in(liste);
    for (std::string z; std::getline(in, z);)
        if (z.size() > 2 && (z[0] == ' ' || z[0] == '*')) zeilen.push_back(z.substr(2));
    std::sort(zeilen.begin(), zeilen.end());
    EXPECT_EQ(std::adjacent_find(zeilen.begin(), zeilen.end()), zeilen.end()) << liste;
    EXPECT_EQ(std::count(liste.begin(), liste.end(), '*'), 2) << "one default each";
}

// The server's names are taken as well as the listed ones; a playback into the sink the capture
// is the monitor of gets a warning on stderr, and the program runs on.
TEST_F(Ohnefenster, ServerNamesChooseAndFeedbackIsWarnedOf)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    struct Fall {
        std::vector<std::string> args;
        bool warnung;
    };
    const Fall faelle[] = {
        {{"--capture", "ohrwald_rx.monitor", "--playback", "ohrwald_rx"}, true},
        {{"--capture", "Monitor of Receiver (ohrwald_rx.monitor)", "--playback", "Receiver (ohrwald_rx)"}, true},
        {{"--playback", "ohrwald_rx"}, true}, // the default source is the receiver's monitor
        {{"--capture", "ohrwald_rx.monitor", "--playback", "ohrwald_out"}, false},
    };
    for (const auto& f : faelle) {
        auto args = f.args;
        args.insert(args.begin(), "--headless");
        Tkind& k = programm(args);
        // Running: the program's streams are open.
        const bool offen = warten([&] {
            std::string senken;
            laufen({"pactl", "list", "sink-inputs"}, dir, &senken);
            return senken.find("\"Filtered output\"") != std::string::npos;
        }, 30s);
        kill(k.pid, SIGTERM);
        EXPECT_EQ(k.warten(), 0) << k.stderrinhalt();
        EXPECT_TRUE(offen) << k.stderrinhalt();
        const std::string err = k.stderrinhalt();
        EXPECT_EQ(err.find("ohrwald: warning: playback into 'Receiver (ohrwald_rx)' feeds the capture "
                           "'Monitor of Receiver (ohrwald_rx.monitor)'") != std::string::npos, f.warnung) << err;
    }
}

TEST_F(Ohnefenster, ANameThatMatchesNoDeviceOrSeveralEndsWithTheList)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    struct Fall {
        std::vector<std::string> args;
        const char* meldung;
    };
    const Fall faelle[] = {
        {{"--capture", "Funkgerät"}, "--capture: no device matches 'Funkgerät'"},
        {{"--capture", "monitor of"}, "--capture: 'monitor of' matches 2 devices"},
        {{"--playback", "e"}, "--playback: 'e' matches 2 devices"},
    };
    for (const auto& f : faelle) {
        auto args = f.args;
        args.insert(args.begin(), "--headless");
        Tkind& k = programm(args);
        EXPECT_EQ(k.warten(), 2);
        const std::string err = k.stderrinhalt();
        EXPECT_NE(err.find(f.meldung), std::string::npos) << err;
        EXPECT_NE(err.find("Playback devices:\n"), std::string::npos) << err;
    }
}

// A tone into the sink "Rig", which is neither default: the program captures its monitor and
// plays on "Receiver"; the default sink hears nothing of it.
TEST_F(Ohnefenster, ChosenDevicesCarryATone)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    tiefpasseinstellen();
    const Tmodul rig("module-null-sink sink_name=ohrwald_rig sink_properties=device.description=Rig");
    ASSERT_FALSE(rig.index.empty());
    tonpruefen({"--headless", "--capture", "monitor of rig", "--playback", "Receiver"}, "ohrwald_rx.monitor",
               "ohrwald_out.monitor");
}

// The devices chosen in the dialog and saved in ohrwald.toml carry the tone at the next start
// as --capture and --playback do; a run with --playback leaves the saved choice as it was.
TEST_F(Ohnefenster, SavedDevicesCarryATone)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    tiefpasseinstellen({"eingangsgeraet=Monitor of Rig", "ausgangsgeraet=Receiver"});
    const Tmodul rig("module-null-sink sink_name=ohrwald_rig sink_properties=device.description=Rig");
    ASSERT_FALSE(rig.index.empty());
    EXPECT_EQ(tonpruefen({"--headless"}, "ohrwald_rx.monitor", "ohrwald_out.monitor"), "") << "a saved device was missing";
    // For one run the default sink instead.
    tonpruefen({"--headless", "--playback", "speaker"}, "ohrwald_out.monitor", "ohrwald_rx.monitor", "einmal");
    EXPECT_NE(toml().find("ausgangsgeraet = 'Receiver'"), std::string::npos) << toml();
    EXPECT_NE(toml().find("eingangsgeraet = 'Monitor of Rig'"), std::string::npos) << toml();
}

// A saved playback device that is not there at start: the default plays meanwhile, stderr says
// so, and once the sink is loaded the program moves to it without a restart.
TEST_F(Ohnefenster, ASavedDeviceMissingAtStartIsTakenUpWhenItAppears)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    tiefpasseinstellen({"ausgangsgeraet=Spät"});
    Tkind& k = programm({"--headless", "--demo"});
    ASSERT_TRUE(warten([&] { return k.stderrinhalt().find("'Spät' is not there; using the default") != std::string::npos; }, 60s))
        << k.stderrinhalt();
    // Meanwhile on the default sink.
    auto pegel = [&](const std::string& quelle, const std::string& datei) {
        const auto i = parec(quelle, datei);
        std::this_thread::sleep_for(2s);
        anhalten(i);
        double summe = 0;
        for (auto v : rohlesen(dir / datei)) summe += std::abs(v);
        return summe;
    };
    EXPECT_GT(pegel("ohrwald_out.monitor", "vorher.raw"), 1e5) << "no sound on the default meanwhile";

    const Tmodul spaet("module-null-sink sink_name=ohrwald_spaet sink_properties=device.description=Spät");
    ASSERT_FALSE(spaet.index.empty());
    ASSERT_TRUE(warten([&] { return k.stderrinhalt().find("'Spät' is there now") != std::string::npos; }, 60s))
        << k.stderrinhalt();
    // The demo now plays on the new sink, and no longer on the default.
    std::this_thread::sleep_for(500ms);
    const auto neu = parec("ohrwald_spaet.monitor", "neu.raw");
    const auto alt = parec("ohrwald_out.monitor", "alt.raw");
    std::this_thread::sleep_for(2s);
    anhalten(neu);
    anhalten(alt);
    double aufneu = 0, aufalt = 0;
    for (auto v : rohlesen(dir / "neu.raw")) aufneu += std::abs(v);
    for (auto v : rohlesen(dir / "alt.raw")) aufalt += std::abs(v);
    std::cout << "sum of magnitudes: new sink " << aufneu << ", default sink " << aufalt << "\n";
    EXPECT_GT(aufneu, 1e5) << "no sound on the sink that appeared";
    EXPECT_LT(aufalt, aufneu / 100) << "still playing on the default";
    kill(k.pid, SIGTERM);
    EXPECT_EQ(k.warten(), 0) << k.stderrinhalt();
    EXPECT_NE(toml().find("ausgangsgeraet = 'Spät'"), std::string::npos) << toml();
}

// --record records what the dialog's choice says: both as a stereo file.
TEST_F(Ohnefenster, RecordTakesTheSavedSource)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    tiefpasseinstellen({"aufnahmequelle=beide"});
    Tkind& k = programm({"--headless", "--demo", "--record", "beide.wav"});
    ASSERT_TRUE(waechst(dir / "beide.wav")) << k.stderrinhalt();
    std::this_thread::sleep_for(2s);
    kill(k.pid, SIGTERM);
    EXPECT_EQ(k.warten(), 0) << k.stderrinhalt();
    Tsounddatei d;
    std::string fehler;
    ASSERT_TRUE(soundfileread((dir / "beide.wav").string(), d, fehler)) << fehler;
    EXPECT_EQ(d.channels, 2) << "left input, right output";
    EXPECT_GE(d.frames, samplerate);
}

TEST_F(Ohnefenster, AFullDiskStopsTheRecordingWhileTheSoundGoesOn)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    fs::create_directories(dir / "klein");
    const std::string befehl = "mount -t tmpfs -o size=64k tmpfs '" + (dir / "klein").string() + "' && exec '" +
                               OHRWALD_PROGRAM + "' --headless --demo --record '" + (dir / "klein/voll.wav").string() + "'";
    laufend.push_back(starten({"unshare", "-rm", "sh", "-c", befehl}, dir, "voll"));
    Tkind& k = laufend.back();
    const bool gestoppt = warten([&] { return k.stderrinhalt().find("recording stopped") != std::string::npos; }, 30s);
    if (!gestoppt && k.stderrinhalt().find("mount") != std::string::npos) GTEST_SKIP() << k.stderrinhalt();
    ASSERT_TRUE(gestoppt) << k.stderrinhalt();
    EXPECT_NE(k.stderrinhalt().find("No space left on device"), std::string::npos) << k.stderrinhalt();
    // The demo still plays on the default sink.
    laufend.push_back(starten({"parec", "-d", "ohrwald_out.monitor", "--rate=11025", "--channels=1", "--format=s16le",
                               "--raw", (dir / "weiter.raw").string()}, dir, "parec"));
    std::this_thread::sleep_for(2s);
    kill(laufend.back().pid, SIGINT);
    laufend.back().warten();
    double summe = 0;
    for (auto v : rohlesen(dir / "weiter.raw")) summe += std::abs(v);
    EXPECT_GT(summe, 1e5) << "no sound after the recording stopped";
    kill(laufend[0].pid, SIGTERM);
    EXPECT_EQ(laufend[0].warten(), 0) << laufend[0].stderrinhalt();
}

// In a terminal a line of levels comes once a second; nothing needs a display.
TEST_F(Ohnefenster, LevelLinesInATerminal)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(OHRWALD_PROGRAM, OHRWALD_PROGRAM, "--headless", "--demo", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string text;
    const auto ende = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < ende && text.find("\n      3 ") == std::string::npos) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char b[512];
        const ssize_t n = read(master, b, sizeof b);
        if (n <= 0) break;
        text.append(b, static_cast<std::size_t>(n));
    }
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    std::cout << text;
    EXPECT_NE(text.find("time_s"), std::string::npos);
    EXPECT_NE(text.find("\n      1 "), std::string::npos);
    EXPECT_NE(text.find("\n      3 "), std::string::npos);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The level lines' figures of one second: S/N and strongest frequency of input and output.
struct Tpegelzeile {
    double snrein = 0, snraus = 0, frqein = 0, frqaus = 0;
};

// The line of second `sekunde` in a level screen's text; false when there is none.
bool pegelzeile(const std::string& text, int sekunde, Tpegelzeile& z)
{
    char kopf[16];
    std::snprintf(kopf, sizeof kopf, "%7d ", sekunde);
    std::size_t p = 0;
    while ((p = text.find(kopf, p)) != std::string::npos && p != 0 && text[p - 1] != '\n') ++p;
    if (p == std::string::npos) return false;
    long long t = 0;
    double pegelein = 0, pegelaus = 0;
    return std::sscanf(text.c_str() + p, "%lld %lf %lf %lf %lf %lf %lf", &t, &z.snrein, &z.snraus, &pegelein, &pegelaus,
                       &z.frqein, &z.frqaus) == 7;
}

// A tone of 1234 Hz 17 dB over white noise (tone power to noise power), ten seconds.
std::vector<std::int16_t> tonimrauschen()
{
    std::mt19937 zufall(33);
    std::normal_distribution<double> rauschen(0.0, 800.0);
    const double amplitude = 800.0 * std::sqrt(2.0 * std::pow(10.0, 1.7));
    std::vector<std::int16_t> s(10 * samplerate);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(std::lrint(amplitude * std::sin(2 * M_PI * 1234.0 * i / samplerate) + rauschen(zufall)));
    return s;
}

} // namespace

// The level lines of a tone over noise through --input give the figures the file tool's report
// gives for the same file: the spectra behind them are made, not left empty. Played through the
// disk driver, so no sound server is needed.
TEST_F(Ohnefenster, LevelLinesOfAToneOverNoiseAgreeWithTheFileToolsReport)
{
    std::string fehler;
    ASSERT_TRUE(soundfilewrite((dir / "ton.wav").string(), tonimrauschen(), samplerate, fehler)) << fehler;
    std::string bericht;
    ASSERT_EQ(laufen({OHRWALD_PROCESS_TOOL, "ton.wav", "aus.wav", "--report", "--quiet"}, dir, &bericht), 0) << bericht;

    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "wiedergabe.raw").c_str(), 1);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(OHRWALD_PROGRAM, OHRWALD_PROGRAM, "--headless", "--input", "ton.wav", static_cast<char*>(nullptr));
        _exit(127);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    std::string text;
    const auto ende = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < ende && text.find("\n      8 ") == std::string::npos) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char b[512];
        const ssize_t n = read(master, b, sizeof b);
        if (n <= 0) break;
        text.append(b, static_cast<std::size_t>(n));
    }
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    std::cout << "file tool:\n" << bericht << "headless:\n" << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(text.find("peak level"), std::string::npos) << "the header in English";
    EXPECT_EQ(text.find("Spitze"), std::string::npos) << "the header in English";

    // Well past the smoothing's start, even where a loaded machine gives fewer ticks a second:
    // both settle on the same figures.
    for (int sekunde : {7, 8}) {
        SCOPED_TRACE(sekunde);
        Tpegelzeile werkzeug, kopflos;
        ASSERT_TRUE(pegelzeile(bericht, sekunde, werkzeug)) << bericht;
        ASSERT_TRUE(pegelzeile(text, sekunde, kopflos)) << text;
        EXPECT_NEAR(kopflos.frqein, 1234.0, binbreitehz) << "the tone is the strongest frequency";
        EXPECT_NEAR(kopflos.frqein, werkzeug.frqein, binbreitehz);
        EXPECT_NEAR(kopflos.frqaus, werkzeug.frqaus, binbreitehz);
        EXPECT_GT(kopflos.snrein, 10.0);
        EXPECT_NEAR(kopflos.snrein, werkzeug.snrein, 1.5);
        EXPECT_NEAR(kopflos.snraus, werkzeug.snraus, 1.5);
    }
}

namespace {

// Waits for the child to end by itself; its exit status, or -1 when it did not end in time.
int endetvonselbst(Tkind& k, std::chrono::seconds frist)
{
    int status = 0;
    const bool geendet = warten([&] { return waitpid(k.pid, &status, WNOHANG) == k.pid; }, frist);
    if (!geendet) return -1;
    k.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

// The input being played is never the recording's file: the recording takes the next number.
// A pipe as input is refused at once, never waited for in open() deaf to every signal.
TEST_F(Ohnefenster, TheRecordingNeverReplacesTheInputAndAPipeIsNoInput)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    std::string fehler;
    ASSERT_TRUE(soundfilewrite((dir / "mein.wav").string(), demosignal(), samplerate, fehler)) << fehler;
    const std::string vorher = Tkind::lesen(dir / "mein.wav");
    Tkind& k = programm({"--headless", "--input", "mein.wav", "--record", "mein.wav"});
    ASSERT_TRUE(waechst(dir / "mein-2.wav")) << k.stderrinhalt();
    kill(k.pid, SIGTERM);
    EXPECT_EQ(k.warten(), 0) << k.stderrinhalt();
    EXPECT_NE(k.stderrinhalt().find("recording to 'mein-2.wav'"), std::string::npos) << k.stderrinhalt();
    EXPECT_TRUE(Tkind::lesen(dir / "mein.wav") == vorher) << "the input was changed";

    ASSERT_EQ(::mkfifo((dir / "rohr.wav").c_str(), 0644), 0);
    Tkind& p = programm({"--headless", "--input", "rohr.wav"}, "rohr");
    EXPECT_EQ(endetvonselbst(p, 60s), 1) << "waited for the pipe";
    EXPECT_NE(p.stderrinhalt().find("is a pipe"), std::string::npos) << p.stderrinhalt();
    Tkind& q = programm({"--headless", "--demo", "--record", "rohr.wav"}, "rohrziel");
    ASSERT_TRUE(waechst(dir / "rohr-2.wav")) << q.stderrinhalt();
    kill(q.pid, SIGTERM);
    EXPECT_EQ(q.warten(), 0) << q.stderrinhalt();
    EXPECT_TRUE(fs::is_fifo(dir / "rohr.wav"));
}

// A second start on a settings folder in use runs, says so and saves nothing; the file tool's
// save is refused with the first one's name while it runs. The first one saves at its end.
TEST_F(Ohnefenster, ASecondStartOnTheSameFolderRunsButSavesNothing)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    Tkind& erste = programm({"--headless", "--demo", "--config-dir", "cfg"}, "erste");
    ASSERT_TRUE(warten([&] { return Tkind::lesen(dir / "cfg/ohrwald.lock").find(" ohrwald") != std::string::npos; }, 60s));
    const std::string wer = "settings in use by ohrwald (pid " + std::to_string(erste.pid) + ")";
    Tkind& zweite = programm({"--headless", "--demo", "--config-dir", "cfg"}, "zweite");
    ASSERT_TRUE(warten([&] { return zweite.stderrinhalt().find(wer) != std::string::npos; }, 60s)) << zweite.stderrinhalt();
    EXPECT_NE(zweite.stderrinhalt().find("this run will not save the settings"), std::string::npos);
    std::string meldung;
    EXPECT_EQ(laufen({OHRWALD_PROCESS_TOOL, "--config-dir", "cfg", "--set", "tpgrenzfrq=1500", "--write-config"}, dir,
                     &meldung), 1);
    EXPECT_NE(meldung.find(wer), std::string::npos) << meldung;
    kill(zweite.pid, SIGTERM);
    EXPECT_EQ(zweite.warten(), 0) << zweite.stderrinhalt();
    EXPECT_FALSE(fs::exists(dir / "cfg/config.dat")) << "the second one saved";
    kill(erste.pid, SIGTERM);
    EXPECT_EQ(erste.warten(), 0) << erste.stderrinhalt();
    EXPECT_TRUE(fs::exists(dir / "cfg/config.dat"));
}

// --- the program as the sound server's device "Ohrwald" ------------------------------------

namespace {

// Sinks named "ohrwald" on the server now.
int ohrwaldsenken(const fs::path& dir)
{
    std::string aus;
    laufen({"pactl", "list", "short", "sinks"}, dir, &aus);
    std::istringstream zeilen(aus);
    std::string zeile;
    int n = 0;
    while (std::getline(zeilen, zeile)) {
        const auto a = zeile.find('\t');
        if (a == std::string::npos) continue;
        const auto b = zeile.find('\t', a + 1);
        if (zeile.substr(a + 1, b - a - 1) == "ohrwald") ++n;
    }
    return n;
}

// Whether the stream into the sink "ohrwald" plays.
bool zweitstrom(const fs::path& dir)
{
    std::string aus;
    laufen({"pactl", "list", "sink-inputs"}, dir, &aus);
    return aus.find("\"Filtered output for other programs\"") != std::string::npos;
}

} // namespace

// With the setting on: one sink "ohrwald"; the tone pair arrives low-passed on its monitor and
// on the speaker alike; after SIGTERM the sink is gone.
TEST_F(Ohnefenster, TheVirtualDeviceCarriesTheFilteredToneBesideTheSpeaker)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    ASSERT_EQ(ohrwaldsenken(dir), 0) << "an earlier run left its sink";
    tiefpasseinstellen({"virtuellesgeraet=1"});
    const Tmodul rig("module-null-sink sink_name=ohrwald_rig sink_properties=device.description=Rig");
    ASSERT_FALSE(rig.index.empty());
    Tkind& k = programm({"--headless", "--capture", "monitor of rig"});
    ASSERT_TRUE(warten([&] { return ohrwaldsenken(dir) == 1 && zweitstrom(dir); }, 60s)) << k.stderrinhalt();
    std::string monitor;
    laufen({"pactl", "list", "sources"}, dir, &monitor);
    EXPECT_NE(monitor.find("Monitor of Ohrwald"), std::string::npos) << monitor;
    double db500 = 0, db3000 = 0, lautsprecher500 = 0, lautsprecher3000 = 0;
    tondurch("ohrwald.monitor", "ohrwald_out.monitor", db500, db3000, lautsprecher500, &lautsprecher3000);
    ASSERT_FALSE(HasFatalFailure());
    std::cout << "speaker: 500 Hz " << lautsprecher500 << " dB, 3000 Hz " << lautsprecher3000 << " dB\n";
    EXPECT_NEAR(db500, 0.0, 1.5) << "on ohrwald.monitor";
    EXPECT_LT(db3000, -40.0) << "on ohrwald.monitor";
    EXPECT_NEAR(lautsprecher500, 0.0, 1.5) << "on the speaker";
    EXPECT_LT(lautsprecher3000, -40.0) << "on the speaker";
    EXPECT_EQ(ohrwaldsenken(dir), 1);
    kill(k.pid, SIGTERM);
    EXPECT_EQ(k.warten(), 0) << k.stderrinhalt();
    EXPECT_EQ(ohrwaldsenken(dir), 0) << "the sink outlived the program";
    EXPECT_NE(toml().find("virtuellesgeraet = true"), std::string::npos) << toml();
}

// kill -9 leaves the sink behind; the next start takes it over instead of adding a second one,
// and takes it away at its end. SIGINT ends like SIGTERM.
TEST_F(Ohnefenster, AfterAHardKillTheNextRunTakesTheVirtualDeviceOver)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    ASSERT_EQ(ohrwaldsenken(dir), 0) << "an earlier run left its sink";
    Tkind& erst = programm({"--headless", "--demo", "--virtual-device"}, "erst");
    ASSERT_TRUE(warten([&] { return ohrwaldsenken(dir) == 1 && zweitstrom(dir); }, 60s)) << erst.stderrinhalt();
    kill(erst.pid, SIGKILL);
    erst.warten();
    EXPECT_EQ(ohrwaldsenken(dir), 1) << "a hard kill cannot take the sink away";

    Tkind& dann = programm({"--headless", "--demo", "--virtual-device"}, "dann");
    ASSERT_TRUE(warten([&] { return dann.stderrinhalt().find("took over the device 'Ohrwald'") != std::string::npos; }, 60s))
        << dann.stderrinhalt();
    ASSERT_TRUE(warten([&] { return zweitstrom(dir); }, 60s)) << dann.stderrinhalt();
    EXPECT_EQ(ohrwaldsenken(dir), 1);
    kill(dann.pid, SIGINT);
    EXPECT_EQ(dann.warten(), 0) << dann.stderrinhalt();
    EXPECT_EQ(ohrwaldsenken(dir), 0) << "the sink taken over outlived the program";
    // For one run only: nothing saved.
    EXPECT_EQ(toml().find("virtuellesgeraet = true"), std::string::npos) << toml();
}

// A sink "ohrwald" the program did not make is neither taken over nor unloaded.
TEST_F(Ohnefenster, AForeignSinkNamedOhrwaldIsLeftAlone)
{
    if (!pulse()) GTEST_SKIP() << "needs the pulse test fixture (run through ctest)";
    const Tmodul fremd("module-null-sink sink_name=ohrwald sink_properties=device.description=Fremd");
    ASSERT_FALSE(fremd.index.empty());
    Tkind& k = programm({"--headless", "--demo", "--virtual-device"});
    ASSERT_TRUE(warten([&] { return k.stderrinhalt().find("Ohrwald did not make it") != std::string::npos; }, 60s))
        << k.stderrinhalt();
    kill(k.pid, SIGTERM);
    EXPECT_EQ(k.warten(), 0) << k.stderrinhalt();
    EXPECT_EQ(ohrwaldsenken(dir), 1) << "the foreign sink was touched";
    std::string module;
    laufen({"pactl", "list", "short", "modules"}, dir, &module);
    EXPECT_NE(module.find(fremd.index + "\tmodule-null-sink"), std::string::npos) << module;
}

// Without a sound server that can load the sink: said on stderr, and the program runs and
// ends as usual.
TEST_F(Ohnefenster, WithoutASoundServerTheVirtualDeviceIsReportedAndTheRestRunsOn)
{
    const char* server = std::getenv("PULSE_SERVER");
    const std::string vorher = server ? server : "";
    setenv("PULSE_SERVER", ("unix:" + (dir / "kein-server").string()).c_str(), 1);
    Tkind& p = programm({"--headless", "--demo", "--virtual-device"});
    if (server) setenv("PULSE_SERVER", vorher.c_str(), 1);
    else unsetenv("PULSE_SERVER");
    ASSERT_TRUE(warten([&] { return p.stderrinhalt().find("no virtual device 'Ohrwald'") != std::string::npos; }, 60s))
        << p.stderrinhalt();
    EXPECT_EQ(kill(p.pid, 0), 0) << "the program ended: " << p.stderrinhalt();
    kill(p.pid, SIGTERM);
    EXPECT_EQ(p.warten(), 0) << p.stderrinhalt();
}
