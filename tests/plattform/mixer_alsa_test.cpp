// The ALSA mixer layer against a real sound server: a private PulseAudio daemon with one
// null sink, reached through ALSA's "pulse" control device.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plattform/mixer_alsa.h"
#include "lauf/mixer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(AlsaVolumeScale, EndsOfTheRangeMeetEndsOfTheElementsRange)
{
    struct Case { long min, max; };
    for (const Case c : {Case{0, 31}, Case{0, 65536}, Case{-10239, 400}, Case{10, 10}}) {
        EXPECT_EQ(volumetoalsa(0, c.min, c.max), c.min);
        EXPECT_EQ(volumetoalsa(65530, c.min, c.max), c.max);
        EXPECT_EQ(volumetoalsa(70000, c.min, c.max), c.max);
        EXPECT_EQ(volumetoalsa(-5, c.min, c.max), c.min);
        EXPECT_EQ(alsatovolume(c.min, c.min, c.max), 0);
        EXPECT_EQ(alsatovolume(c.max, c.min, c.max), c.max > c.min ? 65530 : 0);
    }
    EXPECT_EQ(volumetoalsa(32765, 0, 31), 16);  // 15.5 rounds up
    EXPECT_EQ(volumetoalsa(32765, 0, 65536), 32768);
    EXPECT_EQ(alsatovolume(16, 0, 32), 32765);
}

TEST(AlsaVolumeScale, RangesNoFinerThanTheVolumeScaleComeBackExactly)
{
    for (long max : {1L, 31L, 127L, 255L, 1000L, 65530L})
        for (long raw = 0; raw <= max; ++raw)
            ASSERT_EQ(volumetoalsa(alsatovolume(raw, 0, max), 0, max), raw) << "range 0.." << max;
}

TEST(AlsaMixer, AMissingDeviceGivesNoMixer)
{
    EXPECT_EQ(alsamixeropen("hw:63"), nullptr);
    EXPECT_EQ(alsamixeropen("no_such_control_device"), nullptr);
}

// Output of a command, or nothing when it failed.
std::optional<std::string> run(const std::string& cmd)
{
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    return pclose(p) == 0 ? std::optional(out) : std::nullopt;
}

bool installed(const char* program)
{
    return run(std::string("command -v ") + program).has_value();
}

constexpr const char* sink = "ohrwald_mixer_test";

// The raw volume of the first channel as pactl reports it ("front-left: 32768 /  50% / ...").
long pactlvolume(const std::string& what, const std::string& name)
{
    const auto out = run("pactl get-" + what + "-volume " + name);
    if (!out) return -1;
    const auto colon = out->find(": ", out->find("front-left"));
    return colon == std::string::npos ? -1 : std::strtol(out->c_str() + colon + 2, nullptr, 10);
}

bool pactlmuted(const std::string& name)
{
    const auto out = run("pactl get-sink-mute " + name);
    return out && out->find("yes") != std::string::npos;
}

