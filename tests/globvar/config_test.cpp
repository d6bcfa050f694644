/*
 * Checks that the global record Tconfig is a fixed little-endian byte layout of 19644 bytes, and
 * that configladen and configspeichern move it to and from a file unchanged. Each fixture test
 * works in its own temp directory, named by process id and test name, and starts from
 * configstartwerte. Tests compare whole-record byte images taken before and after a call. Loading
 * copies as many bytes as the file holds, up to the record size, and leaves the rest as it was. A
 * failed save keeps the old file, leaves no ".tmp" file behind and puts the path in the error
 * text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "globvar/config.h"

namespace fs = std::filesystem;

namespace {

class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep parallel runs and separate tests from sharing or
        // wiping each other's files.
        dir = fs::temp_directory_path() / ("ohrwald-config-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "config.dat").string();
        configstartwerte();
    }
    void TearDown() override
    {
        // One test makes the directory read-only, so owner rights are given back first; without
        // that, remove_all could not delete the file inside it.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        fs::remove_all(dir);
    }

    void writefile(const std::vector<std::uint8_t>& bytes)
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before configladen reads it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::vector<std::uint8_t> readfile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::uint8_t> image()
    {
        // The raw bytes include padding and reserve, so a comparison of two images catches a
        // change to any byte of the record.
        std::vector<std::uint8_t> v(sizeof(Tconfig));
        std::memcpy(v.data(), &config, sizeof(Tconfig));
        return v;
    }

    fs::path dir;
    std::string file;
};

// The same seed always gives the same bytes, so a failing case can be rerun exactly.
std::vector<std::uint8_t> randombytes(std::size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(gen());
    return v;
}

} // namespace

// Receiver n starts at 564 + n*6360. For kurve[5][3] of receiver 1 that is 564 + 6360 + 216 +
// 2563*2 = 12266. The bytes 00 7D there read little-endian as 0x7D00 = 32000. norm[1] of receiver
// 2 lies at 564 + 12720 + 128.
TEST(ConfigLayout, FieldsReadLittleEndianAtTheirOffsets)
{
    Tconfig c{};
    auto* raw = reinterpret_cast<std::uint8_t*>(&c);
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
    std::memcpy(&d, raw + 564 + 2 * 6360 + 120 + 8, 8);
    EXPECT_EQ(d, 1.5);
    // digaus and lighton each take a single byte.
    c.digaus = 3;
    EXPECT_EQ(raw[556], 3);
    c.lighton = true;
    EXPECT_EQ(raw[524], 1);
}

TEST_F(ConfigFile, StartValuesHoldTheFourModulationNames)
{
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
    // A missing file returns false and must not reset or partly overwrite the record.
    EXPECT_FALSE(configladen(file));
    EXPECT_EQ(image(), before);
}

TEST_F(ConfigFile, EightByteFileMovesOnlyTheWindow)
{
    auto before = image();
    // 0xFFFFFFEC read as a signed 32-bit value is -20. Only these 8 bytes are copied, so
    // everything from offset 8 on keeps its start value.
    writefile({10, 0, 0, 0, 0xEC, 0xFF, 0xFF, 0xFF});
    ASSERT_TRUE(configladen(file));
    EXPECT_EQ(config.mainleft, 10);
    EXPECT_EQ(config.maintop, -20);
    auto after = image();
    EXPECT_TRUE(std::equal(before.begin() + 8, before.end(), after.begin() + 8));
}

TEST_F(ConfigFile, AllZeroFileEmptiesTheModulationNames)
{
    // A file of zeros replaces even the start names: a zero length byte empties each str16.
    writefile(std::vector<std::uint8_t>(19644, 0));
    ASSERT_TRUE(configladen(file));
    for (int m = 0; m < modslots; ++m) EXPECT_EQ(config.empfaenger[0].modname[m].length(), 0u);
    EXPECT_EQ(image(), std::vector<std::uint8_t>(19644, 0));
}

TEST_F(ConfigFile, LongerFileIgnoresTheExcessAndSavesExactSize)
{
    // Only the first 19644 bytes are taken, and a save writes exactly that many, so the 356
    // surplus bytes are gone from the saved file.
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

TEST_F(ConfigFile, SaveReproducesALoadedFileByteForByte)
{
    // Random bytes, padding and reserve included, survive load and save unchanged.
    auto bytes = randombytes(19644, 42);
    writefile(bytes);
    ASSERT_TRUE(configladen(file));
    std::string err;
    ASSERT_TRUE(configspeichern(err, file)) << err;
    EXPECT_EQ(readfile(file), bytes);
    // The save goes through file + ".tmp"; a successful save leaves no temp file.
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(ConfigFile, FailedSaveKeepsTheOldFileAndNamesIt)
{
    // Root ignores directory permissions, so the failure could not be provoked.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    auto bytes = randombytes(19644, 3);
    writefile(bytes);
    configstartwerte();
    // r-x without w: nothing can be created or renamed in the directory.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    std::string err;
    EXPECT_FALSE(configspeichern(err, file));
    EXPECT_NE(err.find(file), std::string::npos) << err;
    EXPECT_EQ(readfile(file), bytes);
}

TEST_F(ConfigFile, FailedWriteOfTheNewFileKeepsTheOldOne)
{
    // The new file cannot be created (its name is taken by a directory); root is stopped too.
    auto bytes = randombytes(19644, 5);
    writefile(bytes);
    configstartwerte();
    // A directory under the temp name stops the new file from being created, for any user.
    fs::create_directories(file + ".tmp");
    std::string err;
    EXPECT_FALSE(configspeichern(err, file));
    EXPECT_NE(err.find(file), std::string::npos) << err;
    EXPECT_EQ(readfile(file), bytes);
}

TEST_F(ConfigFile, FailedSaveIntoMissingDirectoryNamesTheFile)
{
    // Works as root too: the directory does not exist at all.
    const std::string missing = (dir / "gone" / "config.dat").string();
    std::string err;
    EXPECT_FALSE(configspeichern(err, missing));
    EXPECT_NE(err.find(missing), std::string::npos) << err;
    // No file and no parent directory may appear after the failure.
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
    // The failed rename must not leave the written temp file behind.
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}
