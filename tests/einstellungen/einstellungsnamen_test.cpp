/*
 * Tests the by-name settings layer built on the table from einstellungen(). Entries are found with
 * einstellungsuchen and written with einstellungsetzen, either as a "NAME=VALUE" string or as a
 * name plus a number. They are read back with einstellungswert or einstellungstext, and reach
 * settings, blocks and config only when einstellungenanwenden runs. Every test except the first
 * and last calls optionsstart(file) before setting values. The cases check clamping to the
 * dialog's ranges, error texts for refused input, and that handler-driven controls say where their
 * value goes.
 */
#include "optionsmodell_fixture.h"

#include <cmath>
#include <set>

#include "einstellungen/einstellungsnamen.h"

namespace {

TEST_F(Optionsmodell, EveryNameIsKnownOnceAndMapsToAControl)
{
    std::set<std::string> namen;
    for (const auto& e : einstellungen()) {
        // set::insert reports false in .second for a name already present, so a duplicate name
        // fails here and is printed.
        EXPECT_TRUE(namen.insert(e.name).second) << e.name;
        // Lookup must return the address of this very table entry, not merely an entry with the
        // same name.
        EXPECT_EQ(einstellungsuchen(e.name), &e);
        // Text-valued settings are skipped because their min and max are not checked as a numeric
        // range.
        if (!textwertig(e)) {
            EXPECT_LT(e.min, e.max) << e.name;
        }
    }
    for (const char* n : {"tpaktiv", "tpgrenzfrq", "tpordnung", "hptpcharakter", "bf1sperre", "bf1einrasten",
                          "dynverstaktiv", "rauschpegel", "sperrpegel", "tonaktiv", "tonfrequenz", "levelmodus",
                          "digaus", "bf2breite", "fftglaettung"})
        EXPECT_NE(einstellungsuchen(n), nullptr) << n;
    EXPECT_EQ(einstellungsuchen("bfparallel"), nullptr); // derived, not set
}

TEST_F(Optionsmodell, SettingByNameThenApplyingAsAMemoryRecallDoes)
{
    optionsstart(file);
    struct Fall { const char* zuweisung; double wert; };
    const Fall faelle[] = {
        {"tpaktiv=1", 1},         {"tpgrenzfrq=1500", 1500}, {"tpordnung=3", 3},   {"hptpcharakter=1", 1},
        {"bf1sperre=1", 1},       {"bf1einrasten=1", 1},     {"dynverstaktiv=1", 1}, {"rauschpegel=-30", -30},
        {"sperrpegel=-40", -40},  {"tonaktiv=1", 1},         {"tonfrequenz=1000", 1000}, {"levelmodus=2", 2},
        {"bf2breite=0.05", 0.05}, {"digaus=9", 9},           {"hpgrenzfrq=+250", 250},
    };
    // The filterupdate count is recorded so the test can show that setting values alone triggers
    // no update.
    const int vorher = rufe["filterupdate"];
    for (const auto& f : faelle) {
        std::string fehler;
        ASSERT_TRUE(einstellungsetzen(std::string_view(f.zuweisung), fehler)) << fehler;
        const std::string_view z(f.zuweisung);
        // The name is the part before '=', so "rauschpegel=-30" yields "rauschpegel".
        const auto* e = einstellungsuchen(z.substr(0, z.find('=')));
        ASSERT_NE(e, nullptr);
        EXPECT_NEAR(einstellungswert(*e), f.wert, 1e-12) << f.zuweisung;
    }
    // Nothing applied yet.
    EXPECT_EQ(rufe["filterupdate"], vorher);
    EXPECT_FALSE(settings.tpaktiv);
    // ausgangsfaktor is still 2.0 here and must become 1.0 only after einstellungenanwenden.
    EXPECT_EQ(blocks.ausgangsfaktor, 2.0);
    EXPECT_TRUE(settings.optionsbereit);

    // One apply call pushes all the staged values and causes exactly one filterupdate.
    einstellungenanwenden();
    EXPECT_EQ(rufe["filterupdate"], vorher + 1);
    EXPECT_TRUE(settings.tpaktiv);
    EXPECT_EQ(settings.tpgrenzfrq, 1500);
    EXPECT_EQ(settings.tpordnung, 3);
    EXPECT_EQ(settings.hptpcharakter, 1);
    EXPECT_TRUE(settings.bf1sperre);
    EXPECT_TRUE(settings.bf1einrasten);
    EXPECT_TRUE(settings.dynverstaktiv);
    EXPECT_EQ(settings.rauschpegel, -30);
    EXPECT_EQ(settings.sperrpegel, -40);
    EXPECT_TRUE(settings.tonaktiv);
    EXPECT_EQ(settings.tonfrequenz, 1000);
    EXPECT_EQ(settings.levelmodus, 2);
    EXPECT_DOUBLE_EQ(settings.bf2breite, 0.05);
    // The "+250" assignment is accepted with its leading plus sign and read as 250.
    EXPECT_EQ(settings.hpgrenzfrq, 250);
    EXPECT_EQ(blocks.ausgangsfaktor, 1.0);
    EXPECT_EQ(config.digaus, 9);
}

TEST_F(Optionsmodell, SettingByNameClampsAsTheDialogDoes)
{
    optionsstart(file);
    struct Fall { const char* name; double gesetzt, ergebnis; };
    const Fall faelle[] = {
        {"tpgrenzfrq", 10, 1000},  {"hpgrenzfrq", 5000, 1000}, {"rauschpegel", 0, -10}, {"sperrpegel", -90, -50},
        {"bf1breite", 0.5, 0.21},  {"bf1breite", 0.034, 0.03}, {"tpordnung", 9, 5},     {"digaus", 12, 10},
        {"digaus", -3, 0},         {"levelmodus", 7, 2},       {"tonaktiv", 5, 1},      {"tonfrequenz", 1e300, 4000},
    };
    for (const auto& f : faelle) {
        std::string fehler;
        ASSERT_TRUE(einstellungsetzen(f.name, f.gesetzt, fehler)) << fehler;
        EXPECT_NEAR(einstellungswert(*einstellungsuchen(f.name)), f.ergebnis, 1e-12) << f.name << "=" << f.gesetzt;
    }
}

TEST_F(Optionsmodell, BadNamesAndValuesAreRefused)
{
    optionsstart(file);
    struct Fall { const char* zuweisung; const char* imfehler; };
    const Fall faelle[] = {
        {"tpgrenz=1500", "unknown setting 'tpgrenz'"},
        {"tpgrenzfrq=abc", "'abc' is not a number"},
        {"tpgrenzfrq=", "'' is not a number"},
        {"tpgrenzfrq=12x", "'12x' is not a number"},
        {"tpgrenzfrq=nan", "not a finite number"},
        {"tpgrenzfrq", "expected NAME=VALUE"},
        {"=5", "unknown setting ''"},
    };
    for (const auto& f : faelle) {
        std::string fehler;
        // Each refused assignment must return false and leave the matching text in fehler.
        EXPECT_FALSE(einstellungsetzen(std::string_view(f.zuweisung), fehler)) << f.zuweisung;
        EXPECT_NE(fehler.find(f.imfehler), std::string::npos) << fehler;
    }
    // After all the refusals, tpgrenzfrq's control still holds 1000, so a failed assignment leaves
    // the value unchanged.
    EXPECT_EQ(position(Teil::tpgrenzfrq), 1000);
}

// The spectrum window's state: hidden controls, reached by name like any other setting.
TEST_F(Optionsmodell, SpectrumWindowStateIsSetByName)
{
    optionsstart(file);
    struct Fall { const char* zuweisung; const char* text; };
    // For spektrumquelle, "0" reads back as "ausgang". spektrumunten -500 is clamped to -160,
    // spektrumoben 5 to 0, and an empty spektrumlage is accepted and reads back empty.
    const Fall faelle[] = {
        {"spektrumoffen=1", "1"},          {"spektrumquelle=eingang", "eingang"}, {"spektrumquelle=0", "ausgang"},
        {"spektrumunten=-500", "-160"},    {"spektrumoben=5", "0"},               {"spektrumunten=-75", "-75"},
        {"spektrumlage=10,20,900,500", "10,20,900,500"}, {"spektrumlage=", ""},
    };
    for (const auto& f : faelle) {
        std::string fehler;
        ASSERT_TRUE(einstellungsetzen(std::string_view(f.zuweisung), fehler)) << fehler;
        const std::string_view z(f.zuweisung);
        EXPECT_EQ(einstellungstext(*einstellungsuchen(z.substr(0, z.find('=')))), f.text) << f.zuweisung;
    }
    std::string fehler;
    EXPECT_FALSE(einstellungsetzen(std::string_view("spektrumquelle=links"), fehler));
    EXPECT_NE(fehler.find("none of ausgang, eingang"), std::string::npos) << fehler;
    for (const char* n : {"spektrumoffen", "spektrumlage", "spektrumquelle", "spektrumunten", "spektrumoben"})
        EXPECT_STREQ(einstellungsuchen(n)->datei, "spektrum") << n;
}

} // namespace

// A setting whose control runs the filter or noise handler must say where its value goes:
// without it the dialog would move and the sound stay as it was.
TEST_F(Optionsmodell, EverySettingTheHandlersApplySaysWhereItsValueGoes)
{
    int gefunden = 0;
    for (const Teinstellung& e : einstellungen()) {
        const Teilinfo& c = info(e.teil);
        // Only controls whose handler is optionsupdate or filtmodusupdate must provide setzen and
        // hinweis.
        if (c.handler != Handler::optionsupdate && c.handler != Handler::filtmodusupdate) continue;
        EXPECT_NE(c.setzen, nullptr) << e.name;
        EXPECT_NE(c.hinweis, nullptr) << e.name;
        ++gefunden;
    }
    // More than 30 matching settings are required, so the loop cannot pass by checking none.
    EXPECT_GT(gefunden, 30);
}
