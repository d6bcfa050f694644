#pragma once
// The command line of ohrwald-process.
#include <string>
#include <utility>
#include <vector>

struct Tkommandozeile {
    std::string input, output;
    bool demo = false;
    std::string config;         // --config FILE; empty: "config.dat" in the settings folder
    std::string configdir;      // --config-dir DIR; empty: the usual settings folder
    std::string settingsfile;   // --settings FILE; empty: "ohrwald.toml" beside the record
    int memory = 0;             // --memory N, 1..6; 0 = none
    std::vector<std::pair<std::string, std::string>> sets; // --set NAME=VALUE, in order
    bool listsettings = false;
    std::string exportmemories; // --export-memories FILE
    std::string importmemories; // --import-memories FILE
    bool writeconfig = false;   // --write-config: save the record and the settings file
    bool ratesame = false;      // --rate same
    bool stats = false;
    bool report = false;
    bool passband = false;
    std::string passbandcsv;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// Whether the run only reads or writes settings and takes no sound files.
bool nureinstellungen(const Tkommandozeile& o);

// Parses argv[1..]. On a usage error returns false with a one-line message.
bool optionenlesen(int argc, const char* const* argv, Tkommandozeile& o, std::string& error);

const char* hilfetext();
