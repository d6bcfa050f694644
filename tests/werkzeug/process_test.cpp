// ohrwald-process run as a user runs it: files in a fresh directory, the program's exit
// status, its stdout and stderr, and what it leaves in the directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <numbers>

#include "testsignal.h"
#include "einstellungen/einstellungssperre.h"
#include "dateien/aufnahmedatei.h"

namespace fs = std::filesystem;
// Passed to posix_spawn as the child's environment, so the tool sees the HOME and XDG_CONFIG_HOME
// that SetUp points into the test's folder.
extern char** environ;

namespace {

// Result of one run: the exit status, 128 plus the signal number if the tool was killed, or -1 if
// it could not be started; out and err hold what it wrote.
struct Lauf {
    int status = -1;
    std::string out, err;
};

class Process : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name make the folder unique per run and per test, so suites
        // running side by side never share one.
        dir = fs::temp_directory_path() / ("ohrwald_proc_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run stopped before TearDown may have left this folder; clearing it means
        // inhalt() sees only this test's files.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The tool falls back to the user's settings folder: keep it inside the test's own.
        ::setenv("HOME", (dir / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "xdg").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string pfad(const std::string& name) const { return (dir / name).string(); }

    // Runs the tool in `dir` with stdout and stderr caught in files.
    Lauf lauf(std::vector<std::string> args) const
    {
        // argv[0] is the program's path; posix_spawn uses it to find the program, and the tool
        // gets it as its own name.
        args.insert(args.begin(), OHRWALD_PROCESS);
        std::vector<char*> argv;
        // The pointers point into the strings of args, which live until lauf returns; the list
        // ends with a null pointer as exec requires.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The capture files lie outside dir, so they never show in inhalt(); lauf runs one child
        // at a time, so one pair of names per process is enough.
        const std::string outname = (fs::temp_directory_path() / ("ohrwald_proc_out_" + std::to_string(::getpid()))).string();
        const std::string errname = outname + ".err";
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child starts in dir, so the tests' relative file names resolve there while the test
        // process keeps its own working folder.
        posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
        // Standard input is /dev/null, so any read from it gets end of file at once instead of
        // waiting.
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, outname.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, errname.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        Lauf l;
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
            int st = 0;
            // Waiting for the child first means both capture files are complete before they are
            // read.
            waitpid(pid, &st, 0);
            // A killed tool reports 128 plus the signal's number, as shells do: SIGKILL (9) gives
            // 137, which matches none of the statuses the tests expect.
            l.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        }
        posix_spawn_file_actions_destroy(&fa);
        std::stringstream o, e;
        o << std::ifstream(outname).rdbuf();
        e << std::ifstream(errname).rdbuf();
        l.out = o.str();
        l.err = e.str();
        // The capture files are removed at once, so the next run starts without them.
        fs::remove(outname);
        fs::remove(errname);
        return l;
    }

    // Runs the tool with its output on a terminal; returns what the terminal showed.
    std::string amterminal(std::vector<std::string> args) const
    {
        args.insert(args.begin(), OHRWALD_PROCESS);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int master = -1;
        // forkpty gives the child a new pseudo-terminal as its standard input, output and error,
        // so the tool sees a terminal as in a user's shell; the parent reads everything it shows
        // from master.
        const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            // The child uses only _exit, because exit would run the test process's exit handlers
            // in the copy; 127 marks a failed change of folder or exec.
            if (::chdir(dir.c_str()) != 0) _exit(127);
            execv(argv[0], argv.data());
            _exit(127);
        }
        std::string gesehen;
        if (pid < 0) return gesehen;
        char buf[4096];
        for (;;) {
            // read blocks until output arrives, so the loop ends only once nothing more can come.
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break; // EIO once the child has gone
            gesehen.append(buf, static_cast<std::size_t>(n));
        }
        ::close(master);
        int st = 0;
        waitpid(pid, &st, 0);
        return gesehen;
    }

    std::vector<std::string> inhalt() const
    {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }

    // A mono 16-bit WAV at 11025 Hz; returns the samples written.
    std::vector<short> sinuswav(const std::string& name, double f, double amp, std::size_t n) const
    {
        const auto v = sinus(f, amp, 11025, n);
        EXPECT_TRUE(schreibe(pfad(name), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 1, v));
        return lies(pfad(name)).samples;
    }

    fs::path dir;
};

double jsonzahl(const std::string& json, const std::string& key)
{
    // The pattern is `"key": value` with exactly one space after the colon, as the tool prints it;
    // key goes into the pattern unchanged, so it must hold no regex special characters.
    const std::regex re("\"" + key + "\": (-?[0-9.e+-]+|null)");
    std::smatch m;
    // A missing key gives NaN, which fails EXPECT_NEAR and EXPECT_EQ and is caught by the isnan
    // checks.
    if (!std::regex_search(json, m, re)) return NAN;
    // null reads as minus infinity, so a figure printed as null still counts as present; "blocks":
    // 11 gives 11.0.
    return m[1] == "null" ? -INFINITY : std::stod(m[1]);
}

} // namespace

