// The LCD's elements, the buttons and the farewell picture.
#include "oberflaeche/grafik/filteranzeige.h"
#include "oberflaeche/grafik/lcd.h"
#include "oberflaeche/grafik/spots.h"
#include "testumgebung.h"

namespace {

using Widgets = Grafiktest;

// Each pixel of the w x h rectangle at (x, y) of the skin is black where the picture's slot is
// black and the LCD colour where it is white.
::testing::AssertionResult kombiniert(int x, int y, int w, int h, const Tbitmap& bild, int sx, int sy)
{
    // Walks the w x h rectangle row by row; each slot pixel must be pure black or white, and the
    // skin must show black for black and lcdtest for white, so (50, 18, 70, 25, icons, 0, 0)
    // checks the icon tile from the icons' corner drawn at skin position (50, 18).
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const std::uint32_t q = bild.pixel(sx + i, sy + j);
            const std::uint32_t erwartet = q == schwarz ? schwarz : lcdtest;
            if (q != schwarz && q != weiss)
                return ::testing::AssertionFailure() << "picture pixel not black or white";
            if (bilder.skin.pixel(x + i, y + j) != erwartet)
                return ::testing::AssertionFailure() << "skin pixel (" << x + i << "," << y + j << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// The skin rectangle compared with a text drawn alone on the LCD colour.
::testing::AssertionResult textgleich(int x, int y, int w, const std::string& text)
{
    // The reference is a w x zeilenhoehe bitmap filled with lcdtest with the text drawn at its
    // corner, so the match holds only if the skin line was drawn on the LCD colour with nothing
    // else left in it.
    Tbitmap ref;
    ref.create(w, zeilenhoehe);
    ref.fuellfarbe(lcdtest);
    ref.fillrect(0, 0, w, zeilenhoehe);
    ref.textout(0, 0, text);
    for (int j = 0; j < zeilenhoehe; ++j)
        for (int i = 0; i < w; ++i)
            if (bilder.skin.pixel(x + i, y + j) != ref.pixel(i, j))
                return ::testing::AssertionFailure() << "pixel (" << x + i << "," << y + j << ")";
    return ::testing::AssertionSuccess();
}

// The face spans x 31..409 and y 14..148; the four einfarbig bands surround the two icon tiles at
// x 50..120 and 250..305 and the name line at x 130..240.
TEST_F(Widgets, LcdUpdatePaintsTheFaceSymbolsAndNameLine)
{
    settings.aktivetaste = 2;
    config.speicher[2].name.assign("CW schmal");
    lcdupdate();
    // Outside the symbols and the name line the whole face is the LCD colour.
    EXPECT_TRUE(einfarbig(bilder.skin, 31, 14, 409, 18, lcdtest));
    EXPECT_TRUE(einfarbig(bilder.skin, 31, 43, 409, 148, lcdtest));
    EXPECT_TRUE(einfarbig(bilder.skin, 31, 18, 50, 43, lcdtest));
    EXPECT_TRUE(einfarbig(bilder.skin, 305, 18, 409, 43, lcdtest));
    EXPECT_TRUE(kombiniert(50, 18, 70, 25, bilder.icons, 0, 0));
    EXPECT_TRUE(kombiniert(250, 18, 55, 25, bilder.icons, 70, 0));
    EXPECT_TRUE(textgleich(130, 25, 110, "2: CW schmal"));
    // The bezel around the face is untouched.
    EXPECT_NE(bilder.skin.pixel(30, 14), lcdtest);
    EXPECT_NE(bilder.skin.pixel(409, 100), lcdtest);

    // Order matters in the comparison: first the face strip 378 x 34 from (31, 14), which covers x
    // 31..409 and y 14..48, then the 110 x 20 name line at (130, 25).
    const std::vector<Taufruf> erwartet{{31, 14, 378, 34, 31, 14}, {130, 25, 110, 20, 130, 25}};
    EXPECT_EQ(fenster.aufrufe, erwartet);
    EXPECT_TRUE(einfarbig(fenster.bildschirm, 31, 14, 409, 18, lcdtest));
}

TEST_F(Widgets, LcdColourFollowsTheSetting)
{
    // Tbitmap stores 0x0D6DD9 while QImage reports red 0xD9, so the low byte of a Tbitmap colour
    // is red.
    settings.lcdfarbe = 0x0D6DD9; // "LCDrot"
    lcdupdate();
    EXPECT_EQ(bilder.skin.pixel(200, 100), 0x0D6DD9u);
    EXPECT_EQ(qRed(bilder.skin.bild().pixel(200, 100)), 0xD9);
}

TEST_F(Widgets, ActiveMemoryOutsideTheTableShowsNoName)
{
    // Memory 40 has no entry in the table, so the line holds only the number and the separator.
    settings.aktivetaste = 40;
    lcdupdate();
    EXPECT_TRUE(textgleich(130, 25, 110, "40: "));
}

TEST_F(Widgets, NameLineOfMemoryZeroWithAnEmptyName)
{
    // The blue fill marks every pixel namenszeile leaves alone, so the checks at x 129, x 240 and
    // row 40 show the line is redrawn only inside x 130..240, rows 25..40.
    bilder.skin.fuellfarbe(0x0000FF);
    bilder.skin.fillrect(120, 20, 250, 45);
    namenszeile(0, "");
    EXPECT_TRUE(textgleich(130, 25, 110, "0: "));
    const int w = textbreite("0: ");
    EXPECT_TRUE(einfarbig(bilder.skin, 130 + w, 25, 240, 40, lcdtest));
    EXPECT_TRUE(einfarbig(bilder.skin, 130, 38, 240, 40, lcdtest));
    // Counts black pixels under "0: " to show the glyphs were drawn, not only the background.
    int schwarze = 0;
    for (int y = 25; y < 38; ++y)
        for (int x = 130; x < 130 + w; ++x) schwarze += bilder.skin.pixel(x, y) == schwarz;
    EXPECT_GT(schwarze, 8);
    // Only the line changes.
    EXPECT_EQ(bilder.skin.pixel(129, 30), 0x0000FFu);
    EXPECT_EQ(bilder.skin.pixel(240, 30), 0x0000FFu);
    EXPECT_EQ(bilder.skin.pixel(150, 40), 0x0000FFu);
    EXPECT_EQ(fenster.aufrufe, (std::vector<Taufruf>{{130, 25, 110, 20, 130, 25}}));
}

TEST_F(Widgets, NameLineClearsTheOldNameAndStopsAtItsEnd)
{
    // Matching "1: SSB" alone shows the longer earlier name was wiped.
    namenszeile(6, "Rundfunk AM breit");
    namenszeile(1, "SSB");
    EXPECT_TRUE(textgleich(130, 25, 110, "1: SSB"));
    bilder.skin.fuellfarbe(0x0000FF);
    bilder.skin.fillrect(240, 20, 260, 45);
    // Sixteen W are wider than the 110-pixel line; blue left at x 240..260 shows the text is
    // clipped there.
    namenszeile(5, "WWWWWWWWWWWWWWWW");
    EXPECT_TRUE(einfarbig(bilder.skin, 240, 25, 260, 40, 0x0000FF));
    int schwarze = 0;
    for (int y = 25; y < 38; ++y)
        for (int x = 200; x < 240; ++x) schwarze += bilder.skin.pixel(x, y) == schwarz;
    EXPECT_GT(schwarze, 8); // the name runs up to the end of the line
}

// One filter combination; name labels the instance and its printout.
struct Tfilterfall {
    const char* name;
    bool hp, tp, bf1, bf2, sperre1, sperre2;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const Tfilterfall& f, std::ostream* o)
{
    *o << f.name;
}

class Filtersymbole : public Grafiktest, public ::testing::WithParamInterface<Tfilterfall> {};

TEST_P(Filtersymbole, EachActiveFilterHasItsSymbolInItsRow)
{
    const Tfilterfall& f = GetParam();
    settings.hpaktiv = f.hp;
    settings.tpaktiv = f.tp;
    settings.bf1aktiv = f.bf1;
    settings.bf2aktiv = f.bf2;
    settings.bf1sperre = f.sperre1;
    settings.bf2sperre = f.sperre2;
    // Blue over the face shows what filtersymbole paints and what it leaves.
    bilder.skin.fuellfarbe(0x0000FF);
    bilder.skin.fillrect(31, 14, 409, 148);
    filtersymbole();
    // Rows 25, 55, 85 and 115 hold high-pass, low-pass, band 1 and band 2; tiles are 26 x 16 from
    // row 27 of icons, and a band filter takes slot 82 when its sperre flag is set, else 55, e.g.
    // bf1sperre draws slot 82 at row 85.
    struct {
        int y;
        bool an;
        int slot;
    } const zeilen[] = {{25, f.hp, 28}, {55, f.tp, 1}, {85, f.bf1, f.sperre1 ? 82 : 55},
                        {115, f.bf2, f.sperre2 ? 82 : 55}};
    for (const auto& z : zeilen) {
        if (z.an)
            EXPECT_TRUE(kombiniert(345, z.y, 26, 16, bilder.icons, z.slot, 27)) << z.y;
        else
            EXPECT_TRUE(einfarbig(bilder.skin, 345, z.y, 371, z.y + 16, lcdtest)) << z.y;
    }
    // The value column x 371..409 stays plain, and the blue left of x 345 shows nothing is drawn
    // beyond the symbol column.
    EXPECT_TRUE(einfarbig(bilder.skin, 371, 14, 409, 148, lcdtest));
    EXPECT_TRUE(einfarbig(bilder.skin, 340, 14, 345, 148, 0x0000FF)); // left of the column
    EXPECT_TRUE(fenster.aufrufe.empty()); // skin only
}

INSTANTIATE_TEST_SUITE_P(
    Filter, Filtersymbole,
    ::testing::Values(Tfilterfall{"alleaus", false, false, false, false, false, false},
                      Tfilterfall{"allean", true, true, true, true, false, false},
                      Tfilterfall{"bf1sperre", false, false, true, false, true, false},
                      Tfilterfall{"bf2sperre", true, false, false, true, true, true},
                      Tfilterfall{"hptp", true, true, false, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Widgets, FilterSymbolsDiffer)
{
    // Four different tiles, so a wrong slot shows.
    for (int a : {1, 28, 55, 82})
        for (int b : {1, 28, 55, 82}) {
            // Each unordered pair is compared once, six pairs in all; the loops stop at the first
            // differing pixel.
            if (a >= b) continue;
            bool gleich = true;
            for (int y = 27; y < 43 && gleich; ++y)
                for (int x = 0; x < 26 && gleich; ++x) gleich = bilder.icons.pixel(a + x, y) == bilder.icons.pixel(b + x, y);
            EXPECT_FALSE(gleich) << a << " " << b;
        }
}

TEST_F(Widgets, FilterValuesOfActiveFilters)
{
    // Values go to x 375, width 34, in the row of each active filter, followed by two blanks; a
    // band-stop is active too, so its centre shows.
    settings.hpaktiv = true;
    settings.hpgrenzfrq = 300;
    settings.tpaktiv = false;
    settings.tpgrenzfrq = 2700;
    settings.bf1aktiv = true;
    settings.bf1sperre = true;
    settings.bf1mittefrq = 1250;
    settings.bf2aktiv = true;
    settings.bf2mittefrq = 800;
    filtersymbole();
    filterwerte();
    EXPECT_TRUE(textgleich(375, 25, 34, "300  "));
    EXPECT_TRUE(einfarbig(bilder.skin, 345, 55, 409, 71, lcdtest)); // low-pass off
    EXPECT_TRUE(textgleich(375, 85, 34, "1250  ")); // band-stop still shows the centre
    EXPECT_TRUE(textgleich(375, 115, 34, "800  "));
    // A single 70 x 130 copy from (340, 15) carries symbols and values to the window together.
    EXPECT_EQ(fenster.aufrufe, (std::vector<Taufruf>{{340, 15, 70, 130, 340, 15}}));
}

// The two trailing blanks cover exactly one lost digit: "1000  " to "999  " leaves nothing behind.
TEST_F(Widgets, FilterValueBlanksCoverALongerOldValue)
{
    settings.tpaktiv = true;
    settings.tpgrenzfrq = 1000;
    filtersymbole();
    filterwerte();
    EXPECT_TRUE(textgleich(375, 55, 34, "1000  "));
    settings.tpgrenzfrq = 999;
    filterwerte(); // no clearing in between
    EXPECT_TRUE(textgleich(375, 55, 34, "999  "));
    // The same for the high-pass, from four digits to three.
    settings.hpaktiv = true;
    settings.hpgrenzfrq = 1000;
    filterwerte();
    settings.hpgrenzfrq = 20;
    // Calling it again draws the same, so repeating does not clear the extra digit.
    filterwerte();
    filterwerte();
    EXPECT_FALSE(textgleich(375, 25, 34, "20  ")); // two digits shorter: a digit stays
    settings.hpgrenzfrq = 120;
    filterwerte();
    EXPECT_TRUE(textgleich(375, 25, 34, "120  "));
}

TEST_F(Widgets, SkinToTheWindowWhole)
{
    // The whole 540 x 184 skin goes over in one copy, then every pixel is compared.
    skinzeigen();
    EXPECT_EQ(fenster.aufrufe, (std::vector<Taufruf>{{0, 0, 540, 184, 0, 0}}));
    for (int y = 0; y < skinhoehe; ++y)
        for (int x = 0; x < skinbreite; ++x)
            ASSERT_EQ(fenster.bildschirm.pixel(x, y), bilder.skin.pixel(x, y));
}

TEST_F(Widgets, PressedButtonReachesTheWindowButNotTheSkin)
{
    // Mode 1 copies the pressed tile at (26, 32) of tasten to the window only; mode 2 copies the
    // released tile at (0, 32).
    skinzeigen();
    const Tbitmap vorher = bilder.skin;
    fenster.leeren();
    tastezeigen(1, spotmem1.x, spotmem1.y);
    ASSERT_EQ(fenster.aufrufe, (std::vector<Taufruf>{{26, 32, 26, 16, 430, 42}}));
    EXPECT_EQ(fenster.quellen[0], &bilder.tasten);
    EXPECT_TRUE(bilder.skin.bild() == vorher.bild());
    bool anders = false;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 26; ++x) {
            EXPECT_EQ(fenster.bildschirm.pixel(430 + x, 42 + y), bilder.tasten.pixel(26 + x, 32 + y));
            anders |= fenster.bildschirm.pixel(430 + x, 42 + y) != bilder.skin.pixel(430 + x, 42 + y);
        }
    EXPECT_TRUE(anders); // the pressed face looks different from the skin's
    // Released: the window shows the skin again.
    tastezeigen(2, spotmem1.x, spotmem1.y);
    EXPECT_EQ(fenster.aufrufe.back(), (Taufruf{0, 32, 26, 16, 430, 42}));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 26; ++x)
            EXPECT_EQ(fenster.bildschirm.pixel(430 + x, 42 + y), bilder.skin.pixel(430 + x, 42 + y));
    // Other modes draw nothing.
    fenster.leeren();
    // Only modes 1 and 2 draw; 0, 3 and -1 give no copy.
    for (int modus : {0, 3, -1}) tastezeigen(modus, 467, 116);
    EXPECT_TRUE(fenster.aufrufe.empty());
}

TEST_F(Widgets, EveryButtonOfTheSkinIsTheReleasedFace)
{
    // Each button on the skin, one row above its spot's y, equals the released tile at (0, 32) of
    // tasten.
    for (Tpunkt s : {spotmem1, spotmem2, spotmem3, spotmem4, spotmem5, spotmem6, spotvolup,
                     spotvoldown, spotscreen, spotoff, spotoptions})
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 26; ++x)
                ASSERT_EQ(bilder.skin.pixel(s.x + x, s.y - 1 + y), bilder.tasten.pixel(x, 32 + y))
                    << s.x << "," << s.y;
}

TEST_F(Widgets, FarewellPictureOnTheLcd)
{
    // The colour is changed after the LCD was drawn, so endbild must repaint with the setting it
    // finds, not the earlier one.
    lcdupdate();
    filtersymbole();
    settings.lcdfarbe = 0xAE9468; // "LCDblau"
    endbild();
    // The 230 x 60 ende picture sits at (90, 45); outside it the face counts as white, so only its
    // black pixels stay black and all else takes the new LCD colour.
    for (int y = 15; y < 147; ++y)
        for (int x = 31; x < 408; ++x) {
            const bool bild = x >= 90 && x < 320 && y >= 45 && y < 105;
            const std::uint32_t q = bild ? bilder.ende.pixel(x - 90, y - 45) : weiss;
            ASSERT_EQ(bilder.skin.pixel(x, y), q == schwarz ? schwarz : 0xAE9468u) << x << "," << y;
        }
    EXPECT_EQ(fenster.aufrufe.back(), (Taufruf{31, 15, 377, 132, 31, 15}));
    // Every tick draws the same.
    const Tbitmap vorher = bilder.skin;
    endbild();
    EXPECT_TRUE(bilder.skin.bild() == vorher.bild());
}

} // namespace
