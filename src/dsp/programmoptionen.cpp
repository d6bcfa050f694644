#include "dsp/programmoptionen.h"

#include <string_view>

const char* const programmhilfe =
    "Usage: ohrwald [--input FILE | --demo] [--capture NAME] [--playback NAME]\n"
    "               [--record FILE] [--headless]\n"
    "       ohrwald --list-devices\n"
    "Real-time audio filter for shortwave and amateur-radio listening.\n"
    "Settings are kept in config.dat in the current directory.\n"
    "\n"
    "  --input FILE     play a sound file, looped, through the filters instead of the\n"
    "                   sound card's input (any format libsndfile reads)\n"
    "  --demo           the same with a built-in 20-second shortwave demo signal\n"
    "  --list-devices   list the capture and the playback devices (* marks the default)\n"
    "  --capture NAME   capture from this device for this run: its name, or a part of\n"
    "                   exactly one name in any case\n"
    "  --playback NAME  play on this device for this run, found the same way\n"
    "  --record FILE    record from the start into FILE (.flac or .wav)\n"
    "  --headless       run without a window: no display needed; Ctrl+C or SIGTERM\n"
    "                   saves and ends; levels once a second when run in a terminal\n"
    "  -h, --help       this text\n";

bool hilfegefragt(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") break;
        if (a == "-h" || a == "--help") return true;
    }
    return false;
}

namespace {

// The options that take a value: the name and where it goes.
struct Twertoption {
    std::string_view name;
    std::string Tprogrammoptionen::*feld;
    const char* was;
};
constexpr Twertoption wertoptionen[] = {
    {"--input", &Tprogrammoptionen::input, "a file name"},
    {"--capture", &Tprogrammoptionen::capture, "a device name"},
    {"--playback", &Tprogrammoptionen::playback, "a device name"},
    {"--record", &Tprogrammoptionen::record, "a file name"},
};

} // namespace

bool programmoptionenlesen(int argc, const char* const* argv, Tprogrammoptionen& o, std::string& error)
{
    o = {};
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
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        if (a == "--list-devices") {
            o.listdevices = true;
            continue;
        }
        const Twertoption* w = nullptr;
        for (const auto& k : wertoptionen)
            if (a == k.name || (a.size() > k.name.size() && a.compare(0, k.name.size(), k.name) == 0 && a[k.name.size()] == '='))
                w = &k;
        if (!w) {
            error = "unknown argument '" + a + "' (see --help)";
            return false;
        }
        const std::string name(w->name);
        std::string wert;
        if (a == name) {
            if (i + 1 >= argc) {
                error = "option " + name + " needs " + w->was;
                return false;
            }
            wert = argv[++i];
        } else {
            wert = a.substr(name.size() + 1);
        }
        if (wert.empty()) {
            error = "option " + name + " needs " + w->was;
            return false;
        }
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
    return true;
}

bool ohnefenstergefragt(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--headless" || a == "--list-devices") return true;
    }
    return false;
}
