#include "einstellungen/einstellungsordner.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "einstellungen/configdatei.h"

namespace {
bool istordner(const std::string& pfad)
{
    struct stat st {};
    return ::stat(pfad.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string umgebung(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string ohneschraegstrich(std::string s)
{
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
} // namespace

std::string einstellungsordner(const std::string& befehlszeile)
{
    if (!befehlszeile.empty()) return ohneschraegstrich(befehlszeile);
    // Any entry named config.dat counts, so that a damaged one is reported, not passed over.
    struct stat st {};
    if (::lstat(configdateiname, &st) == 0) return ".";
    // Relative values are to be ignored, as the base directory rules ask.
    const std::string xdg = umgebung("XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg.front() == '/') return ohneschraegstrich(xdg) + "/ohrwald";
    const std::string home = umgebung("HOME");
    if (!home.empty() && home.front() == '/') return ohneschraegstrich(home) + "/.config/ohrwald";
    return "."; // no home at all: the current folder, as before
}

std::string einstellungsdatei(const std::string& ordner, const char* name)
{
    if (ordner.empty() || ordner == ".") return name;
    return ordner + "/" + name;
}

bool einstellungsordneranlegen(const std::string& ordner, std::string& fehler)
{
    if (ordner.empty() || ordner == "." || istordner(ordner)) return true;
    // One level at a time, so that each new folder gets the private mode.
    std::string teil;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = ordner.find('/', pos + 1);
        teil = ordner.substr(0, pos);
        if (teil.empty() || istordner(teil)) continue;
        if (::mkdir(teil.c_str(), 0700) != 0 && errno != EEXIST) {
            fehler = "cannot create the settings folder \"" + ordner + "\": " + std::strerror(errno);
            return false;
        }
    }
    if (!istordner(ordner)) {
        fehler = "cannot create the settings folder \"" + ordner + "\": not a folder";
        return false;
    }
    return true;
}
