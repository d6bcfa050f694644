// Following the receiver, its settings side: the address, the mode -> memory table in
// ohrwald.toml and through --set, the rule that recalls, and the name line's text.
#include "optionsmodell_fixture.h"

#include "einstellungen/einstellungsdatei.h"
#include "einstellungen/einstellungsnamen.h"
#include "einstellungen/funkgeraet.h"

namespace {

// A text without a port gets 4532, and IPv6 hosts come in brackets; text() always writes the port
// back, with brackets for IPv6.
TEST(Funkadresse, ReadsHostAndPortWithRigctldsPortAsDefault)
{
    struct Fall {
        const char *text, *host;
        int port;
        const char* wieder;
    };
    const Fall faelle[] = {
        {"localhost", "localhost", 4532, "localhost:4532"},
        {"localhost:4532", "localhost", 4532, "localhost:4532"},
        {"192.168.1.20:4533", "192.168.1.20", 4533, "192.168.1.20:4533"},
        {"[::1]", "::1", 4532, "[::1]:4532"},
        {"[fe80::1]:1", "fe80::1", 1, "[fe80::1]:1"},
        {"shack-pi.local:65535", "shack-pi.local", 65535, "shack-pi.local:65535"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        Tfunkadresse a;
        std::string fehler;
        ASSERT_TRUE(funkadresselesen(f.text, a, fehler)) << fehler;
        EXPECT_EQ(a.host, f.host);
        EXPECT_EQ(a.port, f.port);
        EXPECT_EQ(a.text(), f.wieder);
    }
}

TEST(Funkadresse, RefusesWhatCannotBeAnAddressNamingIt)
{
    // Refused cases are an empty host, an empty or zero port, a port above 65535, a sign, trailing
    // letters, blanks, an unbracketed or unclosed IPv6 address, text after the bracket, empty
    // brackets and an empty port after brackets.
    const char* faelle[] = {"", ":4532", "host:", "host:0", "host:65536", "host:-1", "host:+12", "host:12a",
                            "ho st:4532", "host\t:4532", "::1", "[::1", "[::1]x", "[]:4532", "[::1]:"};
    for (const char* f : faelle) {
        SCOPED_TRACE(f);
        Tfunkadresse a;
        std::string fehler;
        EXPECT_FALSE(funkadresselesen(f, a, fehler));
        // Each message quotes the offending address and stays on one line.
        EXPECT_NE(fehler.find("rigctld address '"), std::string::npos) << fehler;
        EXPECT_EQ(fehler.find('\n'), std::string::npos);
    }
}

TEST(Funkbelegung, TakesModeNamesInAnyCaseAndMemoriesOneToSix)
{
    Tfunkbelegung b;
    // Mode names are matched in any case and shown in upper case; memories go from 1 to 6, and 0
    // removes the entry, as the last lines show.
    EXPECT_TRUE(b.setzen("usb", 1));
    EXPECT_TRUE(b.setzen("CW", 3));
    EXPECT_TRUE(b.setzen("PKTUSB", 6));
    EXPECT_FALSE(b.setzen("CW", 7));
    EXPECT_FALSE(b.setzen("CW", -1));
    EXPECT_FALSE(b.setzen("", 1));
    EXPECT_FALSE(b.setzen("C W", 1));
    EXPECT_FALSE(b.setzen("ÄM", 1));
    // Seventeen letters are refused as a mode name, while PKTUSB with six is taken.
    EXPECT_FALSE(b.setzen("ABCDEFGHIJKLMNOPQ", 1));
    EXPECT_EQ(b.fuer("USB"), 1);
    EXPECT_EQ(b.fuer("cw"), 3);
    EXPECT_EQ(b.fuer("AM"), 0);
    // text() lists the entries sorted by name as NAME=memory, separated by commas.
    EXPECT_EQ(b.text(), "CW=3,PKTUSB=6,USB=1");
    EXPECT_TRUE(b.setzen("CW", 0));
    EXPECT_EQ(b.fuer("CW"), 0);
    EXPECT_EQ(b.text(), "PKTUSB=6,USB=1");
}

// Builds a connected state with the given mode, at 14074000 Hz unless a frequency is given.
Tfunkstand verbunden(const char* modus, double hz = 14074000)
{
    Tfunkstand s;
    s.zustand = Funkzustand::verbunden;
    s.modus = modus;
    s.frequenz = hz;
    return s;
}

// What the rule recalls, step by step: a change of mode recalls once, a press by hand is never
// overridden by the same mode, a lost and found connection recalls nothing new.
TEST(Funkfolge, RecallsOnAModeChangeOnly)
{
    Tfunkbelegung b;
    b.setzen("USB", 1);
    b.setzen("CW", 3);
    Tfunkstand getrennt;
    getrennt.zustand = Funkzustand::getrennt;
    // The disconnected state still carries CW, so the later reconnect with CW must not count as a
    // mode change.
    getrennt.modus = "CW"; // kept from before
    struct Schritt {
        Tfunkstand s;
        std::int32_t abruf;
    };
    const Schritt schritte[] = {
        {Tfunkstand{}, 0},               // off
        {verbunden("USB"), 1},           // first mode seen
        {verbunden("USB", 14075000), 0}, // only the frequency moved
        {verbunden("USB"), 0},           // the listener pressed memory 4 meanwhile: it stays
        {verbunden("CW"), 3},
        {getrennt, 0},
        {verbunden("CW"), 0},            // back with the same mode
        {verbunden("AM"), 0},            // not mapped: the memory in use stays
        {verbunden("USB"), 1},
        {verbunden(""), 0},              // no mode read
    };
    // neu returns the memory to recall, or 0 for none, and remembers the last mode seen between
    // calls.
    Tfunkfolge f;
    int i = 0;
    for (const auto& s : schritte) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(f.neu(s.s, b), s.abruf);
    }
}

TEST(Funkzeile, ShowsKilohertzWithTwoDecimalsAndTheMode)
{
    // Hz are shown as kHz with two decimals and dot grouping by default: 14074000 Hz gives
    // 14.074,00, and 7030125 rounds to 7.030,13. Passing "." swaps the two marks, as 3,700.00
    // shows.
    EXPECT_EQ(funkzeile(verbunden("USB", 14074000)), "14.074,00 USB");
    EXPECT_EQ(funkzeile(verbunden("FM", 145000000)), "145.000,00 FM");
    EXPECT_EQ(funkzeile(verbunden("CW", 7030125)), "7.030,13 CW");
    EXPECT_EQ(funkzeile(verbunden("AM", 999990)), "999,99 AM");
    EXPECT_EQ(funkzeile(verbunden("LSB", 3700000), "."), "3,700.00 LSB");
    Tfunkstand s = verbunden("USB");
    s.zustand = Funkzustand::getrennt;
    // A disconnected receiver gives an empty line.
    EXPECT_EQ(funkzeile(s), "");
}

// Writes and reads ohrwald.toml in the fixture's folder in binary mode, so the whole file can be
// compared byte for byte.
class Funkdatei : public Optionsmodell {
protected:
    void schreiben(const std::string& text) const
    {
        std::ofstream((dir / "ohrwald.toml").string(), std::ios::binary) << text;
    }
    std::string lesen() const
    {
        std::ifstream f(dir / "ohrwald.toml", std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
};

TEST_F(Funkdatei, AddressAndTableSurviveARestartAndReachSetAndList)
{
    configstartwerte();
    optionsstart(file);
    EXPECT_EQ(text(Teil::rigctld), "") << "off unless set";
    EXPECT_TRUE(funkbelegung.speicher.empty());
    std::string fehler;
    // einstellungsetzen takes one "name=value" text, and the stored value is read back through
    // einstellungsuchen and einstellungstext.
    ASSERT_TRUE(einstellungsetzen("rigctld=shack-pi:4533", fehler)) << fehler;
    EXPECT_EQ(einstellungstext(*einstellungsuchen("rigctld")), "shack-pi:4533");
    funkbelegung.setzen("USB", 1);
    funkbelegung.setzen("CW", 3);
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;
    const std::string t = lesen();
    EXPECT_NE(t.find("[funkgeraet]"), std::string::npos) << t;
    EXPECT_NE(t.find("rigctld = 'shack-pi:4533'"), std::string::npos) << t;
    EXPECT_NE(t.find("[funkgeraet.speicher]"), std::string::npos) << t;
    EXPECT_NE(t.find("CW = 3"), std::string::npos) << t;
    EXPECT_NE(t.find("USB = 1"), std::string::npos) << t;

    // Resetting the globals and starting again reads everything back from the files alone.
    optionen = Toptionen{};
    funkbelegung = {};
    configstartwerte();
    optionsstart(file);
    EXPECT_TRUE(tomldatei.meldungen.empty());
    EXPECT_EQ(text(Teil::rigctld), "shack-pi:4533");
    EXPECT_EQ(funkbelegung.text(), "CW=3,USB=1");
    // Unchanged: the file stays byte for byte.
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;
    // A start and an end with nothing changed rewrite ohrwald.toml with the same bytes.
    EXPECT_EQ(lesen(), t);
}

TEST_F(Funkdatei, ABadEntryIsSkippedWithAMessageAndTheRestKept)
{
    // Three entries are bad: AM = 7 is out of range, FM holds a string and 'P K T' is no mode
    // name. The lower-case cw is still taken as CW.
    schreiben("[funkgeraet]\nrigctld = 'localhost'\n[funkgeraet.speicher]\nUSB = 1\ncw = 3\nAM = 7\nFM = 'zwei'\n"
              "'P K T' = 2\nLSB = 2\n");
    configstartwerte();
    optionsstart(file);
    EXPECT_EQ(funkbelegung.text(), "CW=3,LSB=2,USB=1");
    // Exactly one message comes for each bad entry, and the good entries and the address are kept.
    ASSERT_EQ(tomldatei.meldungen.size(), 3u);
    std::string alle;
    for (const auto& m : tomldatei.meldungen) alle += m + "\n";
    EXPECT_NE(alle.find("AM must be a memory from 1 to 6"), std::string::npos) << alle;
    EXPECT_NE(alle.find("FM must be a memory from 1 to 6"), std::string::npos) << alle;
    EXPECT_NE(alle.find("'P K T' is no mode name"), std::string::npos) << alle;
    EXPECT_NE(alle.find("ohrwald.toml"), std::string::npos) << "names the file: " << alle;
    EXPECT_EQ(text(Teil::rigctld), "localhost");
}

TEST_F(Funkdatei, ATableThatIsNoTableRecallsNothing)
{
    // speicher given as a number instead of a table leaves the table empty with one message.
    schreiben("[funkgeraet]\nspeicher = 3\n");
    configstartwerte();
    optionsstart(file);
    EXPECT_TRUE(funkbelegung.speicher.empty());
    ASSERT_EQ(tomldatei.meldungen.size(), 1u);
    EXPECT_NE(tomldatei.meldungen[0].find("[funkgeraet.speicher] must be a table"), std::string::npos);
}

} // namespace
