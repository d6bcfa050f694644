/*
 * Reads the command line. hilfegefragt and versiongefragt look only for their own flags, so help
 * and version can be answered before the full parse runs. programmoptionenlesen first resets the
 * options. It then walks every argument, taking a value either from the next argument or from the
 * text after "=". It stops at the first unknown argument, empty value or conflict and leaves one
 * message in `error`. programmhilfe is the text printed for -h and --help.
 */
#include "dsp/programmoptionen.h"

#include <string_view>

const char* const programmhilfe =
    "Usage: ohrwald [--config-dir DIR] [--input FILE | --demo]\n"
    "Real-time audio filter for shortwave and amateur-radio listening.\n"
    "\n"
    "The settings (config.dat and ohrwald.toml, always together) are kept in the folder\n"
    "given with --config-dir; else in the current folder when it holds a config.dat;\n"
    "else in $XDG_CONFIG_HOME/ohrwald (by default ~/.config/ohrwald), made when first saved.\n"
    "\n"
    "  --config-dir DIR  keep the settings in DIR\n"
    "  --input FILE  play a sound file, looped, through the filters instead of the\n"
    "                sound card's input (any format libsndfile reads)\n"
    "  --demo        the same with a built-in 20-second shortwave demo signal\n"
    "  --version     print the version and exit\n"
    "  -h, --help    this text\n";

namespace {
// Matches whole arguments only and skips argv[0]. The scan stops at "--", so "ohrwald -- --help"
// gives false.
bool gefragt(int argc, const char* const* argv, std::string_view kurz, std::string_view lang)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") break;
        if (a == kurz || a == lang) return true;
    }
    return false;
}
} // namespace

bool hilfegefragt(int argc, const char* const* argv) { return gefragt(argc, argv, "-h", "--help"); }

// --version has no short form, so the same name is passed twice.
bool versiongefragt(int argc, const char* const* argv) { return gefragt(argc, argv, "--version", "--version"); }

bool programmoptionenlesen(int argc, const char* const* argv, Tprogrammoptionen& o, std::string& error)
{
    // Cleared first, so nothing from an earlier call carries over.
    o = {};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--config-dir" || a.rfind("--config-dir=", 0) == 0) {
            // A bare "--config-dir" as the last argument leaves configdir empty and fails the
            // check below. The 13 is the length of "--config-dir=", so "--config-dir=" alone also
            // gives an empty value. A later --config-dir replaces an earlier one without
            // complaint.
            if (a == "--config-dir" && i + 1 < argc) o.configdir = argv[++i];
            else if (a != "--config-dir") o.configdir = a.substr(13);
            if (o.configdir.empty()) {
                error = "option --config-dir needs a folder";
                return false;
            }
        } else if (a == "--input" || a.rfind("--input=", 0) == 0) {
            std::string wert;
            if (a == "--input") {
                if (i + 1 >= argc) {
                    error = "option --input needs a file name";
                    return false;
                }
                wert = argv[++i];
            } else {
                // The 8 is the length of "--input=".
                wert = a.substr(8);
            }
            if (wert.empty()) {
                error = "option --input needs a file name";
                return false;
            }
            // A second --input is refused even when it names the same file.
            if (!o.input.empty()) {
                error = "option --input given twice";
                return false;
            }
            o.input = wert;
        } else {
            error = "unknown argument '" + a + "' (see --help)";
            return false;
        }
    }
    // The check comes after the loop, so the order of --demo and --input makes no difference.
    if (o.demo && !o.input.empty()) {
        error = "--input and --demo exclude each other";
        return false;
    }
    return true;
}
