#include "optionsmodell_fixture.h"

#include <sstream>

#include <algorithm>
#include <csignal>
#include <random>

#include <sys/resource.h>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "einstellungen/einstellungsdatei.h"
#include "einstellungen/tomltiefe.h"
#include "einstellungen/speicheraustausch.h"
#include "einstellungen/speicherstufen.h"
#include "einstellungen/einstellungsnamen.h"
#include "lauf/latenz.h"
#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/autonotch.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/zusatz/regelung.h"

namespace {

namespace fs = std::filesystem;

class Tomldatei : public Optionsmodell {
protected:
    void SetUp() override
    {
        Optionsmodell::SetUp();
        toml = (dir / "ohrwald.toml").string();
    }
    void schreiben(const std::string& pfad, const std::string& text) const
    {
        std::ofstream(pfad, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    }
    std::string lesen(const std::string& pfad) const
    {
        const auto v = readfile(pfad);
        return {v.begin(), v.end()};
    }
    toml::table geparst(const std::string& pfad) const
    {
        auto r = toml::parse(std::string_view(lesen(pfad)), std::string_view(pfad));
        EXPECT_TRUE(r) << lesen(pfad);
        return r ? std::move(r).table() : toml::table{};
    }
    // Start and end as the program does; the end must succeed.
    void startundende()
    {
        configstartwerte();
        optionsstart(file);
        std::string fehler;
        ASSERT_TRUE(optionsende(fehler, file)) << fehler;
    }

    std::string toml;
};

TEST_F(Tomldatei, LivesBesideTheRecord)
{
    EXPECT_EQ(einstellungsdateipfad("/a/b/config.dat"), "/a/b/ohrwald.toml");
    EXPECT_EQ(einstellungsdateipfad("config.dat"), "ohrwald.toml");
    EXPECT_EQ(einstellungsdateipfad("x/config.dat"), "x/ohrwald.toml");
}

TEST_F(Tomldatei, EveryNewSettingNamesItsTableAndTheRecordOnesNone)
{
    EXPECT_STREQ(einstellungsuchen("tonaktiv")->datei, "tonreduktion");
    EXPECT_STREQ(einstellungsuchen("tonfrequenz")->datei, "tonreduktion");
    EXPECT_STREQ(einstellungsuchen("sperrpegel")->datei, "rauschsperre");
    EXPECT_EQ(einstellungsuchen("tpgrenzfrq")->datei, nullptr);
    EXPECT_STREQ(einstellungsuchen("entrauscher")->datei, "entrauscher");
    EXPECT_STREQ(einstellungsuchen("entrauscherdb")->datei, "entrauscher");
    EXPECT_STREQ(einstellungsuchen("agc")->datei, "regelung");
    EXPECT_STREQ(einstellungsuchen("agcziel")->datei, "regelung");
    for (const char* n : {"eingangsgeraet", "ausgangsgeraet"}) EXPECT_STREQ(einstellungsuchen(n)->datei, "geraete") << n;
    for (const char* n : {"aufnahmeordner", "aufnahmequelle", "aufnahmeformat"})
        EXPECT_STREQ(einstellungsuchen(n)->datei, "aufnahme") << n;
}

// The sound devices and the recording's folder, source and format, chosen once, come back
// after a restart; untouched they are the defaults and the file names them as such.
TEST_F(Tomldatei, DevicesAndRecordingSurviveARestart)
{
    configstartwerte();
    optionsstart(file);
    EXPECT_EQ(text(Teil::eingangsgeraet), "");
    EXPECT_EQ(einstellungstext(*einstellungsuchen("aufnahmequelle")), "ausgang");
    EXPECT_EQ(einstellungstext(*einstellungsuchen("aufnahmeformat")), "flac");
    eintippen(Teil::eingangsgeraet, "USB Audio \"CODEC\" Analog Stereo");
    eintippen(Teil::ausgangsgeraet, "Kopfhörer");
    eintippen(Teil::aufnahmeordner, "/srv/funk/mitschnitte");
    waehlen(Teil::aufnahmequelle, 2);
    std::string fehler;
    // Words in any case.
    ASSERT_TRUE(einstellungsetzen("aufnahmeformat=WAV", fehler)) << fehler;
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;

    const toml::table t = geparst(toml);
    EXPECT_EQ(t["geraete"]["eingangsgeraet"].value<std::string>(), "USB Audio \"CODEC\" Analog Stereo");
    EXPECT_EQ(t["geraete"]["ausgangsgeraet"].value<std::string>(), "Kopfhörer");
    EXPECT_EQ(t["aufnahme"]["aufnahmeordner"].value<std::string>(), "/srv/funk/mitschnitte");
    EXPECT_EQ(t["aufnahme"]["aufnahmequelle"].value<std::string>(), "beide");
    EXPECT_EQ(t["aufnahme"]["aufnahmeformat"].value<std::string>(), "wav");

    optionen = Toptionen{};
    configstartwerte();
    optionsstart(file);
    EXPECT_TRUE(tomldatei.meldungen.empty());
    EXPECT_EQ(text(Teil::eingangsgeraet), "USB Audio \"CODEC\" Analog Stereo");
    EXPECT_EQ(text(Teil::ausgangsgeraet), "Kopfhörer");
    EXPECT_EQ(text(Teil::aufnahmeordner), "/srv/funk/mitschnitte");
    EXPECT_EQ(wahl(Teil::aufnahmequelle), 2);
    EXPECT_EQ(wahl(Teil::aufnahmeformat), 1);

    // A word that is none of the choices keeps the default, with a message.
    schreiben(toml, "[aufnahme]\naufnahmeformat = \"mp3\"\n");
    optionen = Toptionen{};
    configstartwerte();
    optionsstart(file);
    ASSERT_EQ(tomldatei.meldungen.size(), 1u);
    EXPECT_NE(tomldatei.meldungen[0].find("'mp3' is none of flac, wav"), std::string::npos) << tomldatei.meldungen[0];
    EXPECT_EQ(wahl(Teil::aufnahmeformat), 0);
}

// Tone reduction at 1000 Hz and the squelch at -20 dB, set in the dialog, come back after a
// restart, and config.dat is the same as without them.
TEST_F(Tomldatei, ToneReductionAndSquelchSurviveARestart)
{
    configstartwerte();
    gueltigerdatensatz(7);
    writeconfig();
    startundende();
    const auto ohne = readfile(file);
    fs::remove(toml);

    configstartwerte();
    ASSERT_TRUE(optionsstart(file));
    EXPECT_TRUE(tomldatei.meldungen.empty());
    klicken(Teil::tonaktiv);
    bewegen(Teil::tonfrequenz, 1000);
    bewegen(Teil::sperrpegel, 30);
    ASSERT_TRUE(settings.tonaktiv);
    std::string fehler;
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;
    EXPECT_EQ(readfile(file), ohne);

    const toml::table t = geparst(toml);
    EXPECT_EQ(t["tonreduktion"]["tonaktiv"].value<bool>(), true);
    EXPECT_EQ(t["tonreduktion"]["tonfrequenz"].value<std::int64_t>(), 1000);
    EXPECT_EQ(t["rauschsperre"]["sperrpegel"].value<std::int64_t>(), -20);

    optionen = Toptionen{};
    settings = Tsettings{};
    configstartwerte();
    ASSERT_TRUE(optionsstart(file));
    EXPECT_TRUE(tomldatei.meldungen.empty());
    EXPECT_TRUE(settings.tonaktiv);
    EXPECT_EQ(settings.tonfrequenz, 1000);
    EXPECT_EQ(settings.sperrpegel, -20);
    EXPECT_TRUE(haken(Teil::tonaktiv));
    EXPECT_EQ(position(Teil::sperrpegel), 30);
}

// The noise reducer at 32 dB and the level control at -22 dBFS, set in the dialog, come back
// after a restart; a file written by hand reaches them the same way.
TEST_F(Tomldatei, NoiseReducerAndLevelControlSurviveARestart)
{
    configstartwerte();
    gueltigerdatensatz(7);
    writeconfig();
    configstartwerte();
    ASSERT_TRUE(optionsstart(file));
    EXPECT_FALSE(entrauscherstufe.an());
    EXPECT_EQ(entrauscherstufe.db(), 20);
    EXPECT_FALSE(regelungsstufe.an());
    EXPECT_EQ(regelungsstufe.ziel(), -16);
    klicken(Teil::entrauscher);
    bewegen(Teil::entrauscherdb, 32);
    klicken(Teil::agc);
    bewegen(Teil::agcziel, -22);
    ASSERT_TRUE(entrauscherstufe.an());
    ASSERT_TRUE(regelungsstufe.an());
    std::string fehler;
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;

    const toml::table t = geparst(toml);
    EXPECT_EQ(t["entrauscher"]["entrauscher"].value<bool>(), true);
    EXPECT_EQ(t["entrauscher"]["entrauscherdb"].value<std::int64_t>(), 32);
    EXPECT_EQ(t["regelung"]["agc"].value<bool>(), true);
    EXPECT_EQ(t["regelung"]["agcziel"].value<std::int64_t>(), -22);

    optionen = Toptionen{};
    settings = Tsettings{};
    configstartwerte();
    ASSERT_TRUE(optionsstart(file));
    EXPECT_TRUE(tomldatei.meldungen.empty());
    EXPECT_TRUE(entrauscherstufe.an());
    EXPECT_EQ(entrauscherstufe.db(), 32);
    EXPECT_TRUE(regelungsstufe.an());
    EXPECT_EQ(regelungsstufe.ziel(), -22);
    EXPECT_TRUE(haken(Teil::entrauscher));
    EXPECT_EQ(position(Teil::entrauscherdb), 32);
    EXPECT_TRUE(haken(Teil::agc));
    EXPECT_EQ(position(Teil::agcziel), -22);

    // Switched off again and restarted: off stays off, the levels stay.
    klicken(Teil::entrauscher);
    klicken(Teil::agc);
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;
    optionen = Toptionen{};
    settings = Tsettings{};
    configstartwerte();
    ASSERT_TRUE(optionsstart(file));
    EXPECT_FALSE(entrauscherstufe.an());
    EXPECT_FALSE(regelungsstufe.an());
    EXPECT_EQ(entrauscherstufe.db(), 32);
    EXPECT_EQ(regelungsstufe.ziel(), -22);

    // By hand, out of range: clamped to the slider's ends with a note.
    schreiben(toml, "[entrauscher]\nentrauscher = true\nentrauscherdb = 55\n[regelung]\nagc = true\nagcziel = -40\n");
    optionen = Toptionen{};
    settings = Tsettings{};
    configstartwerte();
    optionsstart(file);
    EXPECT_TRUE(entrauscherstufe.an());
    EXPECT_EQ(entrauscherstufe.db(), 40);
    EXPECT_TRUE(regelungsstufe.an());
    EXPECT_EQ(regelungsstufe.ziel(), -30);
    EXPECT_EQ(tomldatei.meldungen.size(), 2u);
}

TEST_F(Tomldatei, UntouchedStartAndEndLeaveBothFilesByteForByte)
{
    const std::string eigene = "[rauschsperre]\nsperrpegel = -33\n\n[tonreduktion]\ntonaktiv = true\ntonfrequenz = 700\n";
    const std::string fremde = "# written by hand\nneu = \"aus einer neueren Fassung\"  # trailing comment\n\n"
                               "[tonreduktion]\ntonfrequenz = 1234\ntonaktiv = false\nzukunft = [1, 2.5, \"drei\"]\n\n"
                               "[geraete.eingang]\nname = \"USB Audio Grün\"\nkanal = 2\n";
    for (const std::string& inhalt : {eigene, fremde}) {
        configstartwerte();
        gueltigerdatensatz(3);
        writeconfig();
        schreiben(toml, inhalt);
        const auto vorher = readfile(file);
        startundende();
        EXPECT_TRUE(tomldatei.meldungen.empty());
        EXPECT_EQ(readfile(file), vorher);
        EXPECT_EQ(lesen(toml), inhalt);
        EXPECT_FALSE(fs::exists(toml + ".bad"));
    }
    EXPECT_EQ(settings.tonfrequenz, 1234);

    // A file the program wrote itself comes back byte for byte too.
    fs::remove(toml);
    startundende();
    const std::string geschrieben = lesen(toml);
    ASSERT_FALSE(geschrieben.empty());
    startundende();
    EXPECT_EQ(lesen(toml), geschrieben);
}

TEST_F(Tomldatei, UnknownKeysAndTablesAreWrittenBackWhenAValueChanges)
{
    schreiben(toml, "neu = \"bleibt\"\n[tonreduktion]\ntonaktiv = false\nzukunft = 3\n"
                    "[geraete.eingang]\nname = \"Grün\"\n");
    configstartwerte();
    optionsstart(file);
    bewegen(Teil::tonfrequenz, 2500);
    std::string fehler;
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;
    const toml::table t = geparst(toml);
    EXPECT_EQ(t["neu"].value<std::string>(), "bleibt");
    EXPECT_EQ(t["tonreduktion"]["zukunft"].value<std::int64_t>(), 3);
    EXPECT_EQ(t["tonreduktion"]["tonfrequenz"].value<std::int64_t>(), 2500);
    EXPECT_EQ(t["geraete"]["eingang"]["name"].value<std::string>(), "Grün");
    EXPECT_FALSE(fs::exists(toml + ".bad"));
}

// Each damaged file: its message naming the file, defaults or clamped values, the file kept as
// ".bad" before the new one is written. Values out of range are clamped with a note only: the
// file stays where it is and gets the clamped values.
TEST_F(Tomldatei, DamagedFilesGiveAMessageStartWithDefaultsAndAreKeptAsBad)
{
    std::string riesig(einstellungsdateigrenze + 10, '#');
    std::string binaer(4096, '\0');
    std::mt19937 gen(5);
    for (auto& c : binaer) c = static_cast<char>(gen());
    struct Fall {
        const char* name;
        std::string inhalt;
        const char* meldung;
        bool tonaktiv;
        std::int32_t tonfrequenz, sperrpegel;
        bool beiseite = true;
    };
    const Fall faelle[] = {
        {"not TOML", "Dies ist keine Tomldatei.\nNur Text.\n", "line 1, column", false, 1, -50},
        {"broken later", "[tonreduktion]\ntonaktiv = true\ntonfrequenz = \n", "line 3, column", false, 1, -50},
        {"wrong types", "[tonreduktion]\ntonaktiv = \"ja\"\ntonfrequenz = 800\n[rauschsperre]\nsperrpegel = [1]\n",
         "[tonreduktion] tonaktiv must be true or false", false, 800, -50},
        {"text for a number", "[tonreduktion]\ntonfrequenz = \"800\"\n", "tonfrequenz must be a number", false, 1, -50},
        {"table is a value", "tonreduktion = 5\n[rauschsperre]\nsperrpegel = -30\n", "[tonreduktion] must be a table",
         false, 1, -30},
        {"out of range", "[tonreduktion]\ntonaktiv = true\ntonfrequenz = 9000\n[rauschsperre]\nsperrpegel = -5\n",
         "tonfrequenz = 9000 is outside 1..4000 Hz; using 4000", true, 4000, -10, false},
        {"below range", "[rauschsperre]\nsperrpegel = -80.4\n", "sperrpegel = -80.4 is outside -50..-10 dB; using -50",
         false, 1, -50, false},
        {"huge", riesig, "larger than 1 MiB", false, 1, -50},
        {"binary junk", binaer, "line 1, column", false, 1, -50},
        {"empty", "", "empty", false, 1, -50},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        fs::remove(toml + ".bad");
        optionen = Toptionen{};
        settings = Tsettings{};
        schreiben(toml, f.inhalt);
        configstartwerte();
        optionsstart(file);
        ASSERT_FALSE(tomldatei.meldungen.empty());
        const std::string& m = tomldatei.meldungen.front();
        EXPECT_NE(m.find(toml), std::string::npos) << m;
        bool gefunden = false;
        for (const auto& x : tomldatei.meldungen) gefunden |= x.find(f.meldung) != std::string::npos;
        EXPECT_TRUE(gefunden) << m;
        EXPECT_EQ(std::count(m.begin(), m.end(), '\n'), 0);
        EXPECT_EQ(settings.tonaktiv, f.tonaktiv);
        EXPECT_EQ(settings.tonfrequenz, f.tonfrequenz);
        EXPECT_EQ(settings.sperrpegel, f.sperrpegel);
        // Nothing touched the file before the end.
        EXPECT_EQ(lesen(toml), f.inhalt);

        std::string fehler;
        ASSERT_TRUE(optionsende(fehler, file)) << fehler;
        if (f.beiseite) EXPECT_EQ(lesen(toml + ".bad"), f.inhalt);
        else EXPECT_FALSE(fs::exists(toml + ".bad"));
        const toml::table t = geparst(toml);
        EXPECT_EQ(t["tonreduktion"]["tonfrequenz"].value<std::int64_t>(), f.tonfrequenz);
        EXPECT_EQ(t["rauschsperre"]["sperrpegel"].value<std::int64_t>(), f.sperrpegel);
    }
}

// Every damage is kept: a ".bad" name that is taken (an earlier damaged file, or anything
// else) is never overwritten, the next number is.
TEST_F(Tomldatei, EveryDamagedFileIsKeptUnderANameOfItsOwn)
{
    fs::create_directories(toml + ".bad/voll");
    const std::string inhalte[] = {"kaputt = \n", "[tonreduktion\n", "= 3\n"};
    for (const auto& inhalt : inhalte) {
        schreiben(toml, inhalt);
        configstartwerte();
        optionsstart(file);
        std::string fehler;
        ASSERT_TRUE(optionsende(fehler, file)) << fehler;
        EXPECT_TRUE(geparst(toml).contains("tonreduktion"));
    }
    EXPECT_TRUE(fs::is_directory(toml + ".bad/voll"));
    EXPECT_EQ(lesen(toml + ".bad-2"), inhalte[0]);
    EXPECT_EQ(lesen(toml + ".bad-3"), inhalte[1]);
    EXPECT_EQ(lesen(toml + ".bad-4"), inhalte[2]);
    EXPECT_EQ(rufe["mixerrestore"], 3);
}

TEST_F(Tomldatei, AFolderInPlaceOfTheFileGivesAMessage)
{
    fs::create_directories(toml);
    configstartwerte();
    optionsstart(file);
    ASSERT_EQ(tomldatei.meldungen.size(), 1u);
    EXPECT_NE(tomldatei.meldungen[0].find("is a folder, not a file"), std::string::npos);
    EXPECT_EQ(settings.tonfrequenz, 1);
}

TEST_F(Tomldatei, AnotherFileCanBeNamedAndIsTheOneWritten)
{
    const std::string anders = (dir / "anders.toml").string();
    schreiben(anders, "[tonreduktion]\ntonfrequenz = 555\n");
    configstartwerte();
    optionsstart(file, nullptr, anders);
    EXPECT_EQ(settings.tonfrequenz, 555);
    bewegen(Teil::tonfrequenz, 556);
    std::string fehler;
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;
    EXPECT_FALSE(fs::exists(toml));
    EXPECT_EQ(geparst(anders)["tonreduktion"]["tonfrequenz"].value<std::int64_t>(), 556);
}

TEST_F(Tomldatei, ASymlinkedFileStaysALink)
{
    const std::string echt = (dir / "echt.toml").string();
    schreiben(echt, "[tonreduktion]\ntonfrequenz = 300\n");
    fs::create_symlink("echt.toml", toml);
    configstartwerte();
    optionsstart(file);
    EXPECT_EQ(settings.tonfrequenz, 300);
    bewegen(Teil::tonfrequenz, 301);
    std::string fehler;
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;
    EXPECT_TRUE(fs::is_symlink(toml));
    EXPECT_EQ(geparst(echt)["tonreduktion"]["tonfrequenz"].value<std::int64_t>(), 301);
    EXPECT_FALSE(fs::exists(echt + ".tmp"));
}

// Later settings: texts and choices of words, through rows like the table's.
TEST_F(Tomldatei, TextAndWordSettingsGoThroughTheSameRows)
{
    using U = Umrechnung;
    const Teinstellung zeilen[] = {
        {"eingabegeraet", Teil::untergrenze, U::text, 0, 0, "device name", "geraete"},
        {"farbe", Teil::bgfarbe, U::auswahl, 0, 3, "", "anzeige"},
        {"stufe", Teil::tonfrequenz, U::direkt, 1, 4000, "Hz", "anzeige"},
    };
    schreiben(toml, "[geraete]\neingabegeraet = \"USB Audio \\\"Grün\\\"\"\n[anzeige]\nfarbe = \"LCDrot\"\n");
    configstartwerte();
    optionsstart(file);
    einstellungsdateiladen(toml, zeilen);
    EXPECT_TRUE(tomldatei.meldungen.empty());
    EXPECT_EQ(text(Teil::untergrenze), "USB Audio \"Grün\"");
    EXPECT_EQ(wahl(Teil::bgfarbe), 2);
    EXPECT_EQ(einstellungstext(zeilen[1]), "LCDrot");

    std::string fehler;
    ASSERT_TRUE(einstellungsetzen(zeilen[0], std::string_view("hw:1,0"), fehler));
    ASSERT_TRUE(einstellungsetzen(zeilen[1], std::string_view("Deine"), fehler));
    ASSERT_TRUE(einstellungsdateispeichern(fehler, zeilen)) << fehler;
    const toml::table t = geparst(toml);
    EXPECT_EQ(t["geraete"]["eingabegeraet"].value<std::string>(), "hw:1,0");
    EXPECT_EQ(t["anzeige"]["farbe"].value<std::string>(), "Deine");

    schreiben(toml, "[geraete]\neingabegeraet = 3\n[anzeige]\nfarbe = \"Lila\"\n");
    einstellungsdateiladen(toml, zeilen);
    ASSERT_EQ(tomldatei.meldungen.size(), 2u);
    EXPECT_NE(tomldatei.meldungen[0].find("eingabegeraet must be a text"), std::string::npos);
    EXPECT_NE(tomldatei.meldungen[1].find("'Lila' is none of LCDgrün, LCDblau, LCDrot, Deine"),
              std::string::npos);
    EXPECT_EQ(text(Teil::untergrenze), "hw:1,0");
    EXPECT_EQ(wahl(Teil::bgfarbe), 3);
}

} // namespace

// The blanker with its threshold and the automatic notch, switched in the dialog, come back
// after a restart from their own tables, and reach the working settings.
TEST_F(Tomldatei, BlankerAndAutonotchSurviveARestart)
{
    configstartwerte();
    gueltigerdatensatz(7);
    writeconfig();
    configstartwerte();
    ASSERT_TRUE(optionsstart(file));
    klicken(Teil::austaster);
    bewegen(Teil::austasterschwelle, 25);
    klicken(Teil::autonotch);
    ASSERT_TRUE(austasterstufe.an());
    ASSERT_TRUE(autonotchstufe.an());
    EXPECT_EQ(austasterstufe.schwelle(), 25);
    std::string fehler;
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;

    const toml::table t = geparst(toml);
    EXPECT_EQ(t["austaster"]["austaster"].value<bool>(), true);
    EXPECT_EQ(t["austaster"]["austasterschwelle"].value<std::int64_t>(), 25);
    EXPECT_EQ(t["autonotch"]["autonotch"].value<bool>(), true);

    optionen = Toptionen{};
    settings = Tsettings{};
    configstartwerte();
    ASSERT_TRUE(optionsstart(file));
    EXPECT_TRUE(tomldatei.meldungen.empty());
    EXPECT_TRUE(austasterstufe.an());
    EXPECT_EQ(austasterstufe.schwelle(), 25);
    EXPECT_TRUE(autonotchstufe.an());
    EXPECT_TRUE(haken(Teil::autonotch));
}

// The live sound's delay starts at "niedrig", is stored as its word, and reaches the sound
// device's setting at the next start.
// A memory stored with the noise reducer and the level control on keeps them in ohrwald.toml
// beside its filters in config.dat, and recalls them after a restart. A memory that keeps none
// (stored before, or never) recalls as it always did: the stages stay as they are.
TEST_F(Tomldatei, AMemoryKeepsTheNewerStagesAcrossARestart)
{
    configstartwerte();
    writeconfig();
    ASSERT_TRUE(optionsstart(file));
    klicken(Teil::entrauscher);
    bewegen(Teil::entrauscherdb, 32);
    klicken(Teil::agc);
    bewegen(Teil::agcziel, -22);
    listewaehlen(Teil::speichertaste, 1);
    eintippen(Teil::speichername, "SSB abends");
    klicken(Teil::speicherbelegen);
    klicken(Teil::entrauscher);
    klicken(Teil::agc);
    ASSERT_FALSE(entrauscherstufe.an());
    std::string fehler;
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;
    EXPECT_EQ(readfile(file).size(), sizeof(Tconfig));

    const toml::table t = geparst(toml);
    EXPECT_EQ(t["speicher"]["2"]["entrauscher"].value<bool>(), true);
    EXPECT_EQ(t["speicher"]["2"]["entrauscherdb"].value<std::int64_t>(), 32);
    EXPECT_EQ(t["speicher"]["2"]["agc"].value<bool>(), true);
    EXPECT_EQ(t["speicher"]["2"]["agcziel"].value<std::int64_t>(), -22);
    EXPECT_EQ(t["speicher"]["2"]["austaster"].value<bool>(), false);
    EXPECT_FALSE(t["speicher"]["1"]) << "a memory stored before keeps no stage values";

    optionen = Toptionen{};
    settings = Tsettings{};
    configstartwerte();
    ASSERT_TRUE(optionsstart(file));
    EXPECT_TRUE(tomldatei.meldungen.empty());
    EXPECT_FALSE(entrauscherstufe.an());
    speicherabruf(2);
    EXPECT_TRUE(entrauscherstufe.an());
    EXPECT_EQ(entrauscherstufe.db(), 32);
    EXPECT_TRUE(regelungsstufe.an());
    EXPECT_EQ(regelungsstufe.ziel(), -22);
    EXPECT_TRUE(haken(Teil::entrauscher));
    EXPECT_TRUE(haken(Teil::agc));
    speicherabruf(1);
    EXPECT_TRUE(entrauscherstufe.an()) << "memory 1 keeps no stage values: they stay";
    EXPECT_TRUE(regelungsstufe.an());

    // By hand: a wrong value is left out with a message, the rest of the memory holds.
    schreiben(toml, "[speicher.3]\nentrauscher = 7\nagc = true\n[speicher.9]\nagc = true\n");
    optionen = Toptionen{};
    settings = Tsettings{};
    configstartwerte();
    optionsstart(file);
    EXPECT_EQ(tomldatei.meldungen.size(), 2u);
    EXPECT_EQ(speicherstufen.speicher[3].count("entrauscher"), 0u);
    EXPECT_EQ(speicherstufen.speicher[3].at("agc"), 1.0);
}

// Export and import carry the stage values with the filters; a file from before them
// imports as the memories it names, keeping no stage values; a wrong one is refused.
TEST_F(Tomldatei, ExportAndImportCarryTheNewerStages)
{
    configstartwerte();
    writeconfig();
    ASSERT_TRUE(optionsstart(file));
    klicken(Teil::entrauscher);
    klicken(Teil::austaster);
    bewegen(Teil::austasterschwelle, 25);
    listewaehlen(Teil::speichertaste, 4);
    klicken(Teil::speicherbelegen);
    const std::string text = speichertext();
    EXPECT_NE(text.find("entrauscher = true"), std::string::npos) << text;
    EXPECT_NE(text.find("austasterschwelle = 25"), std::string::npos) << text;

    speicherstufen = {};
    std::string fehler;
    ASSERT_TRUE(speicheruebernehmen(text, "speicher.toml", fehler)) << fehler;
    EXPECT_EQ(speicherstufen.speicher[5].at("entrauscher"), 1.0);
    EXPECT_EQ(speicherstufen.speicher[5].at("austasterschwelle"), 25.0);
    EXPECT_TRUE(speicherstufen.speicher[1].empty());
    EXPECT_EQ(speichertext(), text);

    // From before the stages: every stage line taken out.
    std::string alt;
    std::istringstream zeilen(text);
    for (std::string z; std::getline(zeilen, z);) {
        bool stufe = false;
        for (const Teinstellung& e : einstellungen())
            if (stufenzeile(e) && z.rfind(std::string(e.name) + " = ", 0) == 0) stufe = true;
        if (!stufe) alt += z + "\n";
    }
    ASSERT_TRUE(speicheruebernehmen(alt, "alt.toml", fehler)) << fehler;
    EXPECT_TRUE(speicherstufen.speicher[5].empty());

    std::string falsch = text;
    falsch.replace(falsch.find("austasterschwelle = 25"), 22, "austasterschwelle = 99");
    speicherstufen = {};
    EXPECT_FALSE(speicheruebernehmen(falsch, "falsch.toml", fehler));
    EXPECT_NE(fehler.find("austasterschwelle"), std::string::npos) << fehler;
    EXPECT_TRUE(speicherstufen.speicher[5].empty()) << "all or nothing";
}

// Each delay setting is a word in the file, and comes back after a restart with its part length.
struct Latenzfall {
    std::int32_t latenz;
    const char* wort;
    int teil;
};
class TomldateiLatenz : public Tomldatei, public ::testing::WithParamInterface<Latenzfall> {};

TEST_P(TomldateiLatenz, IsAWordThatSurvivesARestart)
{
    const Latenzfall fall = GetParam();
    configstartwerte();
    gueltigerdatensatz(7);
    writeconfig();
    configstartwerte();
    ASSERT_TRUE(optionsstart(file));
    EXPECT_EQ(latenzwahl.latenz, latenzniedrig);
    waehlen(Teil::latenz, fall.latenz);
    EXPECT_EQ(latenzwahl.latenz, fall.latenz);
    std::string fehler;
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;
    EXPECT_EQ(geparst(toml)["geraete"]["latenz"].value<std::string>(), fall.wort);

    optionen = Toptionen{};
    settings = Tsettings{};
    latenzwahl.latenz = latenznormal;
    configstartwerte();
    ASSERT_TRUE(optionsstart(file));
    EXPECT_TRUE(tomldatei.meldungen.empty());
    EXPECT_EQ(latenzwahl.latenz, fall.latenz);
    EXPECT_EQ(teilblock(latenzwahl.latenz), fall.teil);
    latenzwahl.latenz = latenznormal;
}

INSTANTIATE_TEST_SUITE_P(Latenz, TomldateiLatenz,
                         ::testing::Values(Latenzfall{latenzsicher, "sicher", blocklen}, Latenzfall{latenzminimal, "minimal", 128}),
                         [](const auto& info) { return std::string(info.param.wort); });

// Every setting set away from its default before the end comes back after a restart, whichever
// file keeps it: a row that neither file keeps would fall back to its default at each start.
TEST_F(Tomldatei, EverySettingSurvivesARestart)
{
    startundende();
    configstartwerte();
    ASSERT_TRUE(optionsstart(file));
    std::vector<std::pair<const Teinstellung*, std::string>> gesetzt;
    for (const Teinstellung& e : einstellungen()) {
        const std::string vorher = einstellungstext(e);
        std::string wert;
        if (e.umrechnung == Umrechnung::text) {
            wert = std::string(e.name) == "spektrumlage" ? "40,50,640,360" : "probe-" + std::string(e.name);
        } else if (e.umrechnung == Umrechnung::auswahl) {
            wert = einstellungswert(e) == 0 ? "1" : "0";
        } else {
            // The end of the range farther from the default, so the value surely moves.
            const double v = einstellungswert(e);
            wert = std::to_string(v - e.min < e.max - v ? e.max : e.min);
        }
        std::string fehler;
        ASSERT_TRUE(einstellungsetzen(e, std::string_view(wert), fehler)) << e.name << ": " << fehler;
        ASSERT_NE(einstellungstext(e), vorher) << e.name << " did not move from its default";
        gesetzt.emplace_back(&e, einstellungstext(e));
    }
    einstellungenanwenden();
    std::string fehler;
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;

    optionen = Toptionen{};
    settings = Tsettings{};
    configstartwerte();
    ASSERT_TRUE(optionsstart(file));
    EXPECT_TRUE(tomldatei.meldungen.empty());
    for (const auto& [e, text] : gesetzt) EXPECT_EQ(einstellungstext(*e), text) << e->name;
}

namespace {

std::string wiederholt(std::string_view teil, std::size_t n)
{
    std::string s;
    s.reserve(teil.size() * n);
    for (std::size_t i = 0; i < n; ++i) s += teil;
    return s;
}

} // namespace

TEST(Tomltiefe, CountsBracketsAndKeyPartsButNotStringsCommentsOrNumbers)
{
    const std::pair<std::string, std::size_t> faelle[] = {
        {"", 0},
        {"a = 1\n", 0},
        {"[tonreduktion]\ntonfrequenz = 1.5\n", 1},
        {"[geraete.eingang]\nname = \"a.b.c[[[{{{\"\n", 2},
        {"x = '[[[[' # [[[[ a.b.c\n", 0},
        {"x = \"\"\"\n[[[[\n\"\"\"\n", 0},
        {"x = \"\\\"[[[\"\n", 0},
        {"a.b.c = 1979-05-27T07:32:00.999\n", 2},
        {"x = [[1, 2], [3.25]]\n", 2},
        {"x = {a = {b = 1}}\n", 2},
        {wiederholt("[", 100), 100},
    };
    for (const auto& [text, tiefe] : faelle) EXPECT_EQ(tomltiefe(text), tiefe) << text;
}

// Half a million levels, well under the size limit, in every shape that nests: the start
// gives a message instead of overflowing the stack, and the file is kept aside at the end.
TEST_F(Tomldatei, AFileNestedHalfAMillionDeepIsRefusedBeforeParsing)
{
    constexpr std::size_t n = 500000;
    const auto teile = [](std::initializer_list<std::string_view> l) {
        std::string s;
        for (const auto t : l) s.append(t);
        return s;
    };
    const std::string punkte = wiederholt("a.", n), klammern = wiederholt("[", n), zu = wiederholt("]", n);
    const std::string tabellen = wiederholt("{a=", n / 2), tabellenzu = wiederholt("}", n / 2);
    const std::string faelle[] = {
        teile({"[", punkte, "a]\n"}),
        teile({punkte, "a = 1\n"}),
        teile({"x = ", tabellen, "1", tabellenzu, "\n"}),
        teile({"x = ", klammern, zu, "\n"}),
    };
    for (const auto& inhalt : faelle) {
        ASSERT_LE(inhalt.size(), einstellungsdateigrenze);
        fs::remove(toml + ".bad");
        schreiben(toml, inhalt);
        configstartwerte();
        optionsstart(file);
        ASSERT_EQ(tomldatei.meldungen.size(), 1u);
        EXPECT_NE(tomldatei.meldungen[0].find("nested deeper than 64 levels"), std::string::npos) << tomldatei.meldungen[0];
        std::string fehler;
        ASSERT_TRUE(optionsende(fehler, file)) << fehler;
        EXPECT_EQ(lesen(toml + ".bad"), inhalt);
        EXPECT_TRUE(geparst(toml).contains("tonreduktion"));
    }
}

// The damaged file is only kept aside together with the new one in its place: when the new
// one cannot be written (here a file size limit, which stops root too), the damaged file
// stays at its name and no ".bad" is left behind; nothing is ever without a settings file.
TEST_F(Tomldatei, ADamagedFileStaysWhereItIsWhenTheNewOneCannotBeWritten)
{
    schreiben(toml, "kaputt = \n");
    configstartwerte();
    optionsstart(file);
    struct rlimit alt {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &alt), 0);
    const auto altsignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit klein = alt;
    klein.rlim_cur = 100; // below the record's and the new settings file's size
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &klein), 0);
    std::string fehler;
    const bool ok = optionsende(fehler, file);
    ::setrlimit(RLIMIT_FSIZE, &alt);
    std::signal(SIGXFSZ, altsignal);
    EXPECT_FALSE(ok);
    EXPECT_NE(fehler.find(toml), std::string::npos) << fehler;
    EXPECT_EQ(lesen(toml), "kaputt = \n");
    EXPECT_FALSE(fs::exists(toml + ".bad"));
    // The next end can: the damaged file goes aside and the new one takes its place.
    ASSERT_TRUE(optionsende(fehler, file)) << fehler;
    EXPECT_EQ(lesen(toml + ".bad"), "kaputt = \n");
    EXPECT_TRUE(geparst(toml).contains("tonreduktion"));
}
