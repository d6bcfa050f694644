// The live program's command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "oberflaeche/panel/programmoptionen.h"

namespace {

// One command line with the result expected from it. demo, input and mehr are checked only when ok
// is true. A case without mehr expects a default Tprogrammoptionen.
struct Fall {
    std::vector<const char*> args;
    bool ok;
    bool demo;
    std::string input;
    std::string fehler;
    Tprogrammoptionen mehr = {}; // the device, recording and window options expected
};

// Sets the five given fields. Every other field keeps its default, so the virtual-device flag
// stays as a default Tprogrammoptionen has it.
Tprogrammoptionen mehr(bool headless, bool liste, const char* capture, const char* playback, const char* record)
{
    Tprogrammoptionen o;
    o.headless = headless;
    o.listdevices = liste;
    o.capture = capture;
    o.playback = playback;
    o.record = record;
    return o;
}

// Sets headless and virtualdevice and leaves capture, playback, record and listdevices at their
// defaults.
Tprogrammoptionen virtuell(bool headless)
{
    Tprogrammoptionen o;
    o.headless = headless;
    o.virtualdevice = true;
    return o;
}

TEST(Programmoptionen, Table)
{
    const Fall faelle[] = {
        {{}, true, false, "", ""},
        {{"--demo"}, true, true, "", ""},
        {{"--input", "rx.wav"}, true, false, "rx.wav", ""},
        {{"--input=band 40m.flac"}, true, false, "band 40m.flac", ""},
        {{"--input"}, false, false, "", "option --input needs a file name"},
        {{"--input="}, false, false, "", "option --input needs a file name"},
        {{"--input", "a.wav", "--input", "b.wav"}, false, false, "", "option --input given twice"},
        {{"--demo", "--input", "a.wav"}, false, false, "", "--input and --demo exclude each other"},
        {{"--dmeo"}, false, false, "", "unknown argument '--dmeo' (see --help)"},
        {{"rx.wav"}, false, false, "", "unknown argument 'rx.wav' (see --help)"},
        {{"--headless", "--demo", "--record", "a.flac"}, true, true, "", "", mehr(true, false, "", "", "a.flac")},
        {{"--list-devices"}, true, false, "", "", mehr(false, true, "", "", "")},
        {{"--capture", "USB", "--playback=Kopfhörer"}, true, false, "", "", mehr(false, false, "USB", "Kopfhörer", "")},
        {{"--capture"}, false, false, "", "option --capture needs a device name"},
        {{"--playback="}, false, false, "", "option --playback needs a device name"},
        {{"--record", "a.wav", "--record=b.wav"}, false, false, "", "option --record given twice"},
        {{"--recorder", "a.wav"}, false, false, "", "unknown argument '--recorder' (see --help)"},
        {{"--headless=1"}, false, false, "", "unknown argument '--headless=1' (see --help)"},
        {{"--virtual-device"}, true, false, "", "", virtuell(false)},
        {{"--headless", "--demo", "--virtual-device"}, true, true, "", "", virtuell(true)},
        {{"--virtual-device=1"}, false, false, "", "unknown argument '--virtual-device=1' (see --help)"},
    };
    // The parser is given a whole argv, so the program name goes first and the case's arguments
    // follow it.
    for (const auto& f : faelle) {
        std::vector<const char*> argv{"ohrwald"};
        argv.insert(argv.end(), f.args.begin(), f.args.end());
        Tprogrammoptionen o;
        std::string fehler;
        const bool ok = programmoptionenlesen(static_cast<int>(argv.size()), argv.data(), o, fehler);
        // Labels a failure with the case's first argument, or "(none)" for the empty line.
        const std::string zeile = f.args.empty() ? "(none)" : f.args.front();
        EXPECT_EQ(ok, f.ok) << zeile;
        EXPECT_EQ(fehler, f.fehler) << zeile;
        // Fields are compared only after a successful parse, since the cases state nothing about o
        // after an error.
        if (ok) {
            EXPECT_EQ(o.demo, f.demo) << zeile;
            EXPECT_EQ(o.input, f.input) << zeile;
            EXPECT_EQ(o.headless, f.mehr.headless) << zeile;
            EXPECT_EQ(o.listdevices, f.mehr.listdevices) << zeile;
            EXPECT_EQ(o.capture, f.mehr.capture) << zeile;
            EXPECT_EQ(o.playback, f.mehr.playback) << zeile;
            EXPECT_EQ(o.record, f.mehr.record) << zeile;
            EXPECT_EQ(o.virtualdevice, f.mehr.virtualdevice) << zeile;
        }
    }
}

// --rig takes what the settings take, and an address that cannot work ends the start with
// the reason.
TEST(Programmoptionen, RigTakesARigctldAddress)
{
    struct Rigfall {
        std::vector<const char*> args;
        const char *rig, *fehler;
    };
    const Rigfall faelle[] = {
        {{"--rig", "localhost:4532"}, "localhost:4532", ""},
        {{"--rig=shack-pi"}, "shack-pi", ""},
        {{"--headless", "--rig", "[::1]:4533"}, "[::1]:4533", ""},
        {{"--rig"}, "", "option --rig needs a rigctld address HOST:PORT"},
        {{"--rig", "localhost:0"}, "", "--rig: rigctld address 'localhost:0': port '0' is not a number from 1 to 65535"},
        {{"--rig", "::1"}, "", "--rig: rigctld address '::1': an IPv6 address needs brackets, as in [::1]:4532"},
        {{"--rig", ":4532"}, "", "--rig: rigctld address ':4532': no host before the port"},
        {{"--rig", "a", "--rig", "b"}, "", "option --rig given twice"},
    };
    for (const auto& f : faelle) {
        std::vector<const char*> argv{"ohrwald"};
        argv.insert(argv.end(), f.args.begin(), f.args.end());
        Tprogrammoptionen o;
        std::string fehler;
        const bool ok = programmoptionenlesen(static_cast<int>(argv.size()), argv.data(), o, fehler);
        // Labels failures with the last argument. Each case here has at least one.
        SCOPED_TRACE(f.args.back());
        // A case must succeed exactly when its expected error is empty.
        EXPECT_EQ(ok, f.fehler[0] == 0);
        EXPECT_EQ(fehler, f.fehler);
        if (ok) {
            EXPECT_EQ(o.rig, f.rig);
        }
    }
}

// -h is found even after an unknown argument. After "--", --help is treated as not asking for
// help.
TEST(Programmoptionen, HelpIsFoundBeforeAnythingElse)
{
    const char* mit[] = {"ohrwald", "--bogus", "-h"};
    EXPECT_TRUE(hilfegefragt(3, mit));
    const char* nach[] = {"ohrwald", "--", "--help"};
    EXPECT_FALSE(hilfegefragt(3, nach));
    const char* ohne[] = {"ohrwald", "--demo"};
    EXPECT_FALSE(hilfegefragt(2, ohne));
}

// --headless or --list-devices means no window is wanted. --record alone still wants one.
TEST(Programmoptionen, WithoutAWindowIsFoundBeforeTheToolkitStarts)
{
    const char* kopflos[] = {"ohrwald", "--demo", "--headless"};
    EXPECT_TRUE(ohnefenstergefragt(3, kopflos));
    const char* liste[] = {"ohrwald", "--list-devices"};
    EXPECT_TRUE(ohnefenstergefragt(2, liste));
    const char* fenster[] = {"ohrwald", "--record", "x.flac"};
    EXPECT_FALSE(ohnefenstergefragt(3, fenster));
}

} // namespace