// A PulseAudio daemon of the test's own: private home, runtime dir and socket, so that it
// works as root without a session and meets no other daemon. It ends by itself half a minute
// after its last client, so a test killed on the way leaves no daemon behind.
class Pulse : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!installed("pulseaudio") || !installed("pactl")) return;
        char tmpl[] = "/tmp/ohrwald-pulse-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        dir = tmpl;
        const std::string socket = dir + "/native";
        std::vector<std::string> args = {
            "pulseaudio", "--daemonize=no", "--system=false", "-n", "--exit-idle-time=30",
            "--use-pid-file=false", "--disable-shm=true", "--log-target=file:" + dir + "/log",
            "--load=module-null-sink sink_name=" + std::string(sink),
            "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket};
        std::vector<std::string> env = {"HOME=" + dir, "XDG_RUNTIME_DIR=" + dir,
                                        "XDG_CONFIG_HOME=" + dir, "PATH=/usr/bin:/bin"};
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        for (auto& e : env) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        if (posix_spawnp(&daemon, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) {
            daemon = 0;
            return;
        }
        // Our process, ALSA's plugin inside it and pactl all find the daemon by this.
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        for (int i = 0; i < 100 && !run("pactl info"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // ALSA reads its configuration once per process; "default" goes to the sound server
        // only when that is running at the time.
        snd_config_update_free_global();
    }
    static void TearDownTestSuite()
    {
        unsetenv("PULSE_SERVER");
        if (daemon > 0) {
            kill(daemon, SIGTERM);
            waitpid(daemon, nullptr, 0);
            daemon = 0;
        }
        if (!dir.empty()) fs::remove_all(dir);
        dir.clear();
    }
    void SetUp() override
    {
        if (!installed("pulseaudio") || !installed("pactl")) GTEST_SKIP() << "pulseaudio is not installed";
        ASSERT_GT(daemon, 0) << "pulseaudio did not start";
        ASSERT_TRUE(run("pactl info")) << "pulseaudio does not answer; see " << dir << "/log";
        mixer = {};
    }
    void TearDown() override { mixer = {}; }

    static inline pid_t daemon = 0;
    static inline std::string dir;
};

TEST_F(Pulse, PulseControlDeviceOffersMasterAndCapture)
{
    auto dev = alsamixeropen("pulse");
    ASSERT_NE(dev, nullptr) << "ALSA's pulse plugin (libasound2-plugins) not found";
    const auto play = dev->line(mixerline::speakers);
    const auto rec = dev->line(mixerline::wavein);
    ASSERT_TRUE(play && rec);
    EXPECT_TRUE(dev->control(play->id, mixerctl::volume));
    EXPECT_TRUE(dev->control(play->id, mixerctl::mute));
    EXPECT_TRUE(dev->control(rec->id, mixerctl::volume));
    EXPECT_EQ(rec->connections, 0) << "no recording sources besides the master";
    const auto wave = dev->line(mixerline::waveout);
    ASSERT_TRUE(wave);
    EXPECT_FALSE(dev->control(wave->id, mixerctl::volume)) << "no \"PCM\" element on pulse";

    mixerattach(std::move(dev));
    mixerinit();
    mixersave();
    mixermute();
    EXPECT_EQ(mixer.recsources, 0);
    EXPECT_EQ(mixer.mixerinputmax, -1);
    EXPECT_FALSE(mixernovolume(1));
    EXPECT_FALSE(mixernovolume(2));
    EXPECT_TRUE(mixernovolume(3));
    mixerselect(0);     // nothing to select, nothing happens
    mixervolume(3, 0);  // no wave output volume, nothing happens
    mixerrestore();
}

TEST_F(Pulse, PlaybackMasterVolumeReachesTheSinkAndRestorePutsItBack)
{
    // 75 %: a volume that the 0..65530 scale alone would give back one step off.
    const long start = 49152;
    ASSERT_NE(volumetoalsa(alsatovolume(start, 0, 65536), 0, 65536), start);
    ASSERT_TRUE(run("pactl set-sink-volume " + std::string(sink) + " " + std::to_string(start)));
    ASSERT_TRUE(run("pactl set-sink-mute " + std::string(sink) + " 1"));
    const std::string source = std::string(sink) + ".monitor";
    ASSERT_TRUE(run("pactl set-default-source " + source));
    ASSERT_TRUE(run("pactl set-source-volume " + source + " 65536"));

    mixerattach(alsamixeropen("pulse"));
    mixerinit();
    mixersave();
    mixermute();
    EXPECT_FALSE(pactlmuted(sink)) << "the start unmutes the playback master";

    mixervolume(2, mixervolumeforposition(5));
    EXPECT_EQ(pactlvolume("sink", sink), 32768);
    mixervolume(2, mixervolumeforposition(10));
    EXPECT_EQ(pactlvolume("sink", sink), 0);
    mixervolume(2, mixervolumeforposition(0));
    EXPECT_EQ(pactlvolume("sink", sink), 65536);
    mixervolume(1, mixervolumeforposition(5));
    EXPECT_EQ(pactlvolume("source", source), 32768);

    mixerrestore();
    EXPECT_EQ(pactlvolume("sink", sink), start);
    EXPECT_TRUE(pactlmuted(sink));
    EXPECT_EQ(pactlvolume("source", source), 32768) << "the recording master volume stays";
}

TEST_F(Pulse, WithoutASoundCardTheDefaultControlDeviceIsUsed)
{
    int card = -1;
    if (snd_card_next(&card) == 0 && card >= 0) GTEST_SKIP() << "this machine has a sound card";
    auto dev = alsamixeropen();
    ASSERT_NE(dev, nullptr);
    const auto play = dev->line(mixerline::speakers);
    ASSERT_TRUE(play);
    EXPECT_TRUE(dev->control(play->id, mixerctl::volume));
}

} // namespace
