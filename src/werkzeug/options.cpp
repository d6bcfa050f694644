/*
 * Turns argv into a Tkommandozeile: each argument is either a free file name or an option matched
 * by name, with its value checked and stored, and after the loop the free names are counted
 * against what the chosen run needs. Long options take a value as "--name=value" or from the next
 * argument. A repeated option keeps its last value, except --set, which collects every pair. Help
 * and version skip the file count, a settings-only run (nureinstellungen) forbids file names, and
 * otherwise the free names become input and output.
 */
#include "werkzeug/options.h"

#include <charconv>
#include <cstring>

bool optionenlesen(int argc, const char* const* argv, Tkommandozeile& o, std::string& error)
{
    // Resetting first means nothing from an earlier use of o survives; a failed parse leaves o
    // partly filled, so callers go by the return value.
    o = {};
    std::vector<std::string> frei;
    bool nurfrei = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-" or any argument not starting with '-' is a file name, as is everything after
        // "--".
        if (nurfrei || arg.size() < 2 || arg[0] != '-') {
            frei.push_back(arg);
            continue;
        }
        if (arg == "--") {
            nurfrei = true;
            continue;
        }
        // --name=value or --name value
        std::string name = arg, wert;
        bool hatwert = false;
        // Only arguments starting with "--" are split at their first '=': "--set=a=b" gives name
        // "--set" and value "a=b", while "-h=x" stays whole and ends in the unknown-option error.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            wert = arg.substr(eq + 1);
            hatwert = true;
        }
        // Uses the "=" part if there is one, else consumes the next argument whatever it looks
        // like, so "--config --demo" takes "--demo" as the file name; at the end of argv it fails.
        const auto argument = [&]() -> bool {
            if (hatwert) return true;
            if (i + 1 >= argc) {
                error = "option " + name + " needs a value";
                return false;
            }
            wert = argv[++i];
            return true;
        };
        // hatwert is set by the '=' alone, so "--help=" with an empty value is still an error.
        const auto ohnewert = [&]() -> bool {
            if (hatwert) error = "option " + name + " takes no value";
            return !hatwert;
        };
        if (name == "-h" || name == "--help") {
            if (!ohnewert()) return false;
            o.help = true;
        } else if (name == "--version") {
            if (!ohnewert()) return false;
            o.version = true;
        } else if (name == "--demo") {
            if (!ohnewert()) return false;
            o.demo = true;
        } else if (name == "--config") {
            if (!argument()) return false;
            // "--config=" arrives here empty; rejecting it keeps an empty config meaning only "no
            // --config given".
            if (wert.empty()) {
                error = "option --config needs a file name";
                return false;
            }
            o.config = wert;
        } else if (name == "--settings") {
            if (!argument()) return false;
            if (wert.empty()) {
                error = "option --settings needs a file name";
                return false;
            }
            o.settingsfile = wert;
        } else if (name == "--config-dir") {
            if (!argument()) return false;
            if (wert.empty()) {
                error = "option --config-dir needs a folder";
                return false;
            }
            o.configdir = wert;
        } else if (name == "--memory") {
            if (!argument()) return false;
            int n = 0;
            // from_chars skips no spaces, takes no '+' and sets ec on overflow, and p must reach
            // the end, so "3" passes while " 3", "+3" and "3x" fail.
            const auto [p, ec] = std::from_chars(wert.data(), wert.data() + wert.size(), n);
            if (ec != std::errc() || p != wert.data() + wert.size() || n < 1 || n > 6) {
                error = "option --memory needs a memory number 1..6, not '" + wert + "'";
                return false;
            }
            o.memory = n;
        } else if (name == "--set") {
            if (!argument()) return false;
            const auto eq = wert.find('=');
            // The first '=' splits the pair, so "a=b=c" sets a to "b=c" and "a=" gives an empty
            // value; "=5" or no '=' at all is an error.
            if (eq == std::string::npos || eq == 0) {
                error = "option --set needs NAME=VALUE, not '" + wert + "'";
                return false;
            }
            o.sets.emplace_back(wert.substr(0, eq), wert.substr(eq + 1));
        } else if (name == "--list-settings") {
            if (!ohnewert()) return false;
            o.listsettings = true;
        } else if (name == "--export-memories" || name == "--import-memories") {
            // Both options share this branch; the conditional below picks which member gets the
            // file name.
            if (!argument()) return false;
            if (wert.empty()) {
                error = "option " + name + " needs a file name";
                return false;
            }
            (name == "--export-memories" ? o.exportmemories : o.importmemories) = wert;
        } else if (name == "--write-config") {
            if (!ohnewert()) return false;
            o.writeconfig = true;
        } else if (name == "--rate") {
            if (!argument()) return false;
            // "11025" clears ratesame, so a later "--rate 11025" undoes an earlier "--rate same".
            if (wert == "same") o.ratesame = true;
            else if (wert == "11025") o.ratesame = false;
            else {
                error = "option --rate takes 'same' or '11025', not '" + wert + "'";
                return false;
            }
        } else if (name == "--stats") {
            if (!ohnewert()) return false;
            o.stats = true;
        } else if (name == "--report") {
            if (!ohnewert()) return false;
            o.report = true;
        } else if (name == "--passband") {
            if (!ohnewert()) return false;
            o.passband = true;
        } else if (name == "--passband-csv") {
            if (!argument()) return false;
            if (wert.empty()) {
                error = "option --passband-csv needs a file name";
                return false;
            }
            o.passbandcsv = wert;
            // Asking for the CSV also asks for the measurement.
            o.passband = true;
        } else if (name == "-q" || name == "--quiet") {
            if (!ohnewert()) return false;
            o.quiet = true;
        } else {
            // The whole argument is quoted, so "--memroy=3" shows with its value.
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }
    // Help and version need no files and win over the file count and the settings-only check.
    if (o.help || o.version) return true;
    // --import-memories is not part of this test, so a run that only imports still needs INPUT and
    // OUTPUT.
    if (nureinstellungen(o)) {
        if (!frei.empty()) {
            // With --list-settings present its message is chosen, even if export or write-config
            // was also given.
            error = o.listsettings ? "--list-settings takes no files"
                                   : "--export-memories and --write-config take no sound files";
            return false;
        }
        return true;
    }
    // Example: "--demo out.wav" needs one name, "in.wav out.wav" two; three names report the last
    // one as surplus.
    const std::size_t noetig = o.demo ? 1 : 2;
    if (frei.size() != noetig) {
        if (frei.size() < noetig)
            error = o.demo ? "missing OUTPUT (usage: ohrwald-process --demo [options] OUTPUT)"
                           : "missing INPUT or OUTPUT (usage: ohrwald-process [options] INPUT OUTPUT)";
        else
            error = "too many file names: '" + frei.back() + "' (see --help)";
        return false;
    }
    if (o.demo) {
        o.output = frei[0];
    } else {
        o.input = frei[0];
        o.output = frei[1];
    }
    return true;
}

