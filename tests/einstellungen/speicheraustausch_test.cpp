/*
 * Exercises exporting memories 1 to 6 as TOML text and importing them again. speichertext produces
 * the text, and speicheruebernehmen checks all of it before changing the record.
 * speicherexportieren and speicherimportieren do the same through a file. Checks compare whole
 * record images, so an import may change only memory entries 1 to 6, and a rejected one changes no
 * byte.
 */
#include "optionsmodell_fixture.h"

#include "einstellungen/speicheraustausch.h"

namespace {

// The values of a memory as a recall sees them: name and every field, no padding or reserve.
struct Werte {
    std::string name;
    std::vector<std::int32_t> zahlen;
    bool operator==(const Werte&) const = default;
};
// Reads the fields in a fixed order, so two memories compare equal exactly when the name and every
// listed field match.
Werte werte(const Tspeicher& s)
{
    return {s.name.utf8(),
            {s.tpgrenz, s.hpgrenz, s.bf1mitte, s.bf2mitte, s.bf1breit, s.bf2breit, s.rausch, s.bf1ein, s.bf2ein,
             s.tpein, s.hpein, s.pll1, s.pll2, s.bfsperr1, s.bfsperr2, s.dynverst, s.dynvauto}};
}

class Speicheraustausch : public Optionsmodell {
protected:
    // The record with memories 1..6 blanked, to compare what an import must leave alone.
    std::vector<std::uint8_t> ohnespeicher() const
    {
        auto v = image();
        std::fill(v.begin() + offsetof(Tconfig, speicher) + sizeof(Tspeicher),
                  v.begin() + offsetof(Tconfig, speicher) + 7 * sizeof(Tspeicher), 0);
        return v;
    }
};

TEST_F(Speicheraustausch, ExportThenImportIntoAFreshRecordReproducesTheMemories)
{
    // The names cover umlauts and ß, characters outside one byte per character, an empty name and
    // one of exactly 16 characters.
    const char* namen[] = {"Grün", "Störer ÄÖÜß", "€ 7,1 MHz «AM»", "", "sechzehn zeichen", "Ñandú"};
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        configstartwerte();
        gueltigerdatensatz(seed);
        for (int n = 1; n <= 6; ++n) {
            // The name is reset before assign, so no bytes of the earlier name remain in the
            // buffer.
            config.speicher[n].name = str16{};
            config.speicher[n].name.assign(namen[n - 1]);
        }
        // With seed 2, a memory that was never stored must also come back all zero.
        if (seed == 2) config.speicher[4] = Tspeicher{}; // never stored: all zero
        std::vector<Werte> vorher;
        for (int n = 1; n <= 6; ++n) vorher.push_back(werte(config.speicher[n]));
        const std::string text = speichertext();

        configstartwerte();
        const auto frisch = ohnespeicher();
        std::string fehler;
        ASSERT_TRUE(speicheruebernehmen(text, "speicher.toml", fehler)) << fehler << "\n" << text;
        for (int n = 1; n <= 6; ++n) EXPECT_EQ(werte(config.speicher[n]), vorher[n - 1]) << n;
        EXPECT_EQ(config.speicher[1].name.utf8(), "Grün");
        EXPECT_EQ(config.speicher[1].name.len, 4); // one byte per umlaut in the record
        // Only memories 1 to 6 may differ from a fresh record; entry 0 and the rest must not be
        // touched by the import.
        EXPECT_EQ(ohnespeicher(), frisch);
        // And the same text again.
        EXPECT_EQ(speichertext(), text);
    }
}

TEST_F(Speicheraustausch, TheFileReadsAsTheSettingsNameThem)
{
    config.speicher[2].name.assign("Grün");
    config.speicher[2].tpein = true;
    config.speicher[2].tpgrenz = 2700;
    config.speicher[2].bf1breit = 5;
    config.speicher[2].rausch = 20;
    const std::string text = speichertext();
    // Keys are named after the settings and values are in settings units: width 5 becomes 0.05 and
    // noise 20 becomes -30 dB. Memory 6 gets its own section even when it holds only start values.
    for (const char* zeile : {"[speicher.2]\nname = 'Grün'\ntpaktiv = true\ntpgrenzfrq = 2700\n", "bf1breite = 0.05\n",
                              "rauschpegel = -30\n", "[speicher.6]\n"})
        EXPECT_NE(text.find(zeile), std::string::npos) << zeile << "\n" << text;
}

