#pragma once
// The live program's command line. Without options it listens to the sound card; --input and
// --demo put a recording or the built-in demo signal, looped, in place of the capture;
// --capture and --playback choose devices, --record records, --headless runs without a window.
#include <string>

struct Tprogrammoptionen {
    bool help = false;
    bool version = false;
    bool demo = false;
    bool headless = false;
    bool listdevices = false;
    bool virtualdevice = false; // --virtual-device: the sink "ohrwald" for this run, whatever is saved
    std::string input;    // sound file, empty: none
    std::string capture;  // device name or part of one, empty: as saved
    std::string playback;
    std::string record;   // file to record into from the start, empty: none
    std::string configdir; // --config-dir, empty: the usual settings folder
    std::string rig;       // --rig HOST:PORT, the receiver's rigctld for this run; empty: as saved
};

// Reads the arguments after the program name (what the GUI toolkit left of them). On an
// unknown option, a missing value, --input together with --demo or a --rig address that cannot
// be read: false and `error`.
bool programmoptionenlesen(int argc, const char* const* argv, Tprogrammoptionen& o, std::string& error);

// Whether -h or --help is among the arguments, so help needs no display.
bool hilfegefragt(int argc, const char* const* argv);
// The same for --version.
bool versiongefragt(int argc, const char* const* argv);

// Whether the program is to run without a window (--headless, --list-devices), so that no
// display is looked for.
bool ohnefenstergefragt(int argc, const char* const* argv);

extern const char* const programmhilfe;

// Whether the panel has somewhere to be shown: a reachable X display or Wayland session, or a
// platform chosen by hand (QT_QPA_PLATFORM, -platform). Checked before the GUI toolkit starts,
// which would otherwise abort.
bool anzeigeda(int argc, const char* const* argv);
extern const char* const ohneanzeige; // the message when there is none