bool nureinstellungen(const Tkommandozeile& o)
{
    // True when any of the three settings-only actions is asked for.
    return o.listsettings || !o.exportmemories.empty() || o.writeconfig;
}

const char* hilfetext()
{
    // A string literal, so the pointer stays valid for the whole program and is never freed.
    return "usage: ohrwald-process [options] INPUT OUTPUT\n"
           "       ohrwald-process --demo [options] OUTPUT\n"
           "       ohrwald-process --list-settings [--config FILE] [--settings FILE] [--memory N]\n"
           "                       [--set NAME=VALUE]...\n"
           "       ohrwald-process [--config FILE] [--import-memories FILE] [--set NAME=VALUE]...\n"
           "                       [--export-memories FILE] [--write-config]\n"
           "\n"
           "Runs a recording through the same processing as the live Ohrwald: mixed down to mono,\n"
           "resampled to 11025 Hz, filtered block by block, written as 16-bit PCM. The output format\n"
           "follows OUTPUT's extension (.wav, .flac, .ogg, .aiff, .au, .caf, .w64, .rf64).\n"
           "\n"
           "  --demo                 process a built-in 20 s synthetic reception instead of INPUT\n"
           "  --config FILE          settings record to start from (default: config.dat in the\n"
           "                         settings folder, if present)\n"
           "  --settings FILE        settings file read after the record (default: ohrwald.toml\n"
           "                         beside the record, if present)\n"
           "  --config-dir DIR       settings folder to use instead of the usual one: ./ when it\n"
           "                         holds a config.dat, else $XDG_CONFIG_HOME/ohrwald\n"
           "  --memory N             recall filter memory N (1..6) as the panel's memory buttons do\n"
           "  --set NAME=VALUE       change one working setting before the first block; repeatable\n"
           "                         (e.g. tpaktiv=1 tpgrenzfrq=1500 dynverstaktiv=1 digaus=9)\n"
           "  --list-settings        print every setting name with its range, unit and value\n"
           "  --export-memories FILE write the six filter memories as TOML\n"
           "  --import-memories FILE take the six filter memories from such a file (all or none)\n"
           "  --write-config         save the record and the settings file as the program does at\n"
           "                         its end (to --config FILE or the usual config.dat, and\n"
           "                         --settings FILE or the ohrwald.toml beside it)\n"
           "  --rate same            write at the input's sample rate instead of 11025 Hz\n"
           "  --stats                print one JSON object with levels and speed at the end\n"
           "  --report               print the level screen's figures once per second of audio\n"
           "  --passband             measure the receiver passband over the first 100 display ticks\n"
           "  --passband-csv FILE    also write the measured curve, one bin a line\n"
           "  -q, --quiet            no progress bar\n"
           "  --version              print the version and exit\n"
           "  -h, --help             this text\n"
           "\n"
           "Exit status: 0 done, 1 a file could not be read or written, 2 a usage error.\n";
}
