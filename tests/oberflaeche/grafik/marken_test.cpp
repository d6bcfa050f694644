// Marks in the name line, the output step readout and the clipping mark.
#include "kern/anzeigewerte.h"
#include "oberflaeche/grafik/lcd.h"
#include "oberflaeche/grafik/marken.h"
#include "plattform/sprache.h"
#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/autonotch.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/zusatz/regelung.h"
#include "testumgebung.h"

namespace {

class Marken : public Grafiktest {
protected:
    void SetUp() override
    {
        Grafiktest::SetUp();
        anzeigewerte = {};
        config.digaus = 9;
        lcdupdate();
        namenszeile(2, "CW schmal");
        markentakt(); // the first tick only takes note of the output step
        fenster.leeren();
    }
    // The skin's rectangle (l, t)-(r, b) as an image, to compare before and after.
    QImage ausschnitt(int l, int t, int r, int b) const { return bilder.skin.bild().copy(l, t, r - l, b - t); }
    QImage namensbild() const { return ausschnitt(130, 25, 240, 40); }
    QImage clipbild() const { return ausschnitt(305, 18, 345, 43); }

    int schwarze(int l, int t, int r, int b) const
    {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += bilder.skin.pixel(x, y) == schwarz;
        return n;
    }
};

// A black tag ends at the line's right end; the tag's text shows in the LCD colour.
::testing::AssertionResult tagamende(int rechts)
{
    for (int y = 27; y < 37; ++y)
        if (bilder.skin.pixel(rechts - 1, y) != schwarz)
            return ::testing::AssertionFailure() << "no tag edge at (" << rechts - 1 << "," << y << ")";
    int lcd = 0;
    for (int y = 27; y < 37; ++y)
        for (int x = rechts - 12; x < rechts; ++x) lcd += bilder.skin.pixel(x, y) == lcdtest;
    if (lcd < 4) return ::testing::AssertionFailure() << "no text in the tag";
    return ::testing::AssertionSuccess();
}

TEST_F(Marken, WithEveryMarkOffNothingChangesOnTheScreen)
{
    const QImage vorher = ausschnitt(31, 14, 409, 148);
    for (int i = 0; i < 20; ++i) markentakt();
    EXPECT_TRUE(fenster.aufrufe.empty());
    EXPECT_EQ(ausschnitt(31, 14, 409, 148), vorher);
}

struct Tmarkenfall {
    const char* name;
    void (*einschalten)();
    void (*ausschalten)();
};

class Stufenmarke : public Marken, public ::testing::WithParamInterface<Tmarkenfall> {};

TEST_P(Stufenmarke, ShowsAtTheEndOfTheNameLineAndGoesAgain)
{
    const QImage vorher = namensbild();
    GetParam().einschalten();
    markentakt();
    EXPECT_TRUE(tagamende(240));
    // The name stays readable left of the tag, and nothing outside the line changes.
    EXPECT_GT(schwarze(130, 25, 160, 38), 20);
    EXPECT_EQ(bilder.skin.pixel(240, 30), lcdtest);
    EXPECT_EQ(fenster.aufrufe, (std::vector<Taufruf>{{130, 25, 110, 20, 130, 25}}));
    EXPECT_EQ(fenster.bildschirm.bild().copy(130, 25, 110, 15), namensbild());
    speichern(bilder.skin, std::string("marke-") + GetParam().name + ".png");

    GetParam().ausschalten();
    markentakt();
    EXPECT_EQ(namensbild(), vorher);
}

INSTANTIATE_TEST_SUITE_P(
    JedeStufe, Stufenmarke,
    ::testing::Values(
        Tmarkenfall{"rauschreduktion", [] { settings.dynverstaktiv = true; }, [] { settings.dynverstaktiv = false; }},
        Tmarkenfall{"tonreduktion", [] { settings.tonaktiv = true; }, [] { settings.tonaktiv = false; }},
        Tmarkenfall{"sperre", [] { anzeigewerte.sperrezu = true; }, [] { anzeigewerte.sperrezu = false; }},
        Tmarkenfall{"austaster", [] { austasterstufe.setzean(true); }, [] { austasterstufe.setzean(false); }},
        Tmarkenfall{"autonotch", [] { autonotchstufe.setzean(true); }, [] { autonotchstufe.setzean(false); }},
        Tmarkenfall{"entrauscher", [] { entrauscherstufe.setzean(true); }, [] { entrauscherstufe.setzean(false); }},
        Tmarkenfall{"regelung", [] { regelungsstufe.setzean(true); }, [] { regelungsstufe.setzean(false); }}),
    [](const auto& i) { return std::string(i.param.name); });

// Runs of at least 8 black pixels in one row of the name line: the tags' bottom edges.
int tagzahl(int y)
{
    int n = 0, lauf = 0;
    for (int x = 130; x <= 240; ++x) {
        if (x < 240 && bilder.skin.pixel(x, y) == schwarz) {
            ++lauf;
        } else {
            n += lauf >= 8;
            lauf = 0;
        }
    }
    return n;
}

TEST_F(Marken, SeveralMarksStandSideBySide)
{
    settings.dynverstaktiv = true;
    markentakt();
    EXPECT_EQ(tagzahl(37), 1);
    settings.tonaktiv = true;
    anzeigewerte.sperrezu = true;
    markentakt();
    EXPECT_EQ(tagzahl(37), 3);
    EXPECT_TRUE(tagamende(240));
    EXPECT_GT(schwarze(130, 25, 150, 38), 20); // "2: CW" still there
    EXPECT_EQ(markentexte(), "RR: Die Rauschreduktion ist an.\nTR: Die Tonreduktion ist an.\n"
                             "SP: Die Rauschsperre ist geschlossen.");
    speichern(bilder.skin, "marken-alle.png");
}

TEST_F(Marken, MarksSurviveARedrawOfTheWholeFace)
{
    settings.aktivetaste = 2;
    config.speicher[2].name.assign("CW schmal");
    settings.tonaktiv = true;
    markentakt();
    const QImage mit = namensbild();
    lcdupdate();
    EXPECT_EQ(namensbild(), mit);
}

TEST(Stufendb, OutputStepsInWholeDecibels)
{
    const std::pair<int, int> faelle[] = {{10, 6}, {9, 0}, {8, -6}, {5, -24}, {3, -36}, {1, -48}, {0, -54}};
    for (auto [stufe, db] : faelle) EXPECT_EQ(stufendb(stufe), db) << stufe;
}

// The name line as it looks with a text of its own.
QImage zeilemit(const std::string& text)
{
    Tbitmap ref;
    ref.create(110, 15);
    ref.fuellfarbe(lcdtest);
    ref.fillrect(0, 0, 110, 15);
    ref.textout(0, 0, text, 110);
    return ref.bild();
}

TEST_F(Marken, OutputStepReadoutStaysAboutOneAndAHalfSeconds)
{
    const QImage name = namensbild();
    ausgangsstufezeigen(3);
    EXPECT_EQ(namensbild(), zeilemit("Ausgang -36 dB"));
    EXPECT_FALSE(fenster.aufrufe.empty());
    config.digaus = 3; // the press has stored the step
    for (int t = 1; t < stufentakte; ++t) {
        markentakt();
        ASSERT_EQ(namensbild(), zeilemit("Ausgang -36 dB")) << t;
    }
    markentakt(); // 10 ticks of 150 ms
    EXPECT_EQ(namensbild(), name);

    ausgangsstufezeigen(10);
    EXPECT_EQ(namensbild(), zeilemit("Ausgang +6 dB"));
    // A memory recall in the meantime keeps the readout and shows its name afterwards.
    namenszeile(4, "AM");
    EXPECT_EQ(namensbild(), zeilemit("Ausgang +6 dB"));
    config.digaus = 10;
    for (int t = 0; t < stufentakte; ++t) markentakt();
    EXPECT_EQ(namensbild(), zeilemit("4: AM"));
}

TEST_F(Marken, AStepChangedInTheDialogShowsAtTheNextTick)
{
    config.digaus = 5;
    markentakt();
    EXPECT_EQ(namensbild(), zeilemit("Ausgang -24 dB"));
    for (int t = 1; t < stufentakte; ++t) markentakt();
    EXPECT_EQ(namensbild(), zeilemit("Ausgang -24 dB"));
    markentakt();
    EXPECT_EQ(namensbild(), zeilemit("2: CW schmal"));
}

TEST_F(Marken, ReadoutAndMarksTogether)
{
    settings.dynverstaktiv = true;
    markentakt();
    ausgangsstufezeigen(9);
    EXPECT_TRUE(tagamende(240));
    EXPECT_GT(schwarze(130, 25, 150, 38), 20); // "Ausgang" begins the line
}

TEST_F(Marken, ClippingMarkHeldAboutOneSecondAfterTheLastClippedSample)
{
    const QImage leer = clipbild();
    EXPECT_TRUE(einfarbig(bilder.skin, 305, 18, 345, 43, lcdtest));
    anzeigewerte.uebersteuert = 62;
    markentakt();
    EXPECT_GT(schwarze(308, 25, 342, 39), 200);
    EXPECT_EQ(bilder.skin.pixel(307, 30), lcdtest);
    EXPECT_EQ(bilder.skin.pixel(342, 30), lcdtest);
    EXPECT_EQ(fenster.bildschirm.bild().copy(305, 18, 40, 25), clipbild());
    speichern(bilder.skin, "marke-clip.png");
    // Held while clipping goes on, then seven ticks (1.05 s) after the last.
    for (int t = 0; t < 5; ++t) {
        anzeigewerte.uebersteuert = anzeigewerte.uebersteuert + 1;
        markentakt();
    }
    for (int t = 1; t < uebersteuertakte; ++t) {
        markentakt();
        ASSERT_GT(schwarze(308, 25, 342, 39), 200) << t;
    }
    markentakt();
    EXPECT_EQ(clipbild(), leer);
    EXPECT_EQ(fenster.bildschirm.bild().copy(305, 18, 40, 25), leer);
    // The name line was never touched by it.
    EXPECT_EQ(namensbild(), zeilemit("2: CW schmal"));
}

TEST_F(Marken, CountWrappingAroundStillShowsClipping)
{
    anzeigewerte.uebersteuert = 0xFFFFFFFFu;
    for (int t = 0; t <= uebersteuertakte; ++t) markentakt();
    EXPECT_EQ(schwarze(308, 25, 342, 39), 0);
    anzeigewerte.uebersteuert = 3; // wrapped
    markentakt();
    EXPECT_GT(schwarze(308, 25, 342, 39), 200);
}

} // namespace

