// Recording files: names, formats, the music folder, content for each choice of what to
// record, readability while growing and after a hard kill, and a full disk.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <thread>

#include "testsignal.h"
#include "dateien/aufnahmedatei.h"
#include "dateien/soundfile.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Makes an empty folder under the system temp directory, named after the process id and `name`, so
// that parallel runs and separate tests never share files. Anything left at that path from an
// earlier process with the same id is removed first.
fs::path testordner(const std::string& name)
{
    const fs::path p = fs::temp_directory_path() / ("ohrwald_aufnahme_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Block k as the tap queues it: input a ramp marked with k, output its negative.
void einblock(int k, std::int16_t* ein, std::int16_t* aus)
{
    // The ramp stays within -10000..9999, so halving and negating it never leaves the int16 range.
    // Worked example: k=0, i=0 gives -10000 in and 5000 out; k=1, i=2 gives 37+10-10000 = -9953
    // in. Each block starts 37 higher than the one before, so a block that is lost or moved shows
    // up as a mismatch.
    for (int i = 0; i < blocklen; ++i) {
        ein[i] = static_cast<std::int16_t>((k * 37 + i * 5) % 20000 - 10000);
        aus[i] = static_cast<std::int16_t>(-ein[i] / 2);
    }
}

// Queues blocks von..bis-1 as the audio thread would, waiting while the queue is full.
void liefern(int von, int bis)
{
    // One pair of buffers is reused for every block; `schreiben` is given the same arrays each
    // time.
    std::int16_t ein[blocklen], aus[blocklen];
    // The retry loop runs only while `aufnahme.aktiv` is true. Once the recording stops (after
    // `beenden`, or when the writer quits on its own), the remaining blocks are dropped, so this
    // never hangs on a stopped writer.
    for (int k = von; k < bis; ++k) {
        einblock(k, ein, aus);
        while (aufnahme.aktiv && !aufnahme.queue.schreiben(ein, aus)) std::this_thread::sleep_for(1ms);
    }
}

// Shares the global `aufnahme` state with the code under test. It is reset before each test, so an
// active flag or queued blocks left by a previous test cannot make `liefern` wait or leak samples
// into the next file.
class Aufnahmedatei : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        aufnahme = {};
        // Each test gets a folder named after itself, which `TearDown` removes again.
        dir = testordner(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        // Reset again after the test so that the next suite, which does not use this fixture, also
        // starts with `aufnahme` cleared.
        aufnahme = {};
        fs::remove_all(dir);
    }
};

// `aufnahmeformatfuer` yields a value that compares to an `Aufnahmeformat` and tests false when
// there is none. Only the last extension counts, and its case does not matter. A bare word, an
// empty extension after the dot and an unknown extension all give nothing.
TEST(Aufnahmeformat, FollowsTheExtensionInAnyCase)
{
    EXPECT_EQ(aufnahmeformatfuer("a.flac"), Aufnahmeformat::flac);
    EXPECT_EQ(aufnahmeformatfuer("/x/y/B.FLAC"), Aufnahmeformat::flac);
    EXPECT_EQ(aufnahmeformatfuer("c.Wav"), Aufnahmeformat::wav);
    EXPECT_FALSE(aufnahmeformatfuer("d.ogg"));
    EXPECT_FALSE(aufnahmeformatfuer("flac"));
    EXPECT_FALSE(aufnahmeformatfuer("e."));
}

TEST(Aufnahmename, DateAndTimeInTheName)
{
    // Setting TZ to UTC and calling `tzset` makes the time in the name independent of the
    // machine's zone. The name is `<folder>/ohrwald-<yyyymmdd>-<hhmmss>.<ext>`, joined with a
    // single slash for both absolute and relative folders.
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t t = 1797326645; // 2026-12-15 09:24:05 UTC
    EXPECT_EQ(aufnahmedateiname("/m/Ohrwald", Aufnahmeformat::flac, t), "/m/Ohrwald/ohrwald-20261215-092405.flac");
    EXPECT_EQ(aufnahmedateiname("rel", Aufnahmeformat::wav, t), "rel/ohrwald-20261215-092405.wav");
}

TEST(Aufnahmeordner, TheMusicFolderOfTheUserDirsFile)
{
    const fs::path home = testordner("home");
    // If HOME was unset, it is restored afterwards as an empty string.
    const std::string althome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    // With XDG_CONFIG_HOME unset, the lookup falls back to `$HOME/.config/user-dirs.dirs`.
    unsetenv("XDG_CONFIG_HOME");
    struct Fall {
        const char* datei; // user-dirs.dirs, or null for none
        std::string erwartet;
    };
    // Every result ends in `/Ohrwald`. `$HOME` is expanded, an absolute path is taken as written,
    // and a value that is just the home folder falls back to `Music`. A commented-out line is
    // ignored, and a shell substitution is treated as unusable text, which also gives the
    // fallback.
    const Fall faelle[] = {
        {nullptr, (home / "Music/Ohrwald").string()},
        {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n", (home / "Musik/Ohrwald").string()},
        {"XDG_MUSIC_DIR=\"/srv/klang\"\n", "/srv/klang/Ohrwald"},
        {"XDG_MUSIC_DIR=\"$HOME/\"\n", (home / "Music/Ohrwald").string()}, // "disabled": the home folder
        {"# XDG_MUSIC_DIR=\"$HOME/Alt\"\n", (home / "Music/Ohrwald").string()},
        {"XDG_MUSIC_DIR=\"$(rm -rf x)\"\n", (home / "Music/Ohrwald").string()}, // taken as text, not run
    };
    fs::create_directories(home / ".config");
    for (const auto& f : faelle) {
        // The file is removed before each case so that the "no file" case and every later one
        // never read what the previous case wrote.
        fs::remove(home / ".config/user-dirs.dirs");
        if (f.datei) std::ofstream(home / ".config/user-dirs.dirs") << f.datei;
        EXPECT_EQ(aufnahmestandardordner(), f.erwartet) << (f.datei ? f.datei : "(no file)");
    }
    // XDG_CONFIG_HOME moves the file.
    fs::create_directories(home / "konfig");
    // A different folder name from every earlier case proves that the file in XDG_CONFIG_HOME, not
    // the one in `~/.config`, was read.
    std::ofstream(home / "konfig/user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Klaenge\"\n";
    setenv("XDG_CONFIG_HOME", (home / "konfig").c_str(), 1);
    EXPECT_EQ(aufnahmestandardordner(), (home / "Klaenge/Ohrwald").string());
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", althome.c_str(), 1);
    fs::remove_all(home);
}

// For each of the three choices and both containers: 25 blocks are queued, the file is read back,
// and the container, PCM_16, 11025 Hz, the channel count, the frame count and every sample are
// checked.
TEST_F(Aufnahmedatei, WritesWhatWasChosenInTheFormatOfTheExtension)
{
    struct Fall {
        const char* name;
        Aufnahmeart art;
        int format;
    };
    const Fall faelle[] = {
        {"aus.flac", Aufnahmeart::ausgang, SF_FORMAT_FLAC}, {"ein.flac", Aufnahmeart::eingang, SF_FORMAT_FLAC},
        {"beide.flac", Aufnahmeart::beide, SF_FORMAT_FLAC}, {"aus.wav", Aufnahmeart::ausgang, SF_FORMAT_WAV},
        {"ein.WAV", Aufnahmeart::eingang, SF_FORMAT_WAV},   {"beide.wav", Aufnahmeart::beide, SF_FORMAT_WAV},
    };
    constexpr int bloecke = 25;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Taufnahmeschreiber schreiber;
        std::string fehler;
        // The folder `unter` does not exist yet, so `starten` has to create it.
        const fs::path pfad = dir / "unter" / f.name; // the folder is made as needed
        ASSERT_TRUE(schreiber.starten(pfad.string(), f.art, fehler)) << fehler;
        EXPECT_TRUE(schreiber.laeuft());
        EXPECT_EQ(schreiber.pfad(), pfad.string());
        // The frame-count check below requires that every block queued here is in the file once
        // `beenden` returns.
        liefern(0, bloecke);
        schreiber.beenden();
        EXPECT_FALSE(schreiber.laeuft());
        EXPECT_EQ(schreiber.fehlerholen(), "");
        // `aktiv` must be false after `beenden`, otherwise a later `liefern` would keep retrying
        // against a stopped writer.
        EXPECT_FALSE(aufnahme.aktiv);

        const Tgelesen g = lies(pfad.string());
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(g.info.format, f.format | SF_FORMAT_PCM_16);
        EXPECT_EQ(g.info.samplerate, 11025);
        // `beide` writes two interleaved channels, input on the left and output on the right; the
        // other choices write one channel.
        const int kanaele = f.art == Aufnahmeart::beide ? 2 : 1;
        ASSERT_EQ(g.info.channels, kanaele);
        ASSERT_EQ(g.info.frames, bloecke * blocklen);
        std::int16_t ein[blocklen], aus[blocklen];
        int falsch = 0;
        for (int k = 0; k < bloecke; ++k) {
            einblock(k, ein, aus);
            for (int i = 0; i < blocklen; ++i) {
                // Index of frame `k*blocklen+i` in the interleaved data. Worked example: k=2, i=3
                // with two channels gives `(2*blocklen+3)*2` for the left sample and one more for
                // the right.
                const std::size_t j = static_cast<std::size_t>(k * blocklen + i) * kanaele;
                switch (f.art) {
                case Aufnahmeart::ausgang: falsch += g.samples[j] != aus[i]; break;
                case Aufnahmeart::eingang: falsch += g.samples[j] != ein[i]; break;
                case Aufnahmeart::beide: falsch += g.samples[j] != ein[i] || g.samples[j + 1] != aus[i]; break;
                }
            }
        }
        EXPECT_EQ(falsch, 0) << "left is the input, right the output";
    }
}

// Whatever is at the name, the dialog's or one given on the command line (an older recording,
// the input being played, a link, a pipe), stays as it is: the recording takes the next number.
TEST_F(Aufnahmedatei, NothingAtTheNameIsEverReplacedTheNameIsNumbered)
{
    // A name already taken gets `-2`, then `-3` and so on. Because `-2` is also occupied in every
    // case below, the recording must land at `-3`.
    const std::string pfad = (dir / "ohrwald-20261215-092405.flac").string();
    const std::string zweiter = (dir / "ohrwald-20261215-092405-2.flac").string();
    const std::string dritter = (dir / "ohrwald-20261215-092405-3.flac").string();
    // A 5-byte target for the link case; its size is checked afterwards to prove that the link was
    // not written through.
    std::ofstream(dir / "anderswo") << "fremd";
    const struct {
        const char* name;
        std::function<void()> anlegen;
    } faelle[] = {
        {"an older recording", [&] { std::ofstream(pfad) << "alt"; }},
        {"a link to a file", [&] { fs::create_symlink(dir / "anderswo", pfad); }},
        {"a dangling link", [&] { fs::create_symlink(dir / "nirgends.flac", pfad); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(pfad.c_str(), 0644), 0); }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // `fs::remove` deletes a link itself, not its target, so each case starts with none of the
        // three names present.
        for (const auto& p : {pfad, zweiter, dritter}) fs::remove(p);
        f.anlegen();
        // The kind of entry at the name (regular file, symlink or FIFO) must be the same after
        // recording.
        const auto vorher = fs::symlink_status(pfad).type();
        // The 8 bytes of "auch alt" occupy the `-2` name; `file_size` later proves they were left
        // untouched.
        std::ofstream(zweiter) << "auch alt";
        Taufnahmeschreiber schreiber;
        std::string fehler;
        // In the pipe case, `starten` returning at all shows that the FIFO was not opened for
        // writing, since that open would wait for a reader.
        ASSERT_TRUE(schreiber.starten(pfad, Aufnahmeart::ausgang, fehler)) << fehler;
        EXPECT_EQ(schreiber.pfad(), dritter);
        liefern(0, 3);
        schreiber.beenden();
        EXPECT_EQ(lies(dritter).info.frames, 3 * blocklen);
        EXPECT_EQ(fs::symlink_status(pfad).type(), vorher);
        EXPECT_EQ(fs::file_size(zweiter), 8u);
        EXPECT_EQ(fs::file_size(dir / "anderswo"), 5u);
        // Writing through the dangling link would have created its target.
        EXPECT_FALSE(fs::exists(dir / "nirgends.flac"));
    }
}

TEST_F(Aufnahmedatei, UnusableNamesAndFoldersAreRefusedWithAMessage)
{
    std::ofstream(dir / "datei") << "x";
    struct Fall {
        std::string pfad, teil;
    };
    // Three refusals: an unknown extension; a folder path that runs through a regular file, so the
    // folder `unter` cannot be made; and a trailing slash, which leaves no file name and so no
    // extension.
    const Fall faelle[] = {
        {(dir / "a.mp3").string(), ".flac or .wav"},
        {(dir / "datei/unter/a.flac").string(), "cannot create the folder"},
        {(dir / "nichtda").string() + "/", ".flac or .wav"},
    };
    for (const auto& f : faelle) {
        Taufnahmeschreiber schreiber;
        std::string fehler;
        EXPECT_FALSE(schreiber.starten(f.pfad, Aufnahmeart::ausgang, fehler)) << f.pfad;
        EXPECT_NE(fehler.find(f.teil), std::string::npos) << fehler;
        // A refused start must leave nothing running and `aktiv` false, so later blocks are not
        // accepted into the queue.
        EXPECT_FALSE(schreiber.laeuft());
        EXPECT_FALSE(aufnahme.aktiv);
    }
}

// In a child that kills itself hard after a while of recording: what the file holds then.
std::vector<std::int16_t> nachkill(const fs::path& pfad, int bloecke)
{
    // The recording runs in a forked child so that a real SIGKILL leaves the file exactly as it
    // stood on disk. Exit code 3 means the start failed and 4 means the child survived `raise`;
    // the parent reports the status whenever the child did not die from SIGKILL.
    const pid_t kind = fork();
    if (kind == 0) {
        Taufnahmeschreiber schreiber;
        std::string fehler;
        // `_exit` skips atexit handlers and static destructors, which in the forked child belong
        // to the parent's test run.
        if (!schreiber.starten(pfad.string(), Aufnahmeart::ausgang, fehler)) _exit(3);
        liefern(0, bloecke);
        // Long enough for the header to be brought up to date at least once after the last block.
        std::this_thread::sleep_for(std::chrono::seconds(Taufnahmeschreiber::kopfsekunden) * 2 + 500ms);
        // SIGKILL cannot be caught, so neither the destructor of `schreiber` nor `beenden` runs.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    waitpid(kind, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    std::vector<std::int16_t> s;
    std::string fehler;
    // The killed file must still load, and it returns whatever samples the reader finds.
    EXPECT_TRUE(soundfileload(pfad.string(), s, fehler)) << fehler;
    return s;
}

// A WAV killed while sound streams in at its real pace: what its header declares lags what
// the file holds by at most a second (readers that trust the header lose no more).
TEST_F(Aufnahmedatei, AfterAHardKillTheWavHeaderLagsTheDataByAtMostASecond)
{
    for (const int bloecke : {23, 47, 61}) {
        SCOPED_TRACE(bloecke);
        const fs::path pfad = dir / ("takt" + std::to_string(bloecke) + ".wav");
        // As in `nachkill`, a forked child records and kills itself, but here the blocks arrive at
        // the capture's own pace instead of all at once.
        const pid_t kind = fork();
        if (kind == 0) {
            Taufnahmeschreiber schreiber;
            std::string fehler;
            if (!schreiber.starten(pfad.string(), Aufnahmeart::ausgang, fehler)) _exit(3);
            const auto start = std::chrono::steady_clock::now();
            for (int k = 0; k < bloecke; ++k) {
                // The capture's pace: one block every 1024/11025 s.
                std::this_thread::sleep_until(start + k * 1024 * 1000000us / 11025);
                liefern(k, k + 1);
            }
            raise(SIGKILL);
            _exit(4);
        }
        int status = 0;
        waitpid(kind, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        std::ifstream in(pfad, std::ios::binary);
        const std::string roh{std::istreambuf_iterator<char>(in), {}};
        // 44 bytes is the canonical WAV header. The test expects the `data` chunk id at offset 36
        // and its size field at 40, as written by a 16-byte `fmt ` chunk.
        ASSERT_GE(roh.size(), 44u);
        ASSERT_EQ(roh.substr(36, 4), "data");
        std::uint32_t angegeben = 0;
        // The data size is read little-endian from bytes 43 down to 40. Worked example: bytes 00
        // 10 00 00 give 0x1000 = 4096.
        for (int i = 3; i >= 0; --i) angegeben = angegeben << 8 | static_cast<unsigned char>(roh[40 + i]);
        // Seconds are bytes divided by 2 (16-bit mono) and by 11025. Worked example: 220500 bytes
        // are 10 s.
        const double da = static_cast<double>(roh.size() - 44) / 2 / 11025;
        const double kopf = static_cast<double>(angegeben) / 2 / 11025;
        std::cout << bloecke << " blocks: " << da << " s in the file, " << kopf << " s in the header\n";
        EXPECT_LE(da - kopf, 1.0);
        // The header may lag behind the data, but it must never claim more than the file holds.
        EXPECT_LE(kopf, da);
    }
}

TEST_F(Aufnahmedatei, AHardKillLeavesAReadableFile)
{
    constexpr int bloecke = 54; // about 5 s
    for (const char* name : {"kill.wav", "kill.flac"}) {
        SCOPED_TRACE(name);
        const auto s = nachkill(dir / name, bloecke);
        // FLAC holds back what its last unfinished frame would take (4096 samples).
        EXPECT_GE(s.size(), static_cast<std::size_t>(bloecke * blocklen - 4096));
        // Never more than was queued.
        EXPECT_LE(s.size(), static_cast<std::size_t>(bloecke * blocklen));
        std::int16_t ein[blocklen], aus[blocklen];
        int falsch = 0;
        for (std::size_t j = 0; j < s.size(); ++j) {
            // The expected block is regenerated each time `j` crosses a block boundary. Only the
            // output half is compared, because `nachkill` records `ausgang`.
            if (j % blocklen == 0) einblock(static_cast<int>(j / blocklen), ein, aus);
            falsch += s[j] != aus[j % blocklen];
        }
        EXPECT_EQ(falsch, 0);
    }
}

// A tmpfs of 64 KiB in a mount namespace of a child of its own; the child reports by exit code.
TEST_F(Aufnahmedatei, AFullDiskStopsTheRecordingWithAMessage)
{
    // The mount point for the small tmpfs; it is created in the parent so that it exists in the
    // child's view too.
    const fs::path klein = dir / "klein";
    fs::create_directories(klein);
    // The child writes one message line per format into the pipe, and the parent collects them.
    int rohr[2];
    ASSERT_EQ(pipe(rohr), 0);
    const pid_t kind = fork();
    if (kind == 0) {
        close(rohr[0]);
        // Tries a plain mount namespace first, which needs privilege, then a user plus mount
        // namespace. Exit code 77 tells the parent to skip the test.
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(77);
        // Making every mount private keeps the tmpfs from propagating back into the parent's
        // namespace.
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        if (mount("tmpfs", klein.c_str(), "tmpfs", 0, "size=64k") != 0) _exit(77);
        for (const char* name : {"voll.wav", "voll.flac"}) {
            Taufnahmeschreiber schreiber;
            std::string fehler;
            if (!schreiber.starten((klein / name).string(), Aufnahmeart::beide, fehler)) _exit(3);
            // Blocks are queued on their own thread because `liefern` waits while the queue is
            // full. It returns once the writer stops and clears `aktiv`.
            std::thread audio([] { liefern(0, 200); }); // 800 KiB of sound
            // A 30 s deadline keeps a writer that never stops from hanging the child; in that case
            // `gestoppt` is false and the child exits with 6.
            const auto frist = std::chrono::steady_clock::now() + 30s;
            while (schreiber.laeuft() && std::chrono::steady_clock::now() < frist) std::this_thread::sleep_for(10ms);
            audio.join();
            const bool gestoppt = !schreiber.laeuft() && !aufnahme.aktiv;
            // The message is fetched before `beenden` and sent even when the check fails, so the
            // parent can print it.
            fehler = schreiber.fehlerholen();
            schreiber.beenden();
            const std::string zeile = fehler + "\n";
            if (write(rohr[1], zeile.data(), zeile.size()) < 0) _exit(5);
            if (!gestoppt) _exit(6);
            // Removing the full file frees the 64 KiB, so the FLAC run starts on an empty disk
            // rather than one already full.
            fs::remove(klein / name);
        }
        _exit(0);
    }
    // The parent closes its write end so that `read` reaches end of file once the child's end
    // closes.
    close(rohr[1]);
    std::string meldungen;
    char puffer[256];
    ssize_t n;
    while ((n = read(rohr[0], puffer, sizeof puffer)) > 0) meldungen.append(puffer, static_cast<std::size_t>(n));
    close(rohr[0]);
    int status = 0;
    waitpid(kind, &status, 0);
    // Exit code 77 is the child's signal that no tmpfs could be mounted.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a tmpfs here";
    std::cout << meldungen;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << meldungen;
    // Each message quotes the path of the file that could not be written, one for each format.
    EXPECT_NE(meldungen.find("recording stopped: cannot write '" + (klein / "voll.wav").string()), std::string::npos);
    EXPECT_NE(meldungen.find("recording stopped: cannot write '" + (klein / "voll.flac").string()), std::string::npos);
}

} // namespace