TEST_F(Process, RoundTripWithEverythingOffAtUnityGainChangesOnlyBySquelchGain)
{
    // No config.dat here: every filter and the noise and tone reduction start off.
    const auto ein = sinuswav("in.wav", 441.0, 12000.0, 30000);
    // digaus=9 is the output step of unity gain; without it, the start's step 10 doubles the
    // level, as the next test shows.
    const auto l = lauf({"in.wav", "out.wav", "--set", "digaus=9"});
    ASSERT_EQ(l.status, 0) << l.err;
    EXPECT_EQ(l.err, ""); // no progress bar when stderr is not a terminal
    const auto aus = lies(pfad("out.wav"));
    ASSERT_TRUE(aus.ok);
    EXPECT_EQ(aus.info.samplerate, 11025);
    EXPECT_EQ(aus.info.channels, 1);
    EXPECT_EQ(aus.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    ASSERT_EQ(aus.samples.size(), ein.size());
    // Once the squelch is open (within a few ms) the output is the input times one gain,
    // between 1 and the squelch smoothing's gain at 0 Hz (about 1.009), rounded.
    double xy = 0, xx = 0;
    // The first 2000 samples (about 0.18 s) are skipped while the squelch opens.
    const std::size_t von = 2000;
    for (std::size_t i = von; i < ein.size(); ++i) {
        xy += double(ein[i]) * aus.samples[i];
        xx += double(ein[i]) * ein[i];
    }
    // Least-squares gain: g = Σxy/Σxx is the single factor that brings the scaled input closest to
    // the output.
    const double g = xy / xx;
    EXPECT_GE(g, 1.0 - 1e-6);
    EXPECT_LE(g, 1.0095);
    // Every sample may differ from the scaled input by at most one step, which leaves room for
    // rounding to 16 bits and nothing more.
    for (std::size_t i = von; i < ein.size(); ++i) ASSERT_NEAR(aus.samples[i], g * ein[i], 1.0) << i;
    // Only these two files: the tool leaves no temporary file beside its output.
    EXPECT_EQ(inhalt(), (std::vector<std::string>{"in.wav", "out.wav"}));
}

TEST_F(Process, StartsAtTheProgramsStartOutputStepOfDoubleGain)
{
    sinuswav("in.wav", 1000.0, 4000.0, 11025);
    const auto l = lauf({"in.wav", "out.flac", "--stats"});
    ASSERT_EQ(l.status, 0) << l.err;
    // --stats: exactly one JSON object on stdout.
    ASSERT_EQ(std::count(l.out.begin(), l.out.end(), '\n'), 1) << l.out;
    EXPECT_EQ(l.out.front(), '{');
    // The block counts in these tests fit blocks of 1024 samples: 11025 = 10 × 1024 + 785.
    EXPECT_EQ(jsonzahl(l.out, "blocks"), 11); // 11025 samples: ten blocks and a padded one
    EXPECT_NEAR(jsonzahl(l.out, "audio_seconds"), 1.0, 1e-9);
    EXPECT_GT(jsonzahl(l.out, "processing_seconds"), 0.0);
    // The value is above 1 because the second of audio took less than a second to process.
    EXPECT_GT(jsonzahl(l.out, "times_real_time"), 1.0);
    // A peak of 4000 in 32768 is -18.27 dBFS; the RMS of a sine is the peak over √2, 3.01 dB
    // lower, at -21.28 dBFS.
    EXPECT_NEAR(jsonzahl(l.out, "input_peak_dbfs"), 20 * std::log10(4000 / 32768.0), 0.01);
    EXPECT_NEAR(jsonzahl(l.out, "input_rms_dbfs"), 20 * std::log10(4000 / std::sqrt(2) / 32768.0), 0.01);
    // Without a settings file the output step is 10: twice the input, plus the squelch's bit.
    EXPECT_NEAR(jsonzahl(l.out, "output_peak_dbfs") - jsonzahl(l.out, "input_peak_dbfs"), 6.02, 0.1);
    // The figures pegelein and pegelaus must be present, whatever their values.
    EXPECT_FALSE(std::isnan(jsonzahl(l.out, "pegelein")));
    EXPECT_FALSE(std::isnan(jsonzahl(l.out, "pegelaus")));
    const auto aus = lies(pfad("out.flac"));
    ASSERT_TRUE(aus.ok);
    // The output's format follows from its .flac extension.
    EXPECT_EQ(aus.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
    EXPECT_EQ(aus.samples.size(), 11025u);
}

TEST_F(Process, StereoFlacAt44kComesOutMonoAt11025AndBackAtItsOwnRate)
{
    const std::size_t frames = 44100 * 2 + 3;
    // Left at 6000 and right at 2000, in phase at 500 Hz.
    const auto l = sinus(500.0, 6000.0, 44100, frames), r = sinus(500.0, 2000.0, 44100, frames);
    std::vector<double> inter;
    for (std::size_t i = 0; i < frames; ++i) inter.insert(inter.end(), {l[i], r[i]});
    ASSERT_TRUE(schreibe(pfad("in.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, inter));

    auto lf = lauf({"in.flac", "out.wav", "--set", "digaus=9"});
    ASSERT_EQ(lf.status, 0) << lf.err;
    auto aus = lies(pfad("out.wav"));
    ASSERT_TRUE(aus.ok);
    EXPECT_EQ(aus.info.samplerate, 11025);
    EXPECT_EQ(aus.info.channels, 1);
    // 88203 frames / 4 = 22050.75, rounded to 22051 samples at 11025 Hz.
    EXPECT_EQ(aus.samples.size(), static_cast<std::size_t>(std::llround(frames / 4.0)));
    // Mono is the mean of the channels: 4000.
    EXPECT_NEAR(amplitude(aus.samples, 500.0, 11025, 2000, 20000), 4000.0, 40.0);

    // --rate same writes at the input's 44100 Hz with exactly as many frames as the input, mixed
    // to one channel.
    lf = lauf({"in.flac", "back.flac", "--set", "digaus=9", "--rate", "same"});
    ASSERT_EQ(lf.status, 0) << lf.err;
    aus = lies(pfad("back.flac"));
    ASSERT_TRUE(aus.ok);
    EXPECT_EQ(aus.info.samplerate, 44100);
    EXPECT_EQ(aus.info.channels, 1);
    EXPECT_EQ(aus.info.frames, static_cast<sf_count_t>(frames));
    EXPECT_NEAR(amplitude(aus.samples, 500.0, 44100, 8000, 80000), 4000.0, 40.0);
}

TEST_F(Process, DemoNotchesTheDriftingWhistleUnlessToldOtherwise)
{
    // The demo needs no input file; only the output name is given.
    const auto l = lauf({"--demo", "demo.wav", "--stats"});
    ASSERT_EQ(l.status, 0) << l.err;
    const auto aus = lies(pfad("demo.wav"));
    ASSERT_TRUE(aus.ok);
    EXPECT_EQ(aus.info.samplerate, 11025);
    // 220500 samples are 20 s at 11025 Hz, and 216 blocks is 220500 / 1024 = 215.3 rounded up.
    EXPECT_EQ(aus.samples.size(), 220500u);
    EXPECT_EQ(jsonzahl(l.out, "blocks"), 216);
    EXPECT_LT(jsonzahl(l.out, "input_rms_dbfs"), -10.0);
    EXPECT_GT(jsonzahl(l.out, "input_rms_dbfs"), -30.0);
    // The same reception with the demo's filters switched off again by --set.
    const auto r = lauf({"--demo", "roh.wav", "--set", "bf1aktiv=0", "--set", "hpaktiv=0", "--set", "tpaktiv=0",
                         "--set", "dynverstaktiv=0"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto roh = lies(pfad("roh.wav"));
    // The whistle's strongest line near 1500 Hz, in quarter seconds late in the run, after
    // the lock-on has had time to settle.
    const auto whistle = [](const std::vector<short>& s, double t) {
        double best = 0;
        for (double f = 1400; f <= 1600; f += 1)
            best = std::max(best, amplitude(s, f, 11025, std::size_t(t * 11025), std::size_t((t + 0.25) * 11025)));
        return best;
    };
    for (double t : {15.0, 17.0, 19.5}) {
        // Without the filters the whistle must be plainly there, above 1500, so the next check has
        // something to remove.
        EXPECT_GT(whistle(roh.samples, t), 1500.0) << t;
        // With the filters it must be more than 20 dB lower, a tenth of the amplitude, at each of
        // the three times.
        EXPECT_LT(whistle(aus.samples, t), whistle(roh.samples, t) / 10) << t;
    }
}

// Without --stats, --report or --passband the meters are left out; the sound must not change.
TEST_F(Process, TheLevelFiguresLeaveTheSoundAsItIs)
{
    // Every switch named here is on, so one comparison covers all of these stages together.
    const std::vector<std::string> alles = {"--set", "hpaktiv=1", "--set", "tpaktiv=1", "--set", "bf1aktiv=1",
                                            "--set", "bf1einrasten=1", "--set", "tonaktiv=1", "--set",
                                            "dynverstaktiv=1", "--set", "dynvauto=1", "--set", "agc=1"};
    auto mit = std::vector<std::string>{"--demo", "mit.wav", "--stats"};
    auto ohne = std::vector<std::string>{"--demo", "ohne.wav"};
    mit.insert(mit.end(), alles.begin(), alles.end());
    ohne.insert(ohne.end(), alles.begin(), alles.end());
    const auto a = lauf(mit);
    const auto b = lauf(ohne);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const auto x = lies(pfad("mit.wav"));
    const auto y = lies(pfad("ohne.wav"));
    ASSERT_TRUE(x.ok && y.ok);
    EXPECT_EQ(x.samples.size(), 220500u);
    // EXPECT_TRUE on the comparison reports a difference without printing 220500 samples of each
    // file.
    EXPECT_TRUE(x.samples == y.samples);
}

TEST_F(Process, BadInputGivesOneLineErrorStatusAndNoOutput)
{
    // The same three files serve every case, and each case must leave exactly these three behind.
    sinuswav("in.wav", 440.0, 1000.0, 2000);
    std::ofstream(pfad("text.wav")) << "not a sound file\n";
    std::ofstream(pfad("plain")) << "x";
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"missing.wav", "out.wav"}, 1, "'missing.wav'"},
        {{"text.wav", "out.wav"}, 1, "'text.wav'"},
        {{"in.wav", "nodir/out.wav"}, 1, "'nodir/out.wav'"},
        {{"in.wav", "plain/out.wav"}, 1, "'plain/out.wav'"},
        {{"in.wav", "out.wav", "--set", "nosuchsetting=1"}, 2, "'nosuchsetting'"},
        {{"in.wav", "out.wav", "--set", "tpgrenzfrq=abc"}, 2, "'abc'"},
        {{"in.wav", "out.wav", "--set", "tpgrenzfrq="}, 2, "tpgrenzfrq"},
        {{"in.wav", "out.wav", "--set", "tpaktiv=1x"}, 2, "'1x'"},
        {{"in.wav", "out.xyz"}, 2, "'out.xyz'"},
        {{"in.wav", "out.wav", "--memory", "9"}, 2, "--memory"},
        {{"in.wav", "out.wav", "--config", "nosuch.dat"}, 1, "'nosuch.dat'"},
        {{"in.wav", "out.wav", "--passband-csv", "nodir/c.csv", "--passband"}, 1, "'nodir/c.csv'"},
        {{"in.wav", "--bogus", "out.wav"}, 2, "'--bogus'"},
        {{"in.wav"}, 2, "missing"},
    };
    // In these cases, trouble with a file read or written gives status 1, while bad arguments and
    // setting values give 2, and so does the unknown output extension .xyz.
    for (const auto& c : cases) {
        const auto l = lauf(c.args);
        std::string was;
        for (const auto& a : c.args) was += a + " ";
        EXPECT_EQ(l.status, c.status) << was << ": " << l.err;
        EXPECT_NE(l.err.find(c.says), std::string::npos) << was << ": " << l.err;
        // Each failure gives exactly one line on stderr.
        EXPECT_EQ(std::count(l.err.begin(), l.err.end(), '\n'), 1) << l.err;
        // rfind at position 0 tests only whether the message starts with the tool's name and a
        // colon.
        EXPECT_EQ(l.err.rfind("ohrwald-process: ", 0), 0u) << l.err;
        // A refused run leaves neither output nor temporary file.
        EXPECT_EQ(inhalt(), (std::vector<std::string>{"in.wav", "plain", "text.wav"})) << was;
    }
}

TEST_F(Process, HelpAndUsage)
{
    // --help prints usage on stdout and exits 0; with no arguments at all, usage goes to stderr
    // with status 2.
    auto l = lauf({"--help"});
    EXPECT_EQ(l.status, 0);
    EXPECT_NE(l.out.find("usage: ohrwald-process"), std::string::npos);
    EXPECT_NE(l.out.find("--demo"), std::string::npos);
    l = lauf({});
    EXPECT_EQ(l.status, 2);
    EXPECT_NE(l.err.find("usage"), std::string::npos);
}

TEST_F(Process, ReportPrintsTheLevelScreenOncePerSecondOfAudio)
{
    // A sine on bin 93 (1001.3 Hz) of amplitude 8000: effective level -15.3 dBFS in and out.
    sinuswav("in.wav", 93 * 11025.0 / 1024, 8000.0, 11025 * 4 + 500);
    const auto l = lauf({"in.wav", "out.wav", "--report", "--set", "levelmodus=1"});
    ASSERT_EQ(l.status, 0) << l.err;
    // The level screen's header line is printed in English; its German word must not appear.
    EXPECT_NE(l.out.find("# level screen: S/N in dB, RMS level, dBFS,"), std::string::npos) << l.out;
    EXPECT_EQ(l.out.find("Effektiv"), std::string::npos) << "the header is English" << l.out;
    std::istringstream s(l.out);
    std::string zeile;
    std::vector<std::vector<double>> zeilen;
    while (std::getline(s, zeile)) {
        // Skips empty lines, comment lines beginning with '#', and the column heading that
        // contains time_s.
        if (zeile.empty() || zeile[0] == '#' || zeile.find("time_s") != std::string::npos) continue;
        std::istringstream z(zeile);
        std::vector<double> w;
        double v;
        while (z >> v) w.push_back(v);
        ASSERT_EQ(w.size(), 7u) << zeile;
        zeilen.push_back(w);
    }
    // 44600 samples are four seconds and a little more: four lines.
    ASSERT_EQ(zeilen.size(), 4u) << l.out;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const auto& w = zeilen[i];
        EXPECT_EQ(w[0], double(i + 1));
        // Columns six and seven show the tone's frequency, 93 × 11025 / 1024 = 1001.29 Hz, to
        // within 0.05 Hz.
        EXPECT_NEAR(w[5], 1001.3, 0.05) << zeile;
        EXPECT_NEAR(w[6], 1001.3, 0.05) << zeile;
        if (i == 3) break; // the last line comes after the block padded with zeros
        // The RMS level in and out: 8000 / √2 / 32768 = 0.1726, which is -15.26 dBFS.
        EXPECT_NEAR(w[3], 20 * std::log10(8000 / std::sqrt(2.0) / 32768.0), 0.06) << zeile;
        EXPECT_NEAR(w[4], 20 * std::log10(8000 / std::sqrt(2.0) / 32768.0), 0.06) << zeile;
        // The second column, S/N, must be above 10 dB.
        EXPECT_GT(w[1], 10.0) << zeile; // one line over an empty floor
    }
    // The S/N figure climbs tick by tick towards its target.
    EXPECT_GT(zeilen[3][1], zeilen[0][1]);
}

TEST_F(Process, PassbandMeasuresTheReceiversNoiseAndWritesTheCurve)
{
    // Receiver noise through 500 .. 2000 Hz edges; the half-amplitude points of the averaged
    // curve lie near the edges' -6 dB points, about 440 and 2250 Hz.
    const auto rauschen = bandrauschen(500.0, 2000.0, 3000.0, 11025 * 16, 42);
    ASSERT_TRUE(schreibe(pfad("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 1, rauschen));
    // --passband-csv alone also switches the passband measurement on.
    const auto l = lauf({"in.wav", "out.wav", "--passband-csv", "curve.csv"});
    ASSERT_EQ(l.status, 0) << l.err;
    std::smatch m;
    // The summary line holds the lower and upper edges with their bins, the peak bin, the norm and
    // the tick count, here the full 100.
    ASSERT_TRUE(std::regex_search(l.out, m, std::regex(R"(lower ([0-9.]+) Hz \(bin (\d+)\), upper ([0-9.]+) Hz \(bin (\d+)\), peak bin (\d+) \([0-9.]+ Hz\), norm ([0-9.e+-]+), 100 ticks)")))
        << l.out;
    const double unten = std::stod(m[1]), oben = std::stod(m[3]), norm = std::stod(m[6]);
    const int untenbin = std::stoi(m[2]), obenbin = std::stoi(m[4]), spitze = std::stoi(m[5]);
    // Each reported edge is its bin's frequency, bin × 11025 / 1024, which is 10.77 Hz per bin.
    EXPECT_NEAR(unten, untenbin * 11025.0 / 1024, 0.06);
    EXPECT_NEAR(oben, obenbin * 11025.0 / 1024, 0.06);
    EXPECT_GT(unten, 350.0);
    EXPECT_LT(unten, 560.0);
    EXPECT_GT(oben, 1950.0);
    EXPECT_LT(oben, 2500.0);
    // The peak lies strictly between the two edge bins.
    EXPECT_GT(spitze, untenbin);
    EXPECT_LT(spitze, obenbin);

    std::ifstream csv(pfad("curve.csv"));
    std::string zeile;
    std::getline(csv, zeile);
    EXPECT_EQ(zeile, "bin,hz,zfkurve,kurve");
    std::vector<double> kurve, normiert;
    while (std::getline(csv, zeile)) {
        int bin = 0;
        double hz = 0, k = 0, n = 0;
        ASSERT_EQ(std::sscanf(zeile.c_str(), "%d,%lf,%lf,%lf", &bin, &hz, &k, &n), 4) << zeile;
        // Rows come in order from bin 0, none missing, and each row's Hz is bin × 11025 / 1024.
        ASSERT_EQ(bin, static_cast<int>(kurve.size()));
        EXPECT_NEAR(hz, bin * 11025.0 / 1024, 1e-3);
        kurve.push_back(k);
        normiert.push_back(n);
    }
    // 512 rows: bins 0 to 511 of a 1024-point spectrum.
    ASSERT_EQ(kurve.size(), 512u);
    // The peak is 32000 once normalised, and norm is 32000 over the curve's peak.
    EXPECT_EQ(normiert[static_cast<std::size_t>(spitze)], 32000);
    EXPECT_NEAR(norm, 32000.0 / kurve[static_cast<std::size_t>(spitze)], 1e-6 * norm);
    // The cut-off bins are the first ones below half the peak.
    EXPECT_LT(kurve[static_cast<std::size_t>(obenbin)], 0.5 * kurve[static_cast<std::size_t>(spitze)]);
    EXPECT_GE(kurve[static_cast<std::size_t>(obenbin - 1)], 0.5 * kurve[static_cast<std::size_t>(spitze)]);
    // Likewise downwards: the lower edge lies under half, and the bin after it at or above.
    EXPECT_LT(kurve[static_cast<std::size_t>(untenbin)], 0.5 * kurve[static_cast<std::size_t>(spitze)]);
    EXPECT_GE(kurve[static_cast<std::size_t>(untenbin + 1)], 0.5 * kurve[static_cast<std::size_t>(spitze)]);
    EXPECT_EQ(inhalt(), (std::vector<std::string>{"curve.csv", "in.wav", "out.wav"}));
}

TEST_F(Process, PassbandOnAShortRecordingSaysHowManyTicksItHad)
{
    // 3 s: 33 blocks, the last one padded, ending at 3.065 s: 20 ticks of 150 ms.
    sinuswav("in.wav", 1000.0, 3000.0, 11025 * 3);
    const auto l = lauf({"in.wav", "out.wav", "--passband"});
    ASSERT_EQ(l.status, 0) << l.err;
    // Twenty ticks, fewer than the 100 wanted, are warned about on stderr, and the result line
    // still reports them.
    EXPECT_NE(l.err.find("only 20 of 100"), std::string::npos) << l.err;
    // A 1000 Hz tone falls in bin 1000 / 10.77 = 92.9, so the peak is bin 93.
    EXPECT_NE(l.out.find("peak bin 93"), std::string::npos) << l.out;
    EXPECT_NE(l.out.find("20 ticks"), std::string::npos) << l.out;
}

namespace {
// A settings file written byte by byte: memory 2 holds the low-pass on at 1000 Hz, the output
// slider stands at position 1 (unity gain); everything else is zero.
std::string einstellungsdatei()
{
    // 19644 zero bytes, apart from those set below.
    std::string b(19644, '\0');
    // Writes v at byte `at`, lowest byte first.
    const auto i32 = [&](std::size_t at, std::int32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    // Memory 2 starts at 8 + 2 × 72 = 152: an 8-byte head, then 72 bytes per memory, counting from
    // 0.
    const std::size_t speicher2 = 8 + 2 * 72;
    i32(speicher2 + 20, 1000); // tpgrenz
    b[speicher2 + 38] = 1;     // tpein
    // The name is a length byte followed by its characters.
    b[speicher2] = 3;          // name "Tp1"
    b[speicher2 + 1] = 'T'; b[speicher2 + 2] = 'p'; b[speicher2 + 3] = '1';
    i32(556, 1);               // digaus slider position 1: output step 9
    return b;
}

// A fourth-order Butterworth low-pass at fc through the bilinear transform, at f.
double butterworth(double f, double fc, int ordnung)
{
    // r is the ratio of the prewarped frequencies tan(πf/fs), the bilinear transform's frequency
    // mapping at fs = 11025.
    const double r = std::tan(std::numbers::pi * f / 11025) / std::tan(std::numbers::pi * fc / 11025);
    // |H| = 1/√(1 + r^(2n)) for order n; at 3000 Hz with fc 1000 and order 4, r ≈ 3.92 and |H| ≈
    // 0.0042, about 34 of 8000.
    return 1.0 / std::sqrt(1.0 + std::pow(r, 2 * ordnung));
}
} // namespace

TEST_F(Process, MemoryAndSetChangeTheOutputAsThePanelAndDialogWould)
{
    // 500 Hz and 3000 Hz at 8000 each; amplitudes measured after the first half second.
    const auto a = sinus(500.0, 8000.0, 11025, 11025 * 2), b = sinus(3000.0, 8000.0, 11025, 11025 * 2);
    std::vector<double> summe(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) summe[i] = a[i] + b[i];
    ASSERT_TRUE(schreibe(pfad("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 1, summe));
    // Binary mode writes the zero bytes and length bytes unchanged.
    std::ofstream(pfad("mine.dat"), std::ios::binary) << einstellungsdatei();
    const auto messen = [&](const std::string& name) {
        const auto s = lies(pfad(name)).samples;
        // Both amplitudes are taken over the second half of the file, from sample 5513 on.
        return std::pair{amplitude(s, 500.0, 11025, 5513, s.size()), amplitude(s, 3000.0, 11025, 5513, s.size())};
    };
    const double squelch = 1.009;
    // In these cases the order slider's value n gives order 2n (2 gives 4, 1 gives 2), and
    // digaus=8 halves the level of step 9.
    const struct {
        std::vector<std::string> args;
        double tief, hoch; // expected amplitudes at 500 and 3000 Hz
    } cases[] = {
        // The file's start: memory 0 is all zero, every filter off, unity gain.
        {{"--config", "mine.dat"}, 8000 * squelch, 8000 * squelch},
        // Memory 2: low-pass at 1000 Hz with the order slider at its design value 2 (order 4).
        {{"--config", "mine.dat", "--memory", "2"}, 8000 * squelch * butterworth(500, 1000, 4),
         8000 * squelch * butterworth(3000, 1000, 4)},
        // --set goes on top of the recalled memory.
        {{"--config", "mine.dat", "--memory", "2", "--set", "tpordnung=1"}, 8000 * squelch * butterworth(500, 1000, 2),
         8000 * squelch * butterworth(3000, 1000, 2)},
        {{"--config", "mine.dat", "--memory", "2", "--set", "tpaktiv=0"}, 8000 * squelch, 8000 * squelch},
        {{"--config", "mine.dat", "--memory", "2", "--set", "digaus=8"}, 4000 * squelch * butterworth(500, 1000, 4),
         4000 * squelch * butterworth(3000, 1000, 4)},
        // The same by --set alone, without a file: the start's output step 10 made 9 again.
        {{"--set", "tpaktiv=1", "--set=tpgrenzfrq=1000", "--set", "digaus=9"}, 8000 * squelch * butterworth(500, 1000, 4),
         8000 * squelch * butterworth(3000, 1000, 4)},
    };
    int nr = 0;
    for (const auto& c : cases) {
        auto args = c.args;
        const std::string out = "out" + std::to_string(nr++) + ".wav";
        // The input and a numbered output go in front, so every case writes its own file.
        args.insert(args.begin(), {"in.wav", out});
        const auto l = lauf(args);
        ASSERT_EQ(l.status, 0) << l.err;
        // Nothing on stderr: no note and no progress bar.
        EXPECT_EQ(l.err, "");
        const auto [tief, hoch] = messen(out);
        // The allowance of 1 % plus 1.5 covers rounding at the small high-tone amplitude, about 34
        // behind the order-4 low-pass.
        EXPECT_NEAR(tief, c.tief, 0.01 * c.tief + 1.5) << out;
        EXPECT_NEAR(hoch, c.hoch, 0.01 * c.hoch + 1.5) << out;
    }
    // "config.dat" in the current directory is the default settings file.
    fs::copy_file(pfad("mine.dat"), pfad("config.dat"));
    const auto l = lauf({"in.wav", "default.wav", "--memory", "2"});
    ASSERT_EQ(l.status, 0) << l.err;
    EXPECT_NEAR(messen("default.wav").second, 8000 * squelch * butterworth(3000, 1000, 4), 1.5);
    // The tool never writes the settings file back.
    std::stringstream danach;
    danach << std::ifstream(pfad("config.dat"), std::ios::binary).rdbuf();
    // Compared byte for byte with a fresh einstellungsdatei().
    EXPECT_EQ(danach.str(), einstellungsdatei());
}

// The settings folder's rule: --config-dir, else ./ with a config.dat, else XDG_CONFIG_HOME.
TEST_F(Process, FindsTheSettingsWhereTheProgramKeepsThem)
{
    // Lists the settings with the given arguments and returns digaus's printed value, or "?" if
    // that line is missing.
    const auto digaus = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "--list-settings");
        const auto l = lauf(args);
        EXPECT_EQ(l.status, 0) << l.err;
        std::smatch m;
        return std::regex_search(l.out, m, std::regex("digaus +(-?[0-9.]+)")) ? m[1].str() : std::string("?");
    };
    // einstellungsdatei() sets the output step to 9; a record of zeros has it at 10.
    const auto ablegen = [&](const fs::path& ordner) {
        fs::create_directories(ordner);
        std::ofstream(ordner / "config.dat", std::ios::binary) << einstellungsdatei();
    };
    // The user's folder is "ohrwald" inside XDG_CONFIG_HOME, which SetUp set to dir/xdg.
    ablegen(dir / "xdg" / "ohrwald");
    EXPECT_EQ(digaus({}), "9");
    // A config.dat here wins over the user's folder.
    std::ofstream(pfad("config.dat"), std::ios::binary) << std::string(19644, '\0');
    EXPECT_EQ(digaus({}), "10");
    // --config-dir wins over both.
    ablegen(dir / "eigen");
    EXPECT_EQ(digaus({"--config-dir", pfad("eigen")}), "9");
    // The tool only reads: nothing appears in the user's folder.
    EXPECT_FALSE(fs::exists(dir / "home"));
}

TEST_F(Process, ListSettingsShowsTheValuesAfterMemoryAndSetWithClampingNoted)
{
    std::ofstream(pfad("mine.dat"), std::ios::binary) << einstellungsdatei();
    // hpgrenzfrq=5000 lies outside its range; bf2breite=0.07 lies inside.
    const auto l = lauf({"--list-settings", "--config", "mine.dat", "--memory", "2", "--set", "hpgrenzfrq=5000",
                         "--set", "bf2breite=0.07"});
    ASSERT_EQ(l.status, 0) << l.err;
    const auto wert = [&](const std::string& name) {
        std::istringstream s(l.out);
        std::string zeile;
        while (std::getline(s, zeile)) {
            std::istringstream z(zeile);
            std::string n, v;
            z >> n >> v;
            if (n == name) return v;
        }
        return std::string("missing");
    };
    EXPECT_EQ(wert("tpaktiv"), "1");
    EXPECT_EQ(wert("tpgrenzfrq"), "1000");
    // The 5000 came out as 1000, and stderr names both the setting as given and 1000.
    EXPECT_EQ(wert("hpgrenzfrq"), "1000");
    EXPECT_EQ(wert("bf2breite"), "0.07");
    EXPECT_EQ(wert("digaus"), "9");
    EXPECT_EQ(wert("tpordnung"), "2");
    // These names must appear in the list, whatever their values.
    for (const char* name : {"hpgrenzfrq", "tpordnung", "hptpcharakter", "bf1breite", "bf2einrasten", "dynvauto",
                             "rauschpegel", "sperrpegel", "tonaktiv", "tonfrequenz", "fftglaettung", "levelmodus"})
        EXPECT_NE(wert(name), "missing") << name;
    EXPECT_NE(l.err.find("hpgrenzfrq=5000"), std::string::npos) << l.err;
    EXPECT_NE(l.err.find("1000"), std::string::npos) << l.err;
}

TEST_F(Process, SettingsFileBesideTheRecordOrNamedWithSettings)
{
    // Returns the second word of the line whose first word is name, or "missing".
    const auto wert = [](const std::string& out, const std::string& name) {
        std::istringstream s(out);
        std::string zeile;
        while (std::getline(s, zeile)) {
            std::istringstream z(zeile);
            std::string n, v;
            z >> n >> v;
            if (n == name) return v;
        }
        return std::string("missing");
    };
    fs::create_directories(dir / "ablage");
    // A settings file beside the record named by --config is read along with it.
    std::ofstream(pfad("ablage/ohrwald.toml")) << "[tonreduktion]\ntonaktiv = true\ntonfrequenz = 1000\n"
                                                  "[rauschsperre]\nsperrpegel = -20\n";
    // The record is all zeros, so the values listed come from the TOML file.
    std::ofstream(pfad("ablage/config.dat"), std::ios::binary) << std::string(19644, '\0');
    std::ofstream(pfad("anders.toml")) << "[tonreduktion]\ntonfrequenz = 9000\n";

    auto l = lauf({"--list-settings", "--config", "ablage/config.dat"});
    ASSERT_EQ(l.status, 0) << l.err;
    EXPECT_EQ(l.err, "");
    EXPECT_EQ(wert(l.out, "tonaktiv"), "1");
    EXPECT_EQ(wert(l.out, "tonfrequenz"), "1000");
    EXPECT_EQ(wert(l.out, "sperrpegel"), "-20");

    // Another file, out of range: clamped with a note naming it.
    l = lauf({"--list-settings", "--config", "ablage/config.dat", "--settings", "anders.toml"});
    ASSERT_EQ(l.status, 0) << l.err;
    // 9000 is held to 4000, the top of 1..4000, and tonaktiv is 0 because the named file is read
    // instead of the one beside the record.
    EXPECT_EQ(wert(l.out, "tonfrequenz"), "4000");
    EXPECT_EQ(wert(l.out, "tonaktiv"), "0");
    EXPECT_NE(l.err.find("anders.toml"), std::string::npos) << l.err;
    EXPECT_NE(l.err.find("outside 1..4000"), std::string::npos) << l.err;

    // --set reaches them with the same range rules.
    l = lauf({"--list-settings", "--set", "sperrpegel=-5", "--set", "tonaktiv=1"});
    ASSERT_EQ(l.status, 0) << l.err;
    // -5 lies above -50..-10 dB and is held to -10.
    EXPECT_EQ(wert(l.out, "sperrpegel"), "-10");
    EXPECT_EQ(wert(l.out, "tonaktiv"), "1");
    EXPECT_NE(l.err.find("sperrpegel=-5 is outside -50..-10 dB"), std::string::npos) << l.err;

    // Texts and words: devices and the recording.
    l = lauf({"--list-settings", "--set", "eingangsgeraet=USB", "--set", "aufnahmeformat=WAV", "--set", "aufnahmequelle=2"});
    ASSERT_EQ(l.status, 0) << l.err;
    EXPECT_EQ(wert(l.out, "eingangsgeraet"), "USB");
    // Words are shown in lower case, and aufnahmequelle=2 is listed as the word "beide".
    EXPECT_EQ(wert(l.out, "aufnahmeformat"), "wav");
    EXPECT_EQ(wert(l.out, "aufnahmequelle"), "beide");
    l = lauf({"--list-settings", "--set", "aufnahmeformat=mp3"});
    // A word outside its list is a usage error, status 2.
    EXPECT_EQ(l.status, 2);
    EXPECT_NE(l.err.find("'mp3' is none of flac, wav"), std::string::npos) << l.err;

    l = lauf({"--list-settings", "--settings", "fehlt.toml"});
    // A named settings file that does not exist is a file error, status 1.
    EXPECT_EQ(l.status, 1);
    EXPECT_NE(l.err.find("fehlt.toml"), std::string::npos) << l.err;
    // Reading never writes: no ".bad", nothing new.
    EXPECT_EQ(inhalt(), (std::vector<std::string>{"ablage", "anders.toml"}));
}

// The noise reducer and the level control set by --set, saved with --write-config, are on at the
// next start: listed, and working on a recording.
TEST_F(Process, NoiseReducerAndLevelControlSetAndSavedAreOnAtTheNextStart)
{
    // With no sound files, the tool only saves the settings into cfg.
    auto l = lauf({"--config-dir", "cfg", "--set", "entrauscher=1", "--set", "entrauscherdb=30", "--set", "agc=1",
                   "--set", "agcziel=-22", "--write-config"});
    ASSERT_EQ(l.status, 0) << l.err;
    std::stringstream toml;
    toml << std::ifstream(pfad("cfg/ohrwald.toml")).rdbuf();
    // Each setting goes under its own TOML table, switches as true.
    EXPECT_NE(toml.str().find("[entrauscher]\nentrauscher = true\nentrauscherdb = 30\n"), std::string::npos) << toml.str();
    EXPECT_NE(toml.str().find("[regelung]\nagc = true\nagcziel = -22\n"), std::string::npos) << toml.str();

    l = lauf({"--config-dir", "cfg", "--list-settings"});
    ASSERT_EQ(l.status, 0) << l.err;
    // Each pattern is a name at the start of a line, then spaces, then the value and a space, so
    // "agc" cannot match the agcziel line.
    for (const char* zeile : {"\nentrauscher +1 ", "\nentrauscherdb +30 ", "\nagc +1 ", "\nagcziel +-22 "})
        EXPECT_TRUE(std::regex_search(l.out, std::regex(zeile))) << zeile << l.out;

    // Steady noise alone: the saved settings lower it by far more than 10 dB, and the level
    // control does not lift it back.
    const std::size_t n = 11025 * 4;
    // Four seconds of noise between 100 and 5000 Hz at sigma 1000, seed 5.
    ASSERT_TRUE(schreibe(pfad("rauschen.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 1,
                         bandrauschen(100, 5000, 1000, n, 5)));
    // Bursts of a quiet tone at -36 dBFS: brought up to the target.
    std::vector<double> stoesse = sinus(440, 32767 * std::pow(10.0, -36 / 20.0), 11025, n);
    for (std::size_t i = 0; i < n; ++i)
        if (i % 5513 >= 3300) stoesse[i] = 0;
    ASSERT_TRUE(schreibe(pfad("toene.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11025, 1, stoesse));
    // The last second's level in dB against 32767, either its peak or its RMS.
    const auto letztesekunde = [&](const std::string& name, bool spitze) {
        const auto s = lies(pfad(name)).samples;
        double e = 0, p = 0;
        for (std::size_t i = s.size() - 11025; i < s.size(); ++i) {
            e += double(s[i]) * s[i];
            p = std::max(p, std::abs(double(s[i])));
        }
        return 20 * std::log10(spitze ? p / 32767 : std::sqrt(e / 11025) / 32767);
    };
    // Each input runs once with the saved settings in cfg and once with "leer", which holds none;
    // digaus=9 keeps both runs at unity gain.
    for (const char* ordner : {"cfg", "leer"})
        for (const char* was : {"rauschen", "toene"}) {
            const std::string aus = std::string(was) + "-" + ordner + ".wav";
            l = lauf({std::string(was) + ".wav", aus, "--config-dir", ordner, "--set", "digaus=9"});
            ASSERT_EQ(l.status, 0) << l.err;
        }
    // The noise must be more than 15 dB lower with the saved settings.
    EXPECT_LT(letztesekunde("rauschen-cfg.wav", false), letztesekunde("rauschen-leer.wav", false) - 15);
    // Without them the tone's peak stays at -36 dBFS; with them the level control brings it to its
    // -22 target.
    EXPECT_NEAR(letztesekunde("toene-leer.wav", true), -36, 1.0);
    EXPECT_NEAR(letztesekunde("toene-cfg.wav", true), -22, 1.5);
}

// Memories shared through a TOML file: export from one record, import into a fresh one.
TEST_F(Process, MemoriesExportedAndImportedIntoAFreshRecordComeBackExactly)
{
    const auto lesen = [&](const std::string& name) {
        std::stringstream s;
        s << std::ifstream(pfad(name), std::ios::binary).rdbuf();
        return s.str();
    };
    std::string quelle(19644, '\0');
    // Names are bytes in the record's single-byte encoding, which the export must show as UTF-8,
    // as the checks for Grün and Störer ÄÖÜß require; one name is empty and one has 16 characters.
    const char* namen[] = {"Gr\xFCn", "St\xF6rer \xC4\xD6\xDC\xDF", "\x80uro", "", "sechzehn zeichen", "40 m CW"};
    for (int n = 1; n <= 6; ++n) {
        // Memories 1 to 6, each 72 bytes after the 8-byte head; memory 0 stays zero.
        const std::size_t at = 8 + 72 * n;
        quelle[at] = static_cast<char>(std::strlen(namen[n - 1]));
        std::memcpy(&quelle[at + 1], namen[n - 1], std::strlen(namen[n - 1]));
        // The values are 1300 for memory 1, rising by 300; the damaged file below edits that 1300.
        const std::int32_t tp = 1000 + 300 * n;
        std::memcpy(&quelle[at + 20], &tp, 4);  // tpgrenz
        // n % 8 picks a different switch byte, from at+37 to at+42, for each memory.
        quelle[at + 36 + (n % 8)] = 1;          // one switch each
        quelle[at + 44] = static_cast<char>(n); // bf1breit
        quelle[at + 68] = static_cast<char>(5 * n); // rausch
    }
    std::ofstream(pfad("quelle.dat"), std::ios::binary) << quelle;

    auto l = lauf({"--config", "quelle.dat", "--export-memories", "speicher.toml"});
    ASSERT_EQ(l.status, 0) << l.err;
    const std::string toml = lesen("speicher.toml");
    EXPECT_NE(toml.find("name = 'Grün'"), std::string::npos) << toml;
    EXPECT_NE(toml.find("Störer ÄÖÜß"), std::string::npos) << toml;

    // The import is saved into a new folder, and a second new folder saved with nothing imported
    // gives the comparison.
    l = lauf({"--config-dir", "neu", "--import-memories", "speicher.toml", "--write-config"});
    ASSERT_EQ(l.status, 0) << l.err;
    l = lauf({"--config-dir", "ohne", "--write-config"});
    ASSERT_EQ(l.status, 0) << l.err;
    const std::string neu = lesen("neu/config.dat"), ohne = lesen("ohne/config.dat");
    ASSERT_EQ(neu.size(), 19644u);
    ASSERT_EQ(ohne.size(), 19644u);
    // Bytes 80 to 512 hold memories 1 to 6.
    const std::size_t von = 8 + 72, bis = 8 + 7 * 72;
    // Those bytes equal the source's exactly, names included.
    EXPECT_EQ(neu.substr(von, bis - von), quelle.substr(von, bis - von));
    // Everything outside them is what a fresh save holds.
    EXPECT_EQ(neu.substr(0, von) + neu.substr(bis), ohne.substr(0, von) + ohne.substr(bis));
    EXPECT_TRUE(fs::exists(dir / "neu" / "ohrwald.toml"));

    // A damaged file changes nothing and names the key.
    std::string kaputt = toml;
    // "tpgrenzfrq = 1300" is 17 characters; it becomes a quoted text where a whole number belongs.
    kaputt.replace(kaputt.find("tpgrenzfrq = 1300"), 17, "tpgrenzfrq = 'x'");
    std::ofstream(pfad("kaputt.toml")) << kaputt;
    l = lauf({"--config", "neu/config.dat", "--import-memories", "kaputt.toml", "--write-config"});
    EXPECT_EQ(l.status, 1);
    // The error names the TOML table and the key.
    EXPECT_NE(l.err.find("[speicher.1] tpgrenzfrq must be a whole number"), std::string::npos) << l.err;
    // The record is left byte for byte as it was.
    EXPECT_EQ(lesen("neu/config.dat"), neu);

    // Exporting memories together with sound files is a usage error.
    l = lauf({"--export-memories", "x.toml", "in.wav", "out.wav"});
    EXPECT_EQ(l.status, 2);
}

TEST_F(Process, ProgressBarOnATerminalUnlessQuiet)
{
    sinuswav("in.wav", 440.0, 1000.0, 11025 * 3);
    const auto bar = amterminal({"in.wav", "out.wav"});
    // On a terminal the tool draws a bar of '#' that reaches 100%.
    EXPECT_NE(bar.find("[#"), std::string::npos) << bar;
    EXPECT_NE(bar.find("100%"), std::string::npos) << bar;
    const auto still = amterminal({"--quiet", "in.wav", "out2.wav"});
    // --quiet shows no percentage but still writes the output.
    EXPECT_EQ(still.find('%'), std::string::npos) << still;
    EXPECT_TRUE(fs::exists(pfad("out2.wav")));
}

namespace {

void le(std::string& s, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A mono 16-bit WAV whose header declares `angegeben` frames at `rate`, followed by `da`
// frames of a quiet ramp, whatever the header says.
std::string wavkopf(std::uint32_t rate, std::uint32_t angegeben, std::uint32_t da)
{
    std::string w = "RIFF";
    le(w, 36 + angegeben * 2, 4);
    w += "WAVEfmt ";
    le(w, 16, 4), le(w, 1, 2), le(w, 1, 2), le(w, rate, 4), le(w, rate * 2, 4), le(w, 2, 2), le(w, 16, 2);
    w += "data";
    le(w, angegeben * 2, 4);
    // The ramp (i × 37) mod 3000 stays between 0 and 2999.
    for (std::uint32_t i = 0; i < da; ++i) le(w, static_cast<std::uint32_t>((i * 37) % 3000), 2);
    return w;
}

// Writes such a file as r.wav into the folder it is given.
std::function<void(const fs::path&)> rwav(std::uint32_t rate, std::uint32_t angegeben, std::uint32_t da)
{
    // The numbers are captured by value, so the function works after rwav has returned; each case
    // calls it on its fresh folder.
    return [=](const fs::path& d) { std::ofstream(d / "r.wav", std::ios::binary) << wavkopf(rate, angegeben, da); };
}

} // namespace

TEST_F(Process, BadInputsAndOutputsAreRefusedOrSaidAndTheRecordingIsNeverHarmed)
{
    // For the cut-short file, 20000 of 44100 frames are there: 20000 / 4 = 5000 samples at 11025
    // Hz, or 20000 at its own rate. One frame at 44.1 kHz gives 0.25, which rounds to no sample at
    // all.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> anlegen;
        std::vector<std::string> args;
        int status;
        const char* says;       // in stderr
        long long ausgabe;      // samples in out.wav; -1: no out.wav
    } faelle[] = {
        {"output is the input", {}, {"in.wav", "in.wav"}, 2, "is the input", -1},
        {"the same by another name", {}, {"in.wav", "./sub/../in.wav"}, 2, "is the input", -1},
        {"a hard link to the input", [](const fs::path& d) { fs::create_hard_link(d / "in.wav", d / "hart.wav"); },
         {"in.wav", "hart.wav"}, 2, "is the input", -1},
        {"a symlink to the input", [](const fs::path& d) { fs::create_symlink("in.wav", d / "weich.wav"); },
         {"in.wav", "weich.wav"}, 2, "is the input", -1},
        {"a rate of 1 Hz", rwav(1, 100, 100),
         {"r.wav", "out.wav"}, 1, "1 Hz", -1},
        {"a rate of 800 kHz",
         rwav(800000, 100, 100),
         {"r.wav", "out.wav"}, 1, "800000 Hz", -1},
        {"one second declared, nothing there",
         rwav(11025, 11025, 0),
         {"r.wav", "out.wav"}, 1, "holds no sound", -1},
        {"no sound declared in front of two seconds",
         rwav(11025, 0, 22050),
         {"r.wav", "out.wav"}, 1, "holds no sound", -1},
        {"one frame at 44.1 kHz",
         rwav(44100, 1, 1),
         {"r.wav", "out.wav"}, 1, "too short", -1},
        {"cut short: processed with a warning",
         rwav(44100, 44100, 20000),
         {"r.wav", "out.wav"}, 0, "cut short", 5000},
        {"cut short at its own rate",
         rwav(44100, 44100, 20000),
         {"r.wav", "out.wav", "--rate", "same"}, 0, "cut short", 20000},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case starts from an empty folder that contains "sub", so "./sub/../in.wav" resolves
        // to in.wav.
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        const auto ein = sinuswav("in.wav", 440.0, 1000.0, 2000);
        std::stringstream vorher;
        // The input's bytes are kept from before the run, so they can be compared after it.
        vorher << std::ifstream(pfad("in.wav"), std::ios::binary).rdbuf();
        // Cases with nothing to prepare leave anlegen empty, and it is not called.
        if (f.anlegen) f.anlegen(dir);
        const auto l = lauf(f.args);
        EXPECT_EQ(l.status, f.status) << l.err;
        EXPECT_NE(l.err.find(f.says), std::string::npos) << l.err;
        EXPECT_EQ(std::count(l.err.begin(), l.err.end(), '\n'), 1) << l.err;
        std::stringstream nachher;
        nachher << std::ifstream(pfad("in.wav"), std::ios::binary).rdbuf();
        // in.wav is unchanged after every case, including those that name it as the output.
        EXPECT_EQ(nachher.str(), vorher.str());
        // Cases with ausgabe -1 must leave no out.wav at all.
        if (f.ausgabe < 0) {
            EXPECT_FALSE(fs::exists(pfad("out.wav")));
        } else {
            const auto aus = lies(pfad("out.wav"));
            EXPECT_EQ(static_cast<long long>(aus.samples.size()), f.ausgabe);
        }
        // No name containing ".tmp" may remain in the top folder.
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}

TEST_F(Process, NotANumberInAFloatRecordingIsCountedInAWarning)
{
    std::vector<float> v(44100);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 0.25f * std::sin(2 * std::numbers::pi_v<float> * 440 * i / 44100);
    // One NaN and one infinity side by side, which the warning counts as "2 values".
    v[5000] = std::numeric_limits<float>::quiet_NaN();
    v[5001] = std::numeric_limits<float>::infinity();
    ASSERT_TRUE(schreibefloat(pfad("f.wav"), 44100, v));
    const auto l = lauf({"f.wav", "out.wav"});
    ASSERT_EQ(l.status, 0) << l.err;
    EXPECT_NE(l.err.find("2 values"), std::string::npos) << l.err;
    // Silence where the bad values were, not a burst spread by the resampler.
    const auto aus = lies(pfad("out.wav"));
    // 44100 / 4 = 11025 samples.
    ASSERT_EQ(aus.samples.size(), 11025u);
    // 0.25 of full scale is 8192; the start's output step doubles it to about 16500, so nothing
    // comes near 20000 unless the bad values spread.
    for (short s : aus.samples) ASSERT_LE(std::abs(s), 20000);
    // Input samples 5000 and 5001 land near output sample 1250; each 50-sample window from 800 to
    // 1700 spans two periods of 440 Hz and must peak above 10000, so no stretch of tone is lost.
    for (std::size_t von = 800; von < 1700; von += 50) {
        int spitze = 0;
        for (std::size_t i = von; i < von + 50; ++i) spitze = std::max(spitze, std::abs(int(aus.samples[i])));
        EXPECT_GT(spitze, 10000) << "samples " << von << "..";
    }
}

TEST_F(Process, ASettingsFileThatIsNoFileGivesANoteAndTheStartValues)
{
    // Before, a folder aborted the tool, a FIFO hung it and /dev/zero filled the memory.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> anlegen;
        const char* says;
    } faelle[] = {
        {"folder", [](const fs::path& d) { fs::create_directories(d / "config.dat" / "x"); }, "folder"},
        {"fifo", [](const fs::path& d) { ::mkfifo((d / "config.dat").c_str(), 0644); }, "pipe"},
        {"link to /dev/zero", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "config.dat"); }, "device"},
    };
    // In each case config.dat in the working folder is something other than a regular file: a
    // folder, a FIFO, or a link to /dev/zero.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        sinuswav("in.wav", 440.0, 1000.0, 2000);
        f.anlegen(dir);
        // Found by default, it gives a note naming config.dat and what it is, status 0, and a run
        // with the start values that writes all 2000 samples.
        const auto l = lauf({"in.wav", "out.wav"});
        EXPECT_EQ(l.status, 0) << l.err;
        EXPECT_NE(l.err.find("config.dat"), std::string::npos) << l.err;
        EXPECT_NE(l.err.find(f.says), std::string::npos) << l.err;
        EXPECT_EQ(lies(pfad("out.wav")).samples.size(), 2000u);
        // Named with --config, the same is an error.
        const auto m = lauf({"in.wav", "out2.wav", "--config", "config.dat"});
        // Named with --config, the same thing is a file error, status 1.
        EXPECT_EQ(m.status, 1) << m.err;
        EXPECT_NE(m.err.find(f.says), std::string::npos) << m.err;
    }
}

namespace {

// What is at a name, as far as a save could change it.
struct Stand {
    // not_found stays when nothing is at the name; the defaulted == compares every field, so a
    // change of kind, inode, device, owner, mode, link target or content shows.
    fs::file_type art = fs::file_type::not_found;
    // A new inode means the file was replaced as a whole rather than written into.
    ino_t ino = 0;
    dev_t rdev = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    // link holds a symlink's target; inhalt holds a regular file's bytes or a folder's names, one
    // per line.
    std::string link, inhalt;
    bool operator==(const Stand&) const = default;
};

Stand standvon(const fs::path& p)
{
    Stand s;
    struct stat st {};
    // lstat does not follow a link, so a link is described as itself; when nothing is there, the
    // default Stand comes back.
    if (::lstat(p.c_str(), &st) != 0) return s;
    std::error_code ec;
    s.art = fs::symlink_status(p, ec).type();
    s.ino = st.st_ino;
    s.rdev = st.st_rdev;
    s.uid = st.st_uid;
    s.gid = st.st_gid;
    s.mode = st.st_mode;
    if (S_ISLNK(st.st_mode)) s.link = fs::read_symlink(p, ec).string();
    if (S_ISREG(st.st_mode)) {
        std::stringstream t;
        t << std::ifstream(p, std::ios::binary).rdbuf();
        s.inhalt = t.str();
    }
    if (S_ISDIR(st.st_mode))
        for (const auto& e : fs::directory_iterator(p)) s.inhalt += e.path().filename().string() + "\n";
    return s;
}

} // namespace

// Every save of the tool and the recording, pointed at what is not a regular file of ours (a
// device node, a pipe, a folder, a link to nothing, each as a link and some at the name
// itself) leaves it exactly as it was and says which file it refused; a link to a regular
// file elsewhere stays a link and that file is replaced with its owner and mode. Root, in the
// test's own folder with its own device nodes.
TEST_F(Process, SavesReplaceOnlyRegularFilesAndLeaveEverythingElseAsItWas)
{
    // Making device nodes and giving a file another owner need root; other users skip the test.
    if (::geteuid() != 0) GTEST_SKIP() << "device nodes and other owners need root";
    // Each kind of save, the tool's and the recorder's, with the name it saves under.
    const struct {
        const char* name;
        std::string datei;               // the name the save is given, in dir
        std::vector<std::string> args;   // empty: the recording
    } speicherer[] = {
        {"the record", "cfg/config.dat", {"--config-dir", "cfg", "--write-config"}},
        {"the settings file", "cfg/ohrwald.toml", {"--config-dir", "cfg", "--write-config"}},
        {"a named settings file", "eigene.toml", {"--config-dir", "cfg", "--settings", "eigene.toml", "--write-config"}},
        {"the memories export", "speicher.toml", {"--config-dir", "cfg", "--export-memories", "speicher.toml"}},
        {"the tool's output", "aus.wav", {"--config-dir", "cfg", "in.wav", "aus.wav"}},
        {"the passband curve", "kurve.csv", {"--config-dir", "cfg", "in.wav", "aus.wav", "--passband-csv", "kurve.csv"}},
        {"the recording", "aufnahme.wav", {}},
    };
    // The things placed at that name; regulaer marks the one case where the save must succeed.
    const struct {
        const char* name;
        std::function<void(const fs::path& name, const fs::path& ziele)> anlegen;
        bool regulaer;
    } faelle[] = {
        {"link to a device",
         [](const fs::path& n, const fs::path& z) {
             ASSERT_EQ(::mknod((z / "geraet").c_str(), S_IFCHR | 0644, makedev(1, 7)), 0);
             fs::create_symlink(z / "geraet", n);
         },
         false},
        {"link to a pipe",
         [](const fs::path& n, const fs::path& z) {
             ASSERT_EQ(::mkfifo((z / "pipe").c_str(), 0644), 0);
             fs::create_symlink(z / "pipe", n);
         },
         false},
        {"link to a folder",
         [](const fs::path& n, const fs::path& z) {
             fs::create_directories(z / "ordner");
             std::ofstream(z / "ordner" / "drin") << "x";
             fs::create_symlink(z / "ordner", n);
         },
         false},
        {"dangling link", [](const fs::path& n, const fs::path& z) { fs::create_symlink(z / "nichts", n); }, false},
        {"a device itself",
         [](const fs::path& n, const fs::path&) {
             ASSERT_EQ(::mknod(n.c_str(), S_IFCHR | 0644, makedev(1, 7)), 0);
         },
         false},
        {"a pipe itself", [](const fs::path& n, const fs::path&) { ASSERT_EQ(::mkfifo(n.c_str(), 0644), 0); }, false},
        {"link to a regular file elsewhere",
         [](const fs::path& n, const fs::path& z) {
             std::ofstream(z / "datei") << "alt";
             // Owner 1234:5678 and mode 0640, which the replacement must carry over.
             ASSERT_EQ(::chown((z / "datei").c_str(), 1234, 5678), 0);
             ASSERT_EQ(::chmod((z / "datei").c_str(), 0640), 0);
             fs::create_symlink(z / "datei", n);
         },
         true},
    };
    for (const auto& s : speicherer) {
        for (const auto& f : faelle) {
            SCOPED_TRACE(std::string(s.name) + ", " + f.name);
            fs::remove_all(dir);
            fs::create_directories(dir / "cfg");
            fs::create_directories(dir / "ziele");
            sinuswav("in.wav", 440.0, 1000.0, 2000);
            const fs::path name = dir / s.datei;
            f.anlegen(name, dir / "ziele");
            // An ASSERT inside the setup lambda returns only from the lambda; this check stops the
            // test when a setup failed.
            if (::testing::Test::HasFatalFailure()) return;
            // The name and everything in ziele are recorded before the save.
            const Stand vorher = standvon(name);
            std::map<std::string, Stand> ziele;
            for (const auto& e : fs::directory_iterator(dir / "ziele")) ziele[e.path().string()] = standvon(e.path());

            // An empty argument list stands for the recorder, driven here directly.
            if (s.args.empty()) {
                Taufnahmeschreiber schreiber;
                std::string fehler;
                ASSERT_TRUE(schreiber.starten(name.string(), Aufnahmeart::ausgang, fehler)) << fehler;
                // In every one of these cases the recorder leaves the name alone and records under
                // aufnahme-2.wav instead.
                EXPECT_EQ(schreiber.pfad(), (dir / "aufnahme-2.wav").string());
                schreiber.beenden();
                EXPECT_EQ(standvon(name), vorher);
                for (const auto& [p, st] : ziele) EXPECT_EQ(standvon(p), st) << p;
                continue;
            }
            const auto l = lauf(s.args);
            // The name itself stays as it was, so a link stays a link.
            EXPECT_EQ(standvon(name), vorher) << "the name itself was changed";
            // A refused save gives status 1 and a message naming the file; nothing in ziele
            // changes, and the dangling link's target is not created.
            if (!f.regulaer) {
                EXPECT_EQ(l.status, 1) << l.err;
                EXPECT_NE(l.err.find(s.datei), std::string::npos) << l.err;
                for (const auto& [p, st] : ziele) EXPECT_EQ(standvon(p), st) << p;
                EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "ziele" / "nichts")));
            } else {
                // The link's target is replaced by a new file with a new inode and new content,
                // keeping the old owner, group and mode.
                EXPECT_EQ(l.status, 0) << l.err;
                const Stand alt = ziele.at((dir / "ziele" / "datei").string());
                const Stand neu = standvon(dir / "ziele" / "datei");
                EXPECT_EQ(neu.art, fs::file_type::regular);
                EXPECT_NE(neu.ino, alt.ino) << "not replaced as a whole";
                EXPECT_NE(neu.inhalt, "alt");
                EXPECT_EQ(neu.uid, 1234u);
                EXPECT_EQ(neu.gid, 5678u);
                EXPECT_EQ(neu.mode & 07777, 0640u);
            }
            // No temporary file anywhere under dir, subfolders included.
            for (const auto& e : fs::recursive_directory_iterator(dir))
                EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        }
    }
}

// The tool's output may be the null device on purpose, a run for its figures only: it is
// written into and stays the node it is. (The test's own node, with the null device's number.)
TEST_F(Process, OutputToTheNullDeviceIsWrittenIntoNotReplaced)
{
    if (::geteuid() != 0) GTEST_SKIP() << "device nodes need root";
    sinuswav("in.wav", 440.0, 1000.0, 2000);
    // The test's own node, carrying the null device's number.
    ASSERT_EQ(::mknod(pfad("null.wav").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    fs::create_symlink("null.wav", pfad("weiter.wav"));
    for (const char* aus : {"null.wav", "weiter.wav"}) {
        const Stand vorher = standvon(pfad("null.wav"));
        const auto l = lauf({"in.wav", aus, "--stats"});
        EXPECT_EQ(l.status, 0) << l.err;
        // 2000 samples make two blocks of 1024.
        EXPECT_EQ(jsonzahl(l.out, "blocks"), 2);
        // The node stays the same node, and through the link as well.
        EXPECT_EQ(standvon(pfad("null.wav")), vorher);
        EXPECT_TRUE(fs::is_symlink(pfad("weiter.wav")));
    }
}

// A running program holds its settings folder: an import saved into it would be undone at the
// program's end, so the tool refuses it and names the program. Nothing in the folder changes.
TEST_F(Process, ASaveIntoAFolderTheProgramHoldsIsRefusedWithItsName)
{
    fs::create_directories(dir / "cfg");
    // A first export and save give cfg a record and an ohrwald.toml to watch.
    ASSERT_EQ(lauf({"--config-dir", "cfg", "--export-memories", "m.toml"}).status, 0);
    ASSERT_EQ(lauf({"--config-dir", "cfg", "--write-config"}).status, 0);
    const Stand record = standvon(dir / "cfg" / "config.dat"), datei = standvon(dir / "cfg" / "ohrwald.toml");
    Teinstellungssperre programm;
    std::string fehler;
    // The lock is taken in the test's own process under the name ohrwald, so the message must
    // carry the test's pid.
    ASSERT_TRUE(programm.nehmen((dir / "cfg").string(), "ohrwald", fehler)) << fehler;
    const std::string wer = "settings in use by ohrwald (pid " + std::to_string(::getpid()) + ")";
    // Three saves into the held folder: an import, a --set, and a record named by --config.
    for (const auto& args : {std::vector<std::string>{"--config-dir", "cfg", "--import-memories", "m.toml", "--write-config"},
                             std::vector<std::string>{"--config-dir", "cfg", "--set", "tpgrenzfrq=1200", "--write-config"},
                             std::vector<std::string>{"--config", "cfg/config.dat", "--write-config"}}) {
        const auto l = lauf(args);
        EXPECT_EQ(l.status, 1);
        EXPECT_NE(l.err.find(wer), std::string::npos) << l.err;
        EXPECT_EQ(standvon(dir / "cfg" / "config.dat"), record);
        EXPECT_EQ(standvon(dir / "cfg" / "ohrwald.toml"), datei);
    }
    // Reading and processing stay allowed.
    sinuswav("in.wav", 440.0, 1000.0, 2000);
    // An import without --write-config only uses the memories for processing, which the lock
    // allows.
    EXPECT_EQ(lauf({"--config-dir", "cfg", "--import-memories", "m.toml", "in.wav", "aus.wav"}).status, 0);
    programm.freigeben();
    // Once the lock is released, the same save succeeds.
    EXPECT_EQ(lauf({"--config-dir", "cfg", "--import-memories", "m.toml", "--write-config"}).status, 0);
}

// Pairs of saves into one folder at the same moment: each waits for the other, each reports
// success only with its whole file in place, and the folder ends as one of them left it.
TEST_F(Process, SimultaneousSavesNeverFailSilentlyNorMixTheirFiles)
{
    const std::vector<std::string> sets[2] = {{"--set", "tpgrenzfrq=1000", "--set", "tonfrequenz=500"},
                                              {"--set", "tpgrenzfrq=2000", "--set", "tonfrequenz=600"}};
    // What each leaves when it runs alone.
    std::string erwartet[2][2];
    // Each set alone in a folder of its own gives the record and TOML file that set should leave.
    for (int k = 0; k < 2; ++k) {
        const std::string d = "allein" + std::to_string(k);
        auto args = sets[k];
        args.insert(args.end(), {"--config-dir", d, "--write-config"});
        ASSERT_EQ(lauf(args).status, 0);
        erwartet[k][0] = standvon(dir / d / "config.dat").inhalt;
        erwartet[k][1] = standvon(dir / d / "ohrwald.toml").inhalt;
        ASSERT_EQ(erwartet[k][0].size(), 19644u);
    }
    // The two results must differ, or the check after each pair could not tell which process
    // wrote.
    ASSERT_NE(erwartet[0][0], erwartet[1][0]);
    ASSERT_NE(erwartet[0][1], erwartet[1][1]);

    // 200 pairs started together, so the two saves meet at varying moments.
    constexpr int paare = 200;
    int gescheitert = 0;
    for (int p = 0; p < paare; ++p) {
        const std::string d = "paar";
        fs::remove_all(dir / d);
        pid_t pid[2] = {};
        for (int k = 0; k < 2; ++k) {
            // These children keep the test's working folder, so --config-dir gets the absolute
            // path; stdout is inherited, and each process's stderr goes to its own file.
            std::vector<std::string> args = {OHRWALD_PROCESS};
            args.insert(args.end(), sets[k].begin(), sets[k].end());
            args.insert(args.end(), {"--config-dir", (dir / d).string(), "--write-config"});
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t fa;
            posix_spawn_file_actions_init(&fa);
            const std::string fehlerdatei = pfad("fehler" + std::to_string(k));
            posix_spawn_file_actions_addopen(&fa, 2, fehlerdatei.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_EQ(posix_spawn(&pid[k], argv[0], &fa, nullptr, argv.data(), environ), 0);
            posix_spawn_file_actions_destroy(&fa);
        }
        for (int k = 0; k < 2; ++k) {
            int st = 0;
            waitpid(pid[k], &st, 0);
            // Both processes must exit with 0; a failure prints that process's stderr.
            const bool ok = WIFEXITED(st) && WEXITSTATUS(st) == 0;
            gescheitert += !ok;
            EXPECT_TRUE(ok) << "pair " << p << ": " << standvon(pfad("fehler" + std::to_string(k))).inhalt;
        }
        const std::string record = standvon(dir / d / "config.dat").inhalt;
        const std::string datei = standvon(dir / d / "ohrwald.toml").inhalt;
        // Record and TOML file must both come from the same process: one's record with the other's
        // settings fails.
        const bool erster = record == erwartet[0][0] && datei == erwartet[0][1];
        const bool zweiter = record == erwartet[1][0] && datei == erwartet[1][1];
        ASSERT_TRUE(erster || zweiter) << "pair " << p << ": a record of " << record.size() << " bytes, settings:\n"
                                       << datei;
        // No temporary file may be left in the folder.
        for (const auto& e : fs::directory_iterator(dir / d))
            ASSERT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
    EXPECT_EQ(gescheitert, 0);
}