namespace {

// Sets the environment for one case and puts it back afterwards.
class Umgebung {
public:
    // Saves the four display variables, unsets all of them, then sets only the given ones. Each
    // case therefore starts from its own values and none left over from the caller.
    explicit Umgebung(std::vector<std::pair<const char*, const char*>> werte)
    {
        for (const char* n : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) {
            const char* v = std::getenv(n);
            // std::optional keeps an unset variable apart from one set to an empty string. The
            // "empty DISPLAY" case depends on that difference.
            alt_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(n);
        }
        for (const auto& [n, v] : werte) ::setenv(n, v, 1);
    }
    // Puts each saved variable back, or unsets it if it was unset before.
    ~Umgebung()
    {
        for (const auto& [n, v] : alt_) {
            if (v) ::setenv(n.c_str(), v->c_str(), 1);
            else ::unsetenv(n.c_str());
        }
    }

private:
    // Name and previous value of each variable, in the order they were saved.
    std::vector<std::pair<std::string, std::optional<std::string>>> alt_;
};

// Runs the program with `env` as its whole environment; exit status (128 + signal) and stderr.
std::pair<int, std::string> starten(std::vector<std::string> args, std::vector<std::string> env)
{
    // The program path becomes argv[0]. argv and envp point into the strings of args and env, so
    // neither vector may change after this loop.
    args.insert(args.begin(), OHRWALD_PROGRAM);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The process id in the name keeps test processes that run at the same time from sharing one
    // file.
    std::string errname = "/tmp/ohrwald_anzeige_";
    errname += std::to_string(::getpid());
    errname += ".err";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // stdout is discarded. stderr goes to the file, which is truncated first, so only this run's
    // output is read.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errname.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int status = -1;
    // posix_spawn does not search PATH, so argv[0] must be a usable path. envp is the child's
    // whole environment. If the spawn fails, status stays -1.
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
        int st = 0;
        waitpid(pid, &st, 0);
        // A normal exit gives its code. A signal gives 128 plus its number, so SIGSEGV (11) gives
        // 139.
        status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    posix_spawn_file_actions_destroy(&fa);
    std::stringstream e;
    // Read only after waitpid, when the child has finished writing, and removed afterwards.
    e << std::ifstream(errname).rdbuf();
    std::remove(errname.c_str());
    return {status, e.str()};
}

} // namespace

