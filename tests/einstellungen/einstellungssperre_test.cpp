#include "optionsmodell_fixture.h"

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "einstellungen/einstellungssperre.h"

namespace {

namespace fs = std::filesystem;

class Sperre : public Optionsmodell {
protected:
    void TearDown() override
    {
        programmsperre().freigeben();
        einstellungennurlesen = false;
        Optionsmodell::TearDown();
    }
};

TEST_F(Sperre, TheSecondHolderIsToldWhoHasTheFolder)
{
    Teinstellungssperre erste, zweite;
    std::string fehler;
    ASSERT_TRUE(erste.nehmen(dir.string(), "ohrwald", fehler)) << fehler;
    EXPECT_FALSE(zweite.nehmen(dir.string(), "ohrwald-process", fehler, 200));
    EXPECT_EQ(fehler, "settings in use by ohrwald (pid " + std::to_string(::getpid()) + ")");
    erste.freigeben();
    ASSERT_TRUE(zweite.nehmen(dir.string(), "ohrwald-process", fehler)) << fehler;
}

// A second start on a folder in use runs on, says so, and its end saves nothing: the first
// program's settings (and what a tool imported meanwhile) are not undone by it.
TEST_F(Sperre, ASecondStartOnAFolderInUseSavesNothing)
{
    Teinstellungssperre erste;
    std::string fehler;
    ASSERT_TRUE(erste.nehmen(dir.string(), "ohrwald", fehler)) << fehler;
    programmsperrenehmen(dir.string(), "ohrwald");
    EXPECT_TRUE(einstellungennurlesen);
    configstartwerte();
    optionsstart(file);
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(dir / "ohrwald.toml"));
    EXPECT_EQ(rufe["mixerrestore"], 1);

    erste.freigeben();
    programmsperrenehmen(dir.string(), "ohrwald");
    EXPECT_FALSE(einstellungennurlesen);
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;
    EXPECT_TRUE(fs::exists(file));
}

// What a killed save left is cleaned at the next start; nothing else is touched.
TEST_F(Sperre, StaleTemporariesGoAtTheStart)
{
    const char* weg[] = {"config.dat.tmp", "config.dat.tmp-123-0-abcd", "ohrwald.toml.tmp-9-1-0000"};
    const char* bleibt[] = {"config.dat", "anderes.tmp", "config.dat.tmpx", "ohrwald.toml"};
    for (const char* n : weg) std::ofstream(dir / n) << "halb";
    for (const char* n : bleibt) std::ofstream(dir / n) << "ganz";
    fs::create_directories(dir / "ohrwald.toml.tmp-ordner" / "x");
    std::ofstream(dir / "opfer") << "ganz";
    fs::create_symlink(dir / "opfer", dir / "config.dat.tmp-1-1-1111");
    Teinstellungssperre s;
    std::string fehler;
    ASSERT_TRUE(s.nehmen(dir.string(), "ohrwald", fehler)) << fehler;
    for (const char* n : weg) EXPECT_FALSE(fs::exists(dir / n)) << n;
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "config.dat.tmp-1-1-1111")));
    for (const char* n : bleibt) EXPECT_TRUE(fs::exists(dir / n)) << n;
    EXPECT_TRUE(fs::exists(dir / "ohrwald.toml.tmp-ordner" / "x"));
    EXPECT_TRUE(fs::exists(dir / "opfer"));
}

// A lock file that is not a regular file is never opened: no lock, no save, no harm.
TEST_F(Sperre, ALockFileThatIsNoFileIsLeftAlone)
{
    ASSERT_EQ(::mkfifo((dir / sperrdateiname).c_str(), 0644), 0);
    Teinstellungssperre s;
    std::string fehler;
    EXPECT_FALSE(s.nehmen(dir.string(), "ohrwald", fehler));
    EXPECT_NE(fehler.find(sperrdateiname), std::string::npos) << fehler;
    programmsperrenehmen(dir.string(), "ohrwald");
    EXPECT_TRUE(einstellungennurlesen);
    EXPECT_TRUE(fs::is_fifo(dir / sperrdateiname));
}

} // namespace
