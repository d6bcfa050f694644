/*
 * Parses the command line without the GUI toolkit. main uses gefragt, ohnefenstergefragt and
 * anzeigeda to scan argv for single flags, so it can answer help, version and headless requests,
 * or refuse to start, before any display is needed. programmoptionenlesen then fills a
 * Tprogrammoptionen in one pass. Options that take a value come from the wertoptionen table, which
 * maps each name through a member pointer to its string field and supplies the wording of its
 * error. anzeigeda weighs QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY against the sockets found
 * in the file system and in /proc/net/unix.
 */
#include "oberflaeche/panel/programmoptionen.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "einstellungen/funkgeraet.h"

const char* const programmhilfe =
    "Usage: ohrwald [--config-dir DIR] [--input FILE | --demo] [--capture NAME]\n"
    "               [--playback NAME] [--virtual-device] [--record FILE] [--rig HOST:PORT]\n"
    "               [--headless]\n"
    "       ohrwald --list-devices\n"
    "Real-time audio filter for shortwave and amateur-radio listening.\n"
    "\n"
    "The settings (config.dat and ohrwald.toml, always together) are kept in the folder\n"
    "given with --config-dir; else in the current folder when it holds a config.dat;\n"
    "else in $XDG_CONFIG_HOME/ohrwald (by default ~/.config/ohrwald), made when first saved.\n"
    "\n"
    "  --config-dir DIR keep the settings in DIR\n"
    "  --input FILE     play a sound file, looped, through the filters instead of the\n"
    "                   sound card's input (any format libsndfile reads)\n"
    "  --demo           the same with a built-in 20-second shortwave demo signal\n"
    "  --list-devices   list the capture and the playback devices (* marks the default)\n"
    "  --capture NAME   capture from this device for this run: its name, or a part of\n"
    "                   exactly one name in any case\n"
    "  --playback NAME  play on this device for this run, found the same way\n"
    "  --virtual-device offer the filtered sound for this run also as the sound\n"
    "                   server's device \"Ohrwald\": other programs record it from\n"
    "                   \"Monitor of Ohrwald\" (PulseAudio or PipeWire)\n"
    "  --record FILE    record from the start into FILE (.flac or .wav)\n"
    "  --rig HOST:PORT  follow the receiver through hamlib's rigctld at HOST:PORT for\n"
    "                   this run (port 4532 when left out): its mode recalls the\n"
    "                   memory mapped to it, the panel shows frequency and mode\n"
    "  --headless       run without a window: no display needed; Ctrl+C or SIGTERM\n"
    "                   saves and ends; levels once a second when run in a terminal\n"
    "  --version        print the version and exit\n"
    "  -h, --help       this text\n";

namespace {

// Skips argv[0] and stops at "--", so an argument after it, such as a file called "--help", is not
// taken as the flag.
bool gefragt(int argc, const char* const* argv, std::string_view kurz, std::string_view lang)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") break;
        if (a == kurz || a == lang) return true;
    }
    return false;
}

// The options that take a value: the name and where it goes.
struct Twertoption {
    std::string_view name;
    // A member pointer: o.*feld writes the value into the matching string field of
    // Tprogrammoptionen.
    std::string Tprogrammoptionen::*feld;
    // The end of the "needs ..." error message for this option.
    const char* was;
};
constexpr Twertoption wertoptionen[] = {
    {"--input", &Tprogrammoptionen::input, "a file name"},
    {"--capture", &Tprogrammoptionen::capture, "a device name"},
    {"--playback", &Tprogrammoptionen::playback, "a device name"},
    {"--record", &Tprogrammoptionen::record, "a file name"},
    {"--config-dir", &Tprogrammoptionen::configdir, "a folder"},
    {"--rig", &Tprogrammoptionen::rig, "a rigctld address HOST:PORT"},
};

} // namespace

bool hilfegefragt(int argc, const char* const* argv) { return gefragt(argc, argv, "-h", "--help"); }

// Both forms are the same string, because --version has no short form.
bool versiongefragt(int argc, const char* const* argv) { return gefragt(argc, argv, "--version", "--version"); }

