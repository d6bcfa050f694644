/*
 * Checks the command-line parsing of optionenlesen through parse(), which puts the program name in
 * front as argv[0]. File names and options may come in any order, and both "--opt value" and
 * "--opt=value" are read. Each usage error must produce a message that names the option or
 * argument at fault.
 */
#include <gtest/gtest.h>

#include <vector>

#include "werkzeug/options.h"

namespace {
struct Ergebnis {
    bool ok;
    Tkommandozeile o;
    std::string error;
};
// The list is taken by value, so adding the program name leaves the caller's list alone; the
// pointers refer to string literals that outlive the call.
Ergebnis parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "ohrwald-process");
    Ergebnis e;
    e.ok = optionenlesen(static_cast<int>(args.size()), args.data(), e.o, e.error);
    return e;
}
} // namespace

TEST(Options, FilesAndSwitches)
{
    // The first free word is the input and the second the output, wherever the options stand
    // between them.
    auto e = parse({"--set", "tpaktiv=1", "in.wav", "--memory=3", "--set=tpgrenzfrq=1500", "out.flac",
                    "--rate", "same", "--stats", "--quiet", "--config", "my.dat", "--report"});
    ASSERT_TRUE(e.ok) << e.error;
    EXPECT_EQ(e.o.input, "in.wav");
    EXPECT_EQ(e.o.output, "out.flac");
    EXPECT_EQ(e.o.memory, 3);
    ASSERT_EQ(e.o.sets.size(), 2u);
    EXPECT_EQ(e.o.sets[0], (std::pair<std::string, std::string>{"tpaktiv", "1"}));
    EXPECT_EQ(e.o.sets[1], (std::pair<std::string, std::string>{"tpgrenzfrq", "1500"}));
    EXPECT_TRUE(e.o.ratesame);
    EXPECT_TRUE(e.o.stats);
    EXPECT_TRUE(e.o.quiet);
    EXPECT_TRUE(e.o.report);
    EXPECT_FALSE(e.o.passband);
    EXPECT_EQ(e.o.config, "my.dat");

    // With --demo the one file name is the output; --passband-csv also switches passband on.
    e = parse({"--demo", "-q", "--passband-csv", "curve.csv", "out.wav"});
    ASSERT_TRUE(e.ok) << e.error;
    EXPECT_TRUE(e.o.demo);
    EXPECT_TRUE(e.o.passband);
    EXPECT_EQ(e.o.passbandcsv, "curve.csv");
    EXPECT_EQ(e.o.output, "out.wav");
    EXPECT_TRUE(e.o.input.empty());

    // "--" ends the options, so a name starting with '-' is taken as a file.
    e = parse({"--", "-odd name.wav", "out.wav"});
    ASSERT_TRUE(e.ok) << e.error;
    EXPECT_EQ(e.o.input, "-odd name.wav");

    // --list-settings needs no files.
    e = parse({"--list-settings", "--set", "digaus=9", "--settings=other.toml"});
    ASSERT_TRUE(e.ok) << e.error;
    EXPECT_TRUE(e.o.listsettings);
    EXPECT_EQ(e.o.settingsfile, "other.toml");
}

// 3 is accepted for --memory, while 0 and 7 are refused; "2x" is refused with the whole value
// quoted, and --rate takes "same" but not a number.
TEST(Options, UsageErrorsNameTheOption)
{
    const struct {
        std::vector<const char*> args;
        const char* says;
    } cases[] = {
        {{"in.wav"}, "missing"},
        {{}, "missing"},
        {{"--demo"}, "missing OUTPUT"},
        {{"a.wav", "b.wav", "c.wav"}, "'c.wav'"},
        {{"--demo", "a.wav", "b.wav"}, "'b.wav'"},
        {{"--frobnicate", "a.wav", "b.wav"}, "'--frobnicate'"},
        {{"a.wav", "b.wav", "--memory", "7"}, "--memory"},
        {{"a.wav", "b.wav", "--memory", "0"}, "--memory"},
        {{"a.wav", "b.wav", "--memory", "2x"}, "'2x'"},
        {{"a.wav", "b.wav", "--memory"}, "--memory needs a value"},
        {{"a.wav", "b.wav", "--set", "tpaktiv"}, "NAME=VALUE"},
        {{"a.wav", "b.wav", "--set", "=1"}, "NAME=VALUE"},
        {{"a.wav", "b.wav", "--rate", "44100"}, "--rate"},
        {{"a.wav", "b.wav", "--stats=yes"}, "--stats takes no value"},
        {{"--list-settings", "a.wav"}, "--list-settings"},
        {{"a.wav", "b.wav", "--settings"}, "--settings needs a value"},
        {{"a.wav", "b.wav", "--settings="}, "--settings needs a file name"},
    };
    for (const auto& c : cases) {
        const auto e = parse(c.args);
        EXPECT_FALSE(e.ok) << c.says;
        EXPECT_NE(e.error.find(c.says), std::string::npos) << e.error;
    }
}