TEST(Anzeige, FoundOnlyWhereThereIsADesktopOrAPlatformChosenByHand)
{
    // An X display number no server uses.
    std::string leer = ":";
    // A number from 7000 to 7999. With pid 12345 the display is ":7345".
    leer += std::to_string(7000 + ::getpid() % 1000);
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> env;
        std::vector<const char*> args;
        bool da;
    } faelle[] = {
        {"nothing", {}, {}, false},
        {"empty DISPLAY", {{"DISPLAY", ""}}, {}, false},
        {"X display without a server", {{"DISPLAY", leer.c_str()}}, {}, false},
        {"remote X display (ssh -X)", {{"DISPLAY", "localhost:10.0"}}, {}, true},
        {"Wayland name without its socket", {{"WAYLAND_DISPLAY", "wayland-77"}, {"XDG_RUNTIME_DIR", "/nonexistent"}}, {}, false},
        {"Wayland socket by path", {{"WAYLAND_DISPLAY", "/"}}, {}, true},
        {"offscreen platform", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, true},
        {"xcb chosen, no display", {{"QT_QPA_PLATFORM", "xcb"}}, {}, false},
        {"-platform on the command line", {}, {"-platform", "offscreen"}, true},
    };
    // Umgebung lives for one iteration, so each case's environment is undone before the next case.
    for (const auto& f : faelle) {
        Umgebung u(f.env);
        std::vector<const char*> argv{"ohrwald"};
        argv.insert(argv.end(), f.args.begin(), f.args.end());
        // anzeigeda gets the case's arguments too, because a -platform given on the command line
        // counts as a display.
        EXPECT_EQ(anzeigeda(static_cast<int>(argv.size()), argv.data()), f.da) << f.name;
    }
}

TEST(Anzeige, WithoutADesktopTheProgramSaysSoInOneLineAndHelpStillWorks)
{
    std::string leer = "DISPLAY=:";
    leer += std::to_string(7000 + ::getpid() % 1000);
    const struct {
        const char* name;
        std::vector<std::string> args, env;
        int status;
    } faelle[] = {
        {"no display at all", {}, {"PATH=/usr/bin:/bin"}, 1},
        {"a display no server answers", {}, {"PATH=/usr/bin:/bin", leer}, 1},
        {"--demo without a display", {"--demo"}, {"PATH=/usr/bin:/bin"}, 1},
        {"--help", {"--help"}, {"PATH=/usr/bin:/bin"}, 0},
        {"-h", {"-h"}, {"PATH=/usr/bin:/bin", leer}, 0},
    };
    for (const auto& f : faelle) {
        // Each run gets only the environment of its case, with PATH as the single fixed entry.
        const auto [status, err] = starten(f.args, f.env);
        EXPECT_EQ(status, f.status) << f.name << ": " << err;
        // --help and -h must exit 0 with nothing on stderr, even without a display or with a
        // display no server answers.
        if (f.status == 0) {
            EXPECT_EQ(err, "") << f.name;
            continue;
        }
        // A missing display must be reported on exactly one line, and that line must name
        // --headless and ohrwald-process.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << f.name << ": " << err;
        EXPECT_NE(err.find("--headless"), std::string::npos) << err;
        EXPECT_NE(err.find("ohrwald-process"), std::string::npos) << err;
    }
}
