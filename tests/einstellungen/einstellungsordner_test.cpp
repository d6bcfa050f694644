/*
 * Checks the rule that picks the settings folder and the two helpers around it. The folder given
 * on the command line comes first. Next is the current folder when it holds a config.dat, then an
 * absolute XDG_CONFIG_HOME, then HOME/.config, and the current folder is the last fallback. The
 * Ordnerumgebung fixture runs each case with a fresh temporary folder as the current folder and
 * the two variables set as the case says. TearDown restores the folder and the environment. The
 * last tests cover how einstellungsdatei joins a folder and a name, and how
 * einstellungsordneranlegen builds missing folders.
 */
#include "einstellungen/einstellungsordner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs each case in a fresh temporary folder as the current folder, with HOME and
// XDG_CONFIG_HOME set as the case says, and puts everything back afterwards.
class Ordnerumgebung : public ::testing::Test {
protected:
    void SetUp() override
    {
        alt_ = fs::current_path();
        for (const char* n : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* v = std::getenv(n);
            // Slot 0 holds HOME and slot 1 holds XDG_CONFIG_HOME; nullopt records that the
            // variable was unset, so TearDown unsets it rather than leaving an empty value.
            altumgebung_[n == std::string("HOME") ? 0 : 1] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        // The process id keeps test processes that run at once apart, and remove_all clears
        // whatever an earlier run with the same id left behind.
        tmp_ = fs::temp_directory_path() / ("ordner_test_" + std::to_string(::getpid()));
        fs::remove_all(tmp_);
        fs::create_directories(tmp_ / "cwd");
        // A cwd subfolder keeps the relative config.dat of the cases apart from the folders that
        // the creation tests make directly under tmp_.
        fs::current_path(tmp_ / "cwd");
    }
    void TearDown() override
    {
        // The process leaves the folder before deleting it, so it never sits in a removed current
        // folder.
        fs::current_path(alt_);
        fs::remove_all(tmp_);
        const char* namen[] = {"HOME", "XDG_CONFIG_HOME"};
        for (int i = 0; i < 2; ++i) {
            if (altumgebung_[i]) ::setenv(namen[i], altumgebung_[i]->c_str(), 1);
            else ::unsetenv(namen[i]);
        }
    }
    // A null value unsets the variable, while "" sets it empty, so the cases can tell an absent
    // variable from an empty one.
    static void setze(const char* name, const char* wert)
    {
        if (wert) ::setenv(name, wert, 1);
        else ::unsetenv(name);
    }

    fs::path alt_, tmp_;
    std::optional<std::string> altumgebung_[2];
};

struct Fall {
    const char* was;
    const char* befehlszeile;
    bool configimordner; // a config.dat in the current folder
    const char* home;
    const char* xdg;
    // Holds the exact string expected back, with "." for the current folder and no trailing slash,
    // as "/x//" -> "/x/ohrwald" and "rel/d/" -> "rel/d" show.
    const char* erwartet;
};

TEST_F(Ordnerumgebung, OrderOfTheRule)
{
    const Fall faelle[] = {
        {"XDG_CONFIG_HOME when the current folder has no config.dat", "", false, "/h", "/x", "/x/ohrwald"},
        {"trailing slashes of XDG_CONFIG_HOME dropped", "", false, "/h", "/x//", "/x/ohrwald"},
        {"~/.config without XDG_CONFIG_HOME", "", false, "/h", nullptr, "/h/.config/ohrwald"},
        {"~/.config when XDG_CONFIG_HOME is empty", "", false, "/h", "", "/h/.config/ohrwald"},
        {"a relative XDG_CONFIG_HOME is ignored", "", false, "/h", "rel", "/h/.config/ohrwald"},
        {"the current folder when it holds a config.dat", "", true, "/h", "/x", "."},
        {"the current folder without any home", "", false, nullptr, nullptr, "."},
        {"--config-dir wins over a config.dat here", "/d", true, "/h", "/x", "/d"},
        {"--config-dir wins over XDG_CONFIG_HOME", "rel/d/", false, "/h", "/x", "rel/d"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        // The earlier case's config.dat is removed first, so only the case's own flag decides
        // whether the file is present.
        fs::remove("config.dat");
        // The temporary stream writes and closes within this statement, so the file exists before
        // the lookup below.
        if (f.configimordner) std::ofstream("config.dat") << "x";
        setze("HOME", f.home);
        setze("XDG_CONFIG_HOME", f.xdg);
        EXPECT_EQ(einstellungsordner(f.befehlszeile), f.erwartet);
    }
}

TEST_F(Ordnerumgebung, AFolderNamedConfigDatStillCountsAsPresent)
{
    // So that the damaged set-up is reported where it is instead of silently passed over.
    fs::create_directory("config.dat");
    setze("XDG_CONFIG_HOME", "/x");
    // Only the presence of the name counts here, even with an absolute XDG_CONFIG_HOME set.
    EXPECT_EQ(einstellungsordner(""), ".");
}

TEST(Einstellungsdatei, JoinsFolderAndName)
{
    EXPECT_EQ(einstellungsdatei(".", "config.dat"), "config.dat");
    // Both "." and an empty folder give the bare name, with no "./" prefix.
    EXPECT_EQ(einstellungsdatei("", "config.dat"), "config.dat");
    EXPECT_EQ(einstellungsdatei("/x/ohrwald", "ohrwald.toml"), "/x/ohrwald/ohrwald.toml");
}

TEST_F(Ordnerumgebung, AnlegenMakesEveryMissingLevelPrivately)
{
    const std::string ordner = (tmp_ / "a" / "b" / "ohrwald").string();
    std::string fehler;
    ASSERT_TRUE(einstellungsordneranlegen(ordner, fehler)) << fehler;
    EXPECT_TRUE(fs::is_directory(ordner));
    struct stat st {};
    ASSERT_EQ(::stat(ordner.c_str(), &st), 0);
    // The 0777 mask drops the file-type bits, and 0700 means only the owner may enter, read or
    // write the last level.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A second time is no error.
    EXPECT_TRUE(einstellungsordneranlegen(ordner, fehler)) << fehler;
}

TEST_F(Ordnerumgebung, AnlegenFailsWithAMessageWhereAFileIsInTheWay)
{
    std::ofstream(tmp_ / "datei") << "x";
    std::string fehler;
    // A regular file stands where a parent folder must go, so creation fails, returns false and
    // fills fehler.
    EXPECT_FALSE(einstellungsordneranlegen((tmp_ / "datei" / "ohrwald").string(), fehler));
    EXPECT_NE(fehler.find("cannot create the settings folder"), std::string::npos) << fehler;
}

} // namespace
