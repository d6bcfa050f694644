// Which descriptors a save syncs. This program's own fsync stands in front of the C library's,
// notes what each descriptor names, and passes the call on.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

#include "einstellungen/configdatei.h"

namespace fs = std::filesystem;

namespace {
std::vector<std::string> gesynct;
}

extern "C" int fsync(int fd)
{
    char name[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), name, sizeof name - 1);
    gesynct.push_back(n > 0 ? std::string(name, static_cast<std::size_t>(n)) : std::string());
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

TEST(ConfigSync, SaveSyncsTheNewFileAndThenItsFolder)
{
    const fs::path dir = fs::canonical(fs::temp_directory_path()) / ("ohrwald-sync-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "echt");
    // Through a link the folder that holds the target is the one to sync.
    fs::create_symlink("echt/config.dat", dir / "config.dat");
    { std::ofstream(dir / "echt" / "config.dat") << "alt"; }
    configstartwerte();
    gesynct.clear();
    std::string err;
    ASSERT_TRUE(configspeichern(err, (dir / "config.dat").string())) << err;
    // The new file under its temporary name of its own, then the folder.
    ASSERT_EQ(gesynct.size(), 2u);
    const std::string anfang = (dir / "echt" / "config.dat.tmp-").string();
    EXPECT_EQ(gesynct[0].rfind(anfang, 0), 0u) << gesynct[0];
    EXPECT_EQ(gesynct[1], (dir / "echt").string());
    fs::remove_all(dir);
}