bool programmoptionenlesen(int argc, const char* const* argv, Tprogrammoptionen& o, std::string& error)
{
    // Reset first, so values from an earlier call cannot carry over.
    o = {};
    // Unlike gefragt, this loop gives "--" no special meaning; it matches no table entry and is
    // reported as an unknown argument.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            o.help = true;
            continue;
        }
        if (a == "--demo") {
            o.demo = true;
            continue;
        }
        if (a == "--version") {
            o.version = true;
            continue;
        }
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        if (a == "--virtual-device") {
            o.virtualdevice = true;
            continue;
        }
        if (a == "--list-devices") {
            o.listdevices = true;
            continue;
        }
        const Twertoption* w = nullptr;
        // Accepts both "--rig HOST" and "--rig=HOST". The '=' check keeps "--rigx" from matching
        // --rig. For example, "--rig=host:4532" gives the name "--rig" and, from substr(6), the
        // value "host:4532".
        for (const auto& k : wertoptionen)
            if (a == k.name || (a.size() > k.name.size() && a.compare(0, k.name.size(), k.name) == 0 && a[k.name.size()] == '='))
                w = &k;
        if (!w) {
            error = "unknown argument '" + a + "' (see --help)";
            return false;
        }
        const std::string name(w->name);
        std::string wert;
        // In the separate form the next argument is the value even when it begins with "--"; ++i
        // then skips it as an option.
        if (a == name) {
            if (i + 1 >= argc) {
                error = "option " + name + " needs " + w->was;
                return false;
            }
            wert = argv[++i];
        } else {
            wert = a.substr(name.size() + 1);
        }
        // Catches both "--input=" and "--input" followed by an empty argument.
        if (wert.empty()) {
            error = "option " + name + " needs " + w->was;
            return false;
        }
        // Empty values are refused above, so a field that is already filled can only come from an
        // earlier occurrence of the same option.
        if (!(o.*w->feld).empty()) {
            error = "option " + name + " given twice";
            return false;
        }
        o.*w->feld = wert;
    }
    if (o.demo && !o.input.empty()) {
        error = "--input and --demo exclude each other";
        return false;
    }
    // The address is only checked here; the parsed Tfunkadresse is dropped and o.rig keeps the
    // text as given.
    if (!o.rig.empty()) {
        Tfunkadresse a;
        if (!funkadresselesen(o.rig, a, error)) {
            error = "--rig: " + error;
            return false;
        }
    }
    return true;
}

// Unlike gefragt, this scan does not stop at "--".
bool ohnefenstergefragt(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--headless" || a == "--list-devices") return true;
    }
    return false;
}

namespace {

std::string umgebung(const char* name)
{
    const char* v = std::getenv(name);
    // An unset variable and an empty one both give an empty string.
    return v ? v : "";
}

// A local X display (":0", "unix:0.0") needs its server's socket, in the file system or abstract.
bool xserverda(const std::string& display)
{
    std::string rest = display;
    // Erasing four characters keeps the colon: "unix:0.0" becomes ":0.0".
    if (rest.rfind("unix:", 0) == 0) rest.erase(0, 4);
    if (rest.empty() || rest[0] != ':') return true; // host:N goes over the network (ssh -X): Qt's to judge
    // The display number runs from after the colon to the first dot. ":0.0" gives "0". ":1" gives
    // "1", because find returns npos and npos - 1 still reaches the end of the string.
    const std::string nummer = rest.substr(1, rest.find('.') - 1);
    const std::string pfad = "/tmp/.X11-unix/X" + nummer;
    if (std::filesystem::exists(pfad)) return true;
    // Abstract sockets have no file. /proc/net/unix lists them with a leading @, so a line ending
    // in "@/tmp/.X11-unix/X0" counts as a running server.
    std::ifstream unixsockets("/proc/net/unix");
    std::string zeile;
    while (std::getline(unixsockets, zeile))
        if (zeile.size() >= pfad.size() + 1 && zeile.compare(zeile.size() - pfad.size() - 1, std::string::npos, "@" + pfad) == 0)
            return true;
    return false;
}

bool waylandda(const std::string& name)
{
    if (name.empty()) return false;
    // An absolute WAYLAND_DISPLAY is the socket path itself. Otherwise it is a name such as
    // "wayland-0" inside XDG_RUNTIME_DIR, and no runtime folder means no session.
    if (name[0] == '/') return std::filesystem::exists(name);
    const std::string laufzeit = umgebung("XDG_RUNTIME_DIR");
    return !laufzeit.empty() && std::filesystem::exists(std::filesystem::path(laufzeit) / name);
}

} // namespace

bool anzeigeda(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Arguments after "--" are not options, so a "-platform" there is ignored.
        if (a == "--") break;
        if (a == "-platform" || a == "--platform") return true; // chosen by hand: Qt's to judge
    }
    const std::string plattform = umgebung("QT_QPA_PLATFORM");
    const std::string display = umgebung("DISPLAY"), wayland = umgebung("WAYLAND_DISPLAY");
    // offscreen, vnc, eglfs, linuxfb and the like need no desktop.
    if (!plattform.empty() && plattform.rfind("xcb", 0) != 0 && plattform.rfind("wayland", 0) != 0) return true;
    // An explicit xcb asks only for X, even when a Wayland session exists.
    if (plattform.rfind("xcb", 0) == 0) return !display.empty() && xserverda(display);
    if (plattform.rfind("wayland", 0) == 0) return waylandda(wayland);
    // With no platform chosen, either desktop will do, and Wayland is tried first.
    return waylandda(wayland) || (!display.empty() && xserverda(display));
}

const char* const ohneanzeige =
    "ohrwald: no desktop to show the panel on (no X display or Wayland session); "
    "run 'ohrwald --headless', or 'ohrwald-process IN OUT' for a recording\n";
