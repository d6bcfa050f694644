// The four pictures: sizes, colours where they are fixed, and PNGs to look at.
#include "oberflaeche/grafik/filteranzeige.h"
#include "oberflaeche/grafik/lcd.h"
#include "oberflaeche/grafik/skala.h"
#include "oberflaeche/grafik/spots.h"
#include "oberflaeche/grafik/spuren.h"
#include "testumgebung.h"

namespace {

using Bilder = Grafiktest;

// Each picture in `bilder` and each graph bitmap in `grafik` must have a fixed width and height.
// The three graph bitmaps all share 128 x 80.
TEST_F(Bilder, SizesOfThePicturesAndGraphs)
{
    // Holding a reference means the checks run on the live bitmaps, so the table costs no copies.
    struct {
        const Tbitmap& b;
        int w, h;
    } const faelle[] = {
        {bilder.skin, 540, 184},   {bilder.icons, 125, 44},     {bilder.tasten, 52, 48},
        {bilder.ende, 230, 60},    {grafik.raster, 128, 80},    {grafik.bildein, 128, 80},
        {grafik.bildaus, 128, 80},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(f.b.width(), f.w);
        EXPECT_EQ(f.b.height(), f.h);
    }
    // The two graph bitmaps must be left with a black pen, so traces drawn into them later come
    // out black.
    EXPECT_EQ(grafik.bildein.stiftfarbe(), schwarz);
    EXPECT_EQ(grafik.bildaus.stiftfarbe(), schwarz);
}

// `ASSERT_TRUE` stops at the first pixel that is neither pure black nor pure white and reports its
// coordinates. More than 200 of each colour rules out a blank or fully inverted picture.
TEST_F(Bilder, SymbolsAndFarewellAreBlackAndWhiteOnly)
{
    for (const Tbitmap* b : {&bilder.icons, &bilder.ende}) {
        int schwarze = 0, weisse = 0;
        for (int y = 0; y < b->height(); ++y)
            for (int x = 0; x < b->width(); ++x) {
                const std::uint32_t c = b->pixel(x, y);
                ASSERT_TRUE(c == schwarz || c == weiss) << x << "," << y;
                schwarze += c == schwarz;
                weisse += c == weiss;
            }
        EXPECT_GT(schwarze, 200);
        EXPECT_GT(weisse, 200);
    }
}

TEST_F(Bilder, FilterTilesAreBlackWithAWhiteCurve)
{
    // The four tiles start 27 pixels apart. Each is 26 columns wide and covers rows 27 to 42,
    // which is 16 rows.
    for (int x0 : {1, 28, 55, 82}) {
        int weisse = 0;
        for (int y = 27; y < 43; ++y)
            for (int x = x0; x < x0 + 26; ++x) weisse += bilder.icons.pixel(x, y) == weiss;
        EXPECT_GT(weisse, 15) << x0;
        // In integer division 26 * 16 / 3 is 416 / 3 = 138, so a tile may hold at most 137 white
        // pixels, under a third of its 416.
        EXPECT_LT(weisse, 26 * 16 / 3) << x0; // mostly black
        EXPECT_EQ(bilder.icons.pixel(x0, 27), schwarz);
        // Both the top-left and the bottom-right corner of every tile must be black, so the curve
        // never runs into the tile's edge.
        EXPECT_EQ(bilder.icons.pixel(x0 + 25, 42), schwarz);
    }
}

TEST_F(Bilder, SkinHasItsLcdFaceBezelAndButtons)
{
    // The face colour is taken from the skin itself rather than fixed, so this test holds for any
    // LCD colour.
    const std::uint32_t face = bilder.skin.pixel(31, 14);
    EXPECT_TRUE(einfarbig(bilder.skin, 31, 14, 409, 148, face));
    // Black bezel just outside the face, grey panel outside the bezel.
    for (auto [x, y] : {std::pair{28, 80}, {411, 80}, {200, 12}, {200, 150}}) {
        const QRgb c = bilder.skin.bild().pixel(x, y);
        // A `qGray` under 40 counts as the black bezel; 120 and above counts as the grey panel.
        EXPECT_LT(qGray(c), 40) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{15, 80}, {420, 80}, {200, 4}}) {
        const QRgb c = bilder.skin.bild().pixel(x, y);
        EXPECT_GT(qGray(c), 120) << x << "," << y;
    }
    // Keypad plate darker than the face.
    EXPECT_LT(qGray(bilder.skin.bild().pixel(460, 105)), qGray(bilder.skin.bild().pixel(420, 105)));
}

// PNGs of the pictures and of the LCD's elements, for a person to look at.
TEST_F(Bilder, SavesThePictures)
{
    speichern(bilder.skin, "skin.png");
    speichern(bilder.icons, "icons.png");
    speichern(bilder.tasten, "tasten.png");
    speichern(bilder.ende, "ende.png");

    // All four filters are switched on with their frequencies set, so the filter symbols and
    // values have something to draw.
    settings.hpaktiv = settings.tpaktiv = settings.bf1aktiv = settings.bf2aktiv = true;
    settings.bf2sperre = true;
    settings.hpgrenzfrq = 300;
    settings.tpgrenzfrq = 2700;
    settings.bf1mittefrq = 700;
    settings.bf2mittefrq = 1450;
    settings.aktivetaste = 3;
    config.speicher[3].name.assign("CW 700 Hz");
    skinzeigen();
    lcdupdate();
    skalazeit();
    filtersymbole();
    filterwerte();
    // Button 1 is drawn as pressed at the screen spot's position, on top of the finished panel.
    tastezeigen(1, spotscreen.x, spotscreen.y);
    speichern(fenster.bildschirm, "panel_taste_gedrueckt.png");
    // Each byte of 0xAE9468 is at most 0xDF, so adding 0x20 never carries. The result is 0xCEB488,
    // each channel 32 steps lighter.
    settings.lcdfarbe = 0xAE9468 + 0x202020; // "LCDblau", "Hell"
    lcdupdate();
    skalaspektrum();
    filtersymbole();
    filterwerte();
    speichern(fenster.bildschirm, "panel_blau_hell.png");
    // The farewell picture replaces the panel in the window before the last PNG.
    endbild();
    speichern(fenster.bildschirm, "panel_ende.png");
}

} // namespace
