#include "dsp/programmoptionen.h"

#include <string_view>

const char* const programmhilfe =
    "Usage: ohrwald [--input FILE | --demo]\n"
    "Real-time audio filter for shortwave and amateur-radio listening.\n"
    "Settings are kept in config.dat and ohrwald.toml in the current directory.\n"
    "\n"
    "  --input FILE  play a sound file, looped, through the filters instead of the\n"
    "                sound card's input (any format libsndfile reads)\n"
    "  --demo        the same with a built-in 20-second shortwave demo signal\n"
    "  -h, --help    this text\n";

bool hilfegefragt(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") break;
        if (a == "-h" || a == "--help") return true;
    }
    return false;
}

bool programmoptionenlesen(int argc, const char* const* argv, Tprogrammoptionen& o, std::string& error)
{
    o = {};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--input" || a.rfind("--input=", 0) == 0) {
            std::string wert;
            if (a == "--input") {
                if (i + 1 >= argc) {
                    error = "option --input needs a file name";
                    return false;
                }
                wert = argv[++i];
            } else {
                wert = a.substr(8);
            }
            if (wert.empty()) {
                error = "option --input needs a file name";
                return false;
            }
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
    if (o.demo && !o.input.empty()) {
        error = "--input and --demo exclude each other";
        return false;
    }
    return true;
}
