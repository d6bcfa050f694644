// The live program's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsp/programmoptionen.h"

namespace {

// One row of the table: the arguments after the program name, whether parsing should succeed, the
// expected demo flag and input file, and the exact error text, which is empty on success.
struct Fall {
    std::vector<const char*> args;
    bool ok;
    bool demo;
    std::string input;
    std::string fehler;
    // Rows that leave this out are compared against a value-initialized Tprogrammoptionen.
    Tprogrammoptionen mehr = {}; // the device, recording and window options expected
};

// Fills only the five fields the longer rows check; demo and input come from the row's own fields.
Tprogrammoptionen mehr(bool headless, bool liste, const char* capture, const char* playback, const char* record)
{
    Tprogrammoptionen o;
    o.headless = headless;
    o.listdevices = liste;
    o.capture = capture;
    o.playback = playback;
    o.record = record;
    return o;
}

TEST(Programmoptionen, Table)
{
    // An option given with "=" and nothing after it counts as missing its name, the same as at the
    // end of the line. A switch given with "=", such as "--headless=1", is an unknown argument.
    const Fall faelle[] = {
        {{}, true, false, "", ""},
        {{"--demo"}, true, true, "", ""},
        {{"--input", "rx.wav"}, true, false, "rx.wav", ""},
        {{"--input=band 40m.flac"}, true, false, "band 40m.flac", ""},
        {{"--input"}, false, false, "", "option --input needs a file name"},
        {{"--input="}, false, false, "", "option --input needs a file name"},
        {{"--input", "a.wav", "--input", "b.wav"}, false, false, "", "option --input given twice"},
        {{"--demo", "--input", "a.wav"}, false, false, "", "--input and --demo exclude each other"},
        {{"--dmeo"}, false, false, "", "unknown argument '--dmeo' (see --help)"},
        {{"rx.wav"}, false, false, "", "unknown argument 'rx.wav' (see --help)"},
        {{"--headless", "--demo", "--record", "a.flac"}, true, true, "", "", mehr(true, false, "", "", "a.flac")},
        {{"--list-devices"}, true, false, "", "", mehr(false, true, "", "", "")},
        {{"--capture", "USB", "--playback=Kopfhörer"}, true, false, "", "", mehr(false, false, "USB", "Kopfhörer", "")},
        {{"--capture"}, false, false, "", "option --capture needs a device name"},
        {{"--playback="}, false, false, "", "option --playback needs a device name"},
        {{"--record", "a.wav", "--record=b.wav"}, false, false, "", "option --record given twice"},
        {{"--recorder", "a.wav"}, false, false, "", "unknown argument '--recorder' (see --help)"},
        {{"--headless=1"}, false, false, "", "unknown argument '--headless=1' (see --help)"},
    };
    for (const auto& f : faelle) {
        // argv[0] is the program name, so each row lists only what follows it, and argc is the
        // vector's size.
        std::vector<const char*> argv{"ohrwald"};
        argv.insert(argv.end(), f.args.begin(), f.args.end());
        Tprogrammoptionen o;
        std::string fehler;
        const bool ok = programmoptionenlesen(static_cast<int>(argv.size()), argv.data(), o, fehler);
        // Failures are tagged with the row's first argument, or "(none)" for the empty row, to
        // tell the rows apart.
        const std::string zeile = f.args.empty() ? "(none)" : f.args.front();
        EXPECT_EQ(ok, f.ok) << zeile;
        // The error text is compared on every row, so a success must leave it empty.
        EXPECT_EQ(fehler, f.fehler) << zeile;
        // The parsed fields are compared only on success; after a refused line their contents are
        // not checked.
        if (ok) {
            EXPECT_EQ(o.demo, f.demo) << zeile;
            EXPECT_EQ(o.input, f.input) << zeile;
            EXPECT_EQ(o.headless, f.mehr.headless) << zeile;
            EXPECT_EQ(o.listdevices, f.mehr.listdevices) << zeile;
            EXPECT_EQ(o.capture, f.mehr.capture) << zeile;
            EXPECT_EQ(o.playback, f.mehr.playback) << zeile;
            EXPECT_EQ(o.record, f.mehr.record) << zeile;
        }
    }
}

TEST(Programmoptionen, HelpIsFoundBeforeAnythingElse)
{
    const char* mit[] = {"ohrwald", "--bogus", "-h"};
    // -h is found even after an unknown argument, which full parsing would refuse.
    EXPECT_TRUE(hilfegefragt(3, mit));
    const char* nach[] = {"ohrwald", "--", "--help"};
    // A --help that follows "--" is not taken as a request for help.
    EXPECT_FALSE(hilfegefragt(3, nach));
    const char* ohne[] = {"ohrwald", "--demo"};
    EXPECT_FALSE(hilfegefragt(2, ohne));
}

TEST(Programmoptionen, WithoutAWindowIsFoundBeforeTheToolkitStarts)
{
    const char* kopflos[] = {"ohrwald", "--demo", "--headless"};
    // --headless counts anywhere in the line, not only first.
    EXPECT_TRUE(ohnefenstergefragt(3, kopflos));
    const char* liste[] = {"ohrwald", "--list-devices"};
    EXPECT_TRUE(ohnefenstergefragt(2, liste));
    const char* fenster[] = {"ohrwald", "--record", "x.flac"};
    // --record alone still needs a window.
    EXPECT_FALSE(ohnefenstergefragt(3, fenster));
}

} // namespace