namespace {

// With every stage on the tags outgrow the line: they must stay inside it, and the tooltip
// still names every mark.
TEST_F(Marken, EveryMarkOnStaysInsideTheNameLine)
{
    const QImage links = ausschnitt(31, 14, 130, 148);
    const QImage rechts = ausschnitt(241, 14, 409, 148);
    settings.dynverstaktiv = true;
    settings.tonaktiv = true;
    anzeigewerte.sperrezu = true;
    austasterstufe.setzean(true);
    autonotchstufe.setzean(true);
    entrauscherstufe.setzean(true);
    regelungsstufe.setzean(true);
    markentakt();
    EXPECT_EQ(ausschnitt(31, 14, 130, 148), links);
    EXPECT_EQ(ausschnitt(241, 14, 409, 148), rechts);
    EXPECT_TRUE(tagamende(240));
    const std::string texte = markentexte();
    for (const Tmarke& m : markenliste()) {
        if (m.zeigt()) {
            EXPECT_NE(texte.find(m.bedeutung), std::string::npos) << m.zeichen;
        }
    }
    speichern(bilder.skin, "marken-viele.png");
}

// The noise reducer's and the level control's marks speak English too.
TEST_F(Marken, NoiseReducerAndLevelControlInBothLanguages)
{
    entrauscherstufe.setzean(true);
    regelungsstufe.setzean(true);
    markentakt();
    EXPECT_TRUE(tagamende(240));
    EXPECT_EQ(tagzahl(37), 2);
    EXPECT_EQ(markentexte(), "ER: Der Entrauscher ist an. Ein Klick oder die Taste E schaltet um.\n"
                             "AGC: Die Regelung ist an. Ein Klick oder die Taste R schaltet um.");
    ASSERT_TRUE(spracheeinrichten(true));
    EXPECT_EQ(markentexte(), "NR2: The spectral noise reduction is on. A click or the key E switches it.\n"
                             "AGC: The level control is on. A click or the key R switches it.");
    // The original noise reduction's mark says which of the two it is.
    entrauscherstufe.setzean(false);
    regelungsstufe.setzean(false);
    settings.dynverstaktiv = true;
    markentakt();
    EXPECT_EQ(markentexte(), "NR: The dynamic noise reduction is on.");
    settings.dynverstaktiv = false;
    spracheeinrichten(false);
}

} // namespace
