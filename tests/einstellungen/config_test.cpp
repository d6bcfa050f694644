/*
 * Tests the fixed-size binary settings record Tconfig and its file: the byte layout, the start
 * values, loading files of any length or kind, and saving through a temporary that then replaces
 * the target. The fixture gives each test a folder of its own, resets the global config with
 * configstartwerte, and compares the record's raw bytes through image(). A load is expected to
 * copy as many bytes as the file holds, up to the record's size, and leave the rest untouched. A
 * failed save must leave the old file and no temporaries behind. Loads of special files run on a
 * detached thread with a deadline, so a blocking read fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "einstellungen/configdatei.h"

namespace fs = std::filesystem;

namespace {

class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name joins the process id and the test's name, so separate processes and
        // separate tests get separate folders.
        dir = fs::temp_directory_path() / ("ohrwald-config-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "config.dat").string();
        // Resets the global record, so values a previous test loaded do not carry over into this
        // one.
        configstartwerte();
    }
    void TearDown() override
    {
        // Owner permissions are restored first because some tests make the folder read-only, and
        // remove_all could not delete inside it then.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        fs::remove_all(dir);
    }

    void writefile(const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::vector<std::uint8_t> readfile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A missing or unreadable path gives an empty vector, because the failed stream's iterator
        // is already at its end.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::uint8_t> image()
    {
        // Copies padding bytes too, so comparisons cover every byte a save writes.
        std::vector<std::uint8_t> v(sizeof(Tconfig));
        std::memcpy(v.data(), &config, sizeof(Tconfig));
        return v;
    }

    fs::path dir;
    std::string file;
};

// Names of save temporaries left anywhere under `dir`.
std::vector<std::string> temporaere(const fs::path& dir)
{
    std::vector<std::string> v;
    // Matches ".tmp-" anywhere in a file name and walks subfolders, so temporaries beside a link's
    // target count as well.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().filename().string().find(".tmp-") != std::string::npos) v.push_back(e.path().string());
    return v;
}

std::vector<std::uint8_t> randombytes(std::size_t n, unsigned seed)
{
    // The fixed seed makes the bytes repeat from run to run; each byte keeps only the low 8 bits
    // of the generator's output.
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(gen());
    return v;
}

} // namespace

TEST(ConfigLayout, FieldsReadLittleEndianAtTheirOffsets)
{
    Tconfig c{};
    auto* raw = reinterpret_cast<std::uint8_t*>(&c);
    // The bytes 78 56 34 12 at offset 0 read back as 0x12345678, so mainleft is the first field
    // and is little-endian.
    raw[0] = 0x78; raw[1] = 0x56; raw[2] = 0x34; raw[3] = 0x12;
    EXPECT_EQ(c.mainleft, 0x12345678);
    // speicher[2].rausch at 8 + 2*72 + 68
    raw[8 + 2 * 72 + 68] = 40;
    EXPECT_EQ(c.speicher[2].rausch, 40);
    // empfaenger[1].kurve[5][3] at 564 + 6360 + 216 + (5*512+3)*2
    const std::size_t k = 564 + 6360 + 216 + (5 * 512 + 3) * 2;
    raw[k] = 0x00; raw[k + 1] = 0x7D;
    EXPECT_EQ(c.empfaenger[1].kurve[5][3], 32000);
    c.empfaenger[2].norm[1] = 1.5;
    double d;
    // The double norm[1] of empfaenger[2] sits at 564 + 12720 + 128 = 13412 and is read back bit
    // for bit.
    std::memcpy(&d, raw + 564 + 2 * 6360 + 120 + 8, 8);
    EXPECT_EQ(d, 1.5);
    c.digaus = 3;
    EXPECT_EQ(raw[556], 3);
    c.lighton = true;
    // A true bool is stored as the single byte 1.
    EXPECT_EQ(raw[524], 1);
}

TEST_F(ConfigFile, StartValuesHoldTheFourModulationNames)
{
    // Only receiver 0 gets the four names; slot 4 and every slot of receiver 1 stay empty.
    EXPECT_EQ(config.empfaenger[0].modname[0].utf8(), "FM");
    EXPECT_EQ(config.empfaenger[0].modname[1].utf8(), "AM");
    EXPECT_EQ(config.empfaenger[0].modname[2].utf8(), "AM schmal");
    EXPECT_EQ(config.empfaenger[0].modname[3].utf8(), "SSB");
    EXPECT_EQ(config.empfaenger[0].modname[4].length(), 0u);
    EXPECT_EQ(config.empfaenger[1].modname[0].length(), 0u);
    EXPECT_EQ(config.mainleft, 0);
    EXPECT_EQ(config.speicher[0].tpgrenz, 0);
}

TEST_F(ConfigFile, MissingFileKeepsStartValues)
{
    auto before = image();
    EXPECT_FALSE(configladen(file));
    EXPECT_EQ(image(), before);
}

TEST_F(ConfigFile, EightByteFileMovesOnlyTheWindow)
{
    auto before = image();
    // The bytes 10 0 0 0 give mainleft 10; EC FF FF FF is 0xFFFFFFEC, which is -20 as a signed
    // 32-bit maintop. Only these first 8 bytes may change.
    writefile({10, 0, 0, 0, 0xEC, 0xFF, 0xFF, 0xFF});
    ASSERT_TRUE(configladen(file));
    EXPECT_EQ(config.mainleft, 10);
    EXPECT_EQ(config.maintop, -20);
    auto after = image();
    EXPECT_TRUE(std::equal(before.begin() + 8, before.end(), after.begin() + 8));
}

TEST_F(ConfigFile, AllZeroFileEmptiesTheModulationNames)
{
    // A full record of zeros replaces the start values entirely, the modulation names included,
    // rather than being merged with them.
    writefile(std::vector<std::uint8_t>(19644, 0));
    ASSERT_TRUE(configladen(file));
    for (int m = 0; m < modslots; ++m) EXPECT_EQ(config.empfaenger[0].modname[m].length(), 0u);
    EXPECT_EQ(image(), std::vector<std::uint8_t>(19644, 0));
}

TEST_F(ConfigFile, LongerFileIgnoresTheExcessAndSavesExactSize)
{
    // Only the first 19644 of the 20000 bytes are taken, and the save writes back exactly those.
    auto bytes = randombytes(20000, 7);
    writefile(bytes);
    ASSERT_TRUE(configladen(file));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 19644, image().begin()));
    std::string err;
    ASSERT_TRUE(configspeichern(err, file)) << err;
    auto saved = readfile(file);
    ASSERT_EQ(saved.size(), 19644u);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), bytes.begin()));
}

// A record of another length is taken as far as it goes, and said.
TEST_F(ConfigFile, ARecordOfAnotherLengthIsTakenWithANote)
{
    const struct {
        std::size_t bytes;
        const char* says; // nullptr: no note
    } faelle[] = {{19644, nullptr}, {0, "0 bytes where 19644 are expected"}, {8, "8 bytes where 19644"},
                  {19643, "19643 bytes where"}, {19645, "longer than 19644 bytes"}, {3 * 19644, "longer than"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bytes);
        writefile(randombytes(f.bytes, 7));
        std::string fehler, hinweis;
        EXPECT_TRUE(configladen(file, &fehler, &hinweis));
        EXPECT_EQ(fehler, "");
        if (!f.says) {
            EXPECT_EQ(hinweis, "");
            continue;
        }
        EXPECT_NE(hinweis.find(f.says), std::string::npos) << hinweis;
        // Every note names the file it is about.
        EXPECT_NE(hinweis.find(file), std::string::npos) << hinweis;
    }
}

TEST_F(ConfigFile, SaveReproducesALoadedFileByteForByte)
{
    // Random bytes, padding and reserve included, survive load and save unchanged.
    auto bytes = randombytes(19644, 42);
    writefile(bytes);
    ASSERT_TRUE(configladen(file));
    std::string err;
    ASSERT_TRUE(configspeichern(err, file)) << err;
    EXPECT_EQ(readfile(file), bytes);
    // A successful save leaves no ".tmp-" file behind.
    EXPECT_TRUE(temporaere(dir).empty());
}

TEST_F(ConfigFile, FailedSaveKeepsTheOldFileAndNamesIt)
{
    // Root could create the temporary despite the read-only folder, so the failure this test needs
    // would not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    auto bytes = randombytes(19644, 3);
    writefile(bytes);
    configstartwerte();
    // Read and execute only: the old file stays readable, but no new entry can be made in the
    // folder.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    std::string err;
    EXPECT_FALSE(configspeichern(err, file));
    EXPECT_NE(err.find(file), std::string::npos) << err;
    EXPECT_EQ(readfile(file), bytes);
}

TEST_F(ConfigFile, FailedWriteOfTheNewFileKeepsTheOldOne)
{
    // The new file cannot be written whole (a file size limit stops root too).
    auto bytes = randombytes(19644, 5);
    writefile(bytes);
    configstartwerte();
    struct rlimit alt {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &alt), 0);
    // SIGXFSZ is ignored so that exceeding the limit gives a write error instead of killing the
    // test process.
    const auto altsignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit klein = alt;
    // 1000 bytes is below the record's size, so writing the new file stops partway.
    klein.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &klein), 0);
    std::string err;
    const bool ok = configspeichern(err, file);
    ::setrlimit(RLIMIT_FSIZE, &alt);
    std::signal(SIGXFSZ, altsignal);
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find(file), std::string::npos) << err;
    EXPECT_EQ(readfile(file), bytes);
    // Only config.dat is left in the folder, so the partial temporary was removed.
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "config.dat");
}

TEST_F(ConfigFile, FailedSaveIntoMissingDirectoryNamesTheFile)
{
    // Works as root too: the directory does not exist at all.
    const std::string missing = (dir / "gone" / "config.dat").string();
    std::string err;
    EXPECT_FALSE(configspeichern(err, missing));
    EXPECT_NE(err.find(missing), std::string::npos) << err;
    // Nothing is created when the folder is missing.
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(ConfigFile, SaveOverADirectoryInTheWayKeepsIt)
{
    // Rename over a non-empty directory fails for root as well: the old entry stays.
    fs::create_directories(dir / "config.dat" / "inside");
    std::string err;
    EXPECT_FALSE(configspeichern(err, file));
    EXPECT_NE(err.find(file), std::string::npos) << err;
    EXPECT_TRUE(fs::is_directory(dir / "config.dat" / "inside"));
    // The temporary is removed after the failed rename.
    EXPECT_TRUE(temporaere(dir).empty());
}

namespace {

// What lies at the settings file's name, and what a start must make of it.
struct Beschaedigt {
    const char* name;
    // Builds the case at file, inside dir.
    std::function<void(const fs::path& dir, const std::string& file)> anlegen;
    bool gelesen;     // configladen's answer
    bool meldung;     // whether an error text comes back (a plain missing file is not an error)
    // For example the "longer" case replaces all 19644 bytes, and the "short" case replaces 5000.
    std::size_t bytes; // how much of the record a read file replaced
};

// Runs configladen on another thread, so a read that blocks fails the test instead of hanging it.
std::optional<bool> ladenmitfrist(const std::string& file, std::string& fehler)
{
    // The promise is shared so the detached thread still owns it after this function has returned
    // on timeout; the thread holds its own copy of file.
    auto ergebnis = std::make_shared<std::promise<std::pair<bool, std::string>>>();
    auto zukunft = ergebnis->get_future();
    std::thread([file, ergebnis] {
        std::string f;
        const bool ok = configladen(file, &f);
        ergebnis->set_value({ok, f});
    }).detach();
    // After 20 seconds without an answer nullopt means the read blocked; the thread is left
    // running.
    if (zukunft.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return std::nullopt;
    const auto [ok, f] = zukunft.get();
    fehler = f;
    return ok;
}

} // namespace

TEST_F(ConfigFile, DamagedSettingsFilesOfEveryKindLoadSafelyOrNotAtAll)
{
    // Fills the file with n bytes of 0x05, so the bytes a load copied are easy to tell from the
    // rest of the image.
    auto bytes = [](std::size_t n) {
        return [n](const fs::path&, const std::string& f) {
            std::ofstream(f, std::ios::binary) << std::string(n, '\x05');
        };
    };
    auto link = [](const char* ziel) {
        return [ziel](const fs::path&, const std::string& f) { fs::create_symlink(ziel, f); };
    };
    const Beschaedigt faelle[] = {
        {"missing", [](const fs::path&, const std::string&) {}, false, false, 0},
        {"empty", bytes(0), true, false, 0},
        {"one byte", bytes(1), true, false, 1},
        {"short", bytes(5000), true, false, 5000},
        {"longer", bytes(3 * 19644), true, false, 19644},
        {"empty folder", [](const fs::path&, const std::string& f) { fs::create_directory(f); }, false, true, 0},
        {"folder with content",
         [](const fs::path&, const std::string& f) { fs::create_directories(fs::path(f) / "x"); }, false, true, 0},
        {"fifo without a writer", [](const fs::path&, const std::string& f) { ::mkfifo(f.c_str(), 0644); }, false,
         true, 0},
        {"link to /dev/zero", link("/dev/zero"), false, true, 0},
        {"link to /dev/null", link("/dev/null"), false, true, 0},
        {"link to a folder", link("/"), false, true, 0},
        {"dangling link", link("nowhere.dat"), false, false, 0},
        {"link loop",
         [](const fs::path& d, const std::string& f) {
             // b and config.dat point at each other, so resolving the name never reaches a file.
             fs::create_symlink("b", f);
             fs::create_symlink("config.dat", d / "b");
         },
         false, true, 0},
        {"link to a good file",
         [](const fs::path& d, const std::string& f) {
             std::ofstream(d / "real.dat", std::ios::binary) << std::string(100, '\x05');
             fs::create_symlink("real.dat", f);
         },
         true, false, 100},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        configstartwerte();
        fall.anlegen(dir, file);
        const auto vorher = image();
        std::string fehler;
        const auto ok = ladenmitfrist(file, fehler);
        ASSERT_TRUE(ok.has_value()) << "the read blocked";
        EXPECT_EQ(*ok, fall.gelesen);
        EXPECT_EQ(!fehler.empty(), fall.meldung) << fehler;
        if (fall.meldung) {
            EXPECT_NE(fehler.find(file), std::string::npos) << fehler;
        }
        const auto nachher = image();
        for (std::size_t i = 0; i < nachher.size(); ++i)
            ASSERT_EQ(nachher[i], i < fall.bytes ? 5 : vorher[i]) << "byte " << i;
    }
}

TEST_F(ConfigFile, UnreadableFileIsAnErrorWithItsName)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root reads everything";
    writefile(randombytes(19644, 9));
    // Mode none makes the file unreadable for its owner; root would still read it, hence the skip.
    fs::permissions(file, fs::perms::none, fs::perm_options::replace);
    const auto vorher = image();
    std::string fehler;
    EXPECT_FALSE(configladen(file, &fehler));
    EXPECT_NE(fehler.find(file), std::string::npos) << fehler;
    EXPECT_EQ(image(), vorher);
}

TEST_F(ConfigFile, SaveThroughASymlinkWritesItsTargetAndKeepsTheLink)
{
    // Relative links resolve from the link's folder, chains to their end (a regular file: a
    // link to nothing is refused, see the tool's tests).
    fs::create_directories(dir / "echt");
    std::ofstream(dir / "echt" / "ziel.dat") << "alt";
    fs::create_symlink("echt/ziel.dat", dir / "zwischen.dat");
    // The chain is config.dat to zwischen.dat to echt/ziel.dat, each link resolved relative to its
    // own folder.
    fs::create_symlink("zwischen.dat", file);
    config.mainleft = 1234;
    std::string err;
    ASSERT_TRUE(configspeichern(err, file)) << err;
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_TRUE(fs::is_symlink(dir / "zwischen.dat"));
    // The target holds the current image, mainleft 1234 included, while both links stay links.
    ASSERT_EQ(readfile((dir / "echt" / "ziel.dat").string()), image());
    EXPECT_TRUE(temporaere(dir).empty());
}

TEST_F(ConfigFile, SaveIgnoresWhatALeftoverTemporaryNamePointsTo)
{
    // A stale temporary file or a link at its name is replaced, never written through.
    const std::string opfer = (dir / "opfer").string();
    std::ofstream(opfer) << "keep me";
    const struct {
        const char* name;
        std::function<void()> anlegen;
    } faelle[] = {
        {"stale file", [&] { std::ofstream(file + ".tmp") << "old half-written"; }},
        {"link to another file", [&] { fs::create_symlink(opfer, file + ".tmp"); }},
        {"dangling link", [&] { fs::create_symlink(dir / "neu", file + ".tmp"); }},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Each case starts from the same state: no target and no entry at the ".tmp" name.
        fs::remove(file);
        fs::remove(file + ".tmp");
        fall.anlegen();
        std::string err;
        ASSERT_TRUE(configspeichern(err, file)) << err;
        EXPECT_EQ(readfile(file), image());
        // Saving with a dangling link at the ".tmp" name must not create that link's target.
        EXPECT_FALSE(fs::exists(dir / "neu"));
        std::ifstream in(opfer);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    }
}

TEST_F(ConfigFile, SaveKeepsTheFilesPermissions)
{
    writefile(randombytes(19644, 11));
    // Mode 0600 before the save; the replacement file must carry the same mode after it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    std::string err;
    ASSERT_TRUE(configspeichern(err, file)) << err;
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}