TEST_F(Speicheraustausch, ADamagedOrPartialFileChangesNothingAndNamesTheKey)
{
    gueltigerdatensatz(4);
    for (int n = 1; n <= 6; ++n) {
        config.speicher[n].name = str16{};
        config.speicher[n].name.assign("Speicher " + std::to_string(n));
    }
    const std::string gut = speichertext();
    // Replaces the first occurrence of a piece of text. Replacements that end in "#" turn the rest
    // of the original line into a comment, so only the new value counts. A piece that is not found
    // fails the test and leaves the text as it is.
    const auto ersetzen = [&](const std::string& alt, const std::string& neu) {
        std::string t = gut;
        const auto p = t.find(alt);
        EXPECT_NE(p, std::string::npos) << alt;
        return p == std::string::npos ? t : t.replace(p, alt.size(), neu);
    };
    // Removes the section of memory n, from its header up to the next memory header or to the end
    // of the text.
    const auto ohne = [&](int n) {
        const std::string kopf = "[speicher." + std::to_string(n) + "]";
        const auto a = gut.find(kopf);
        const auto b = gut.find("[speicher.", a + 1);
        std::string t = gut;
        return t.erase(a, b == std::string::npos ? std::string::npos : b - a);
    };
    struct Fall {
        const char* was;
        std::string text;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"not TOML", "kein toml\n", "line 1, column"},
        {"empty", "", "[speicher] is missing"},
        {"memory missing", ohne(5), "[speicher.5] is missing"},
        {"last memory missing", ohne(6), "[speicher.6] is missing"},
        {"memory seven", gut + "[speicher.7]\nname = 'x'\n", "[speicher.7]: unknown memory"},
        {"unknown key", ersetzen("[speicher.3]\nname", "[speicher.3]\nnamen"), "[speicher.3] namen: unknown key"},
        {"key missing", ersetzen("\nrauschpegel = ", "\n#rauschpegel = "), "[speicher.1] rauschpegel is missing"},
        {"wrong switch", ersetzen("\ntpaktiv = ", "\ntpaktiv = 1 #"), "[speicher.1] tpaktiv must be true or false"},
        {"text for Hz", ersetzen("\ntpgrenzfrq = ", "\ntpgrenzfrq = '1000' #"), "[speicher.1] tpgrenzfrq must be a whole number"},
        {"fraction of Hz", ersetzen("\nhpgrenzfrq = ", "\nhpgrenzfrq = 100.5 #"), "[speicher.1] hpgrenzfrq must be a whole number"},
        {"width between steps", ersetzen("\nbf1breite = ", "\nbf1breite = 0.055 #"), "[speicher.1] bf1breite = 0.055 cannot be stored"},
        {"too big", ersetzen("\nbf2mittefrq = ", "\nbf2mittefrq = 9999999999 #"), "[speicher.1] bf2mittefrq = 9999999999 is outside"},
        {"Hz above the slider", ersetzen("\ntpgrenzfrq = ", "\ntpgrenzfrq = 12345 #"), "[speicher.1] tpgrenzfrq = 12345 is outside 1000..4000"},
        {"Hz below the slider", ersetzen("\nhpgrenzfrq = ", "\nhpgrenzfrq = -5 #"), "[speicher.1] hpgrenzfrq = -5 is outside 20..1000"},
        {"width beyond the slider", ersetzen("\nbf1breite = ", "\nbf1breite = 0.5 #"), "[speicher.1] bf1breite = 0.5 is outside 0.01..0.21"},
        {"dB beyond the slider", ersetzen("\nrauschpegel = ", "\nrauschpegel = -200 #"), "[speicher.1] rauschpegel = -200 is outside -50..-10"},
        {"bell in a name", ersetzen("[speicher.2]\nname = ", "[speicher.2]\nname = \"a\\u0007b\" #"), "[speicher.2] name holds a control character"},
        {"line break in a name", ersetzen("[speicher.2]\nname = ", "[speicher.2]\nname = \"a\\nb\" #"), "[speicher.2] name holds a control character"},
        {"name too long", ersetzen("[speicher.2]\nname = ", "[speicher.2]\nname = 'siebzehn Zeichen!' #"),
         "[speicher.2] name is longer than 16 characters"},
        {"name a number", ersetzen("[speicher.2]\nname = ", "[speicher.2]\nname = 5 #"), "[speicher.2] name must be a text"},
        {"memory a value", ersetzen("[speicher.4]\n", "[speicher.x]\n"), "[speicher.x]: unknown memory"},
        {"nested half a million deep", gut + "x = " + std::string(500000, '[') + std::string(500000, ']') + "\n",
         "nested deeper than 64 levels"},
    };
    configstartwerte();
    config.speicher[3].name.assign("bleibt");
    // One memory name is set first, so an import that changed anything before failing would show
    // up in the image.
    const auto vorher = image();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        std::string fehler;
        EXPECT_FALSE(speicheruebernehmen(f.text, "teile.toml", fehler));
        EXPECT_NE(fehler.find(f.meldung), std::string::npos) << fehler;
        EXPECT_NE(fehler.find("teile.toml"), std::string::npos) << fehler;
        // Every message names the key or position and the file, and stays on a single line.
        EXPECT_EQ(std::count(fehler.begin(), fehler.end(), '\n'), 0);
        EXPECT_EQ(image(), vorher);
    }
}

TEST_F(Speicheraustausch, ImportThroughAFileShowsTheNewNames)
{
    optionsstart(file);
    config.speicher[2].name.assign("Grün");
    const std::string pfad = (dir / "speicher.toml").string();
    std::string fehler;
    ASSERT_TRUE(speicherexportieren(pfad, fehler)) << fehler;
    // The recall and the list choice set which memory is shown, so the import below must keep that
    // choice while it refreshes the names.
    speicherabruf(2);
    listewaehlen(Teil::speichertaste, 1);
    // Resetting clears the names, so only the import can put "Grün" back.
    configstartwerte();
    namenszeilen.clear();
    ASSERT_TRUE(speicherimportieren(pfad, fehler)) << fehler;
    EXPECT_EQ(items(Teil::speichertaste)[1], "2:Grün");
    EXPECT_EQ(wahl(Teil::speichertaste), 1);
    EXPECT_EQ(text(Teil::speichername), "Grün");
    // The import sends exactly one name line, for memory 2.
    ASSERT_EQ(namenszeilen.size(), 1u);
    EXPECT_EQ(namenszeilen[0], (std::pair<std::int32_t, std::string>{2, "Grün"}));

    // A file that does not exist fails, and the message names it.
    EXPECT_FALSE(speicherimportieren((dir / "fehlt.toml").string(), fehler));
    EXPECT_NE(fehler.find("fehlt.toml"), std::string::npos);
}

} // namespace
