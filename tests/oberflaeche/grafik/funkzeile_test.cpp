// The receiver's line at the right end of the name line's row: shown, renewed, cleared, under
// the clipping mark, and kept over a full redraw of the LCD.
#include "kern/anzeigewerte.h"
#include "oberflaeche/grafik/lcd.h"
#include "oberflaeche/grafik/marken.h"
#include "testumgebung.h"

namespace {

class Funkzeile : public Grafiktest {
protected:
    void SetUp() override
    {
        Grafiktest::SetUp();
        anzeigewerte = {};
        config.digaus = 9;
        lcdupdate();
        namenszeile(1, "SSB");
        markentakt();
        fenster.leeren();
    }
    void TearDown() override { grafik.marken.funk.clear(); }
    QImage bereich() const { return bilder.skin.bild().copy(306, 25, 99, 15); }
    QImage namensbild() const { return bilder.skin.bild().copy(130, 25, 110, 15); }
    int schwarze(int l, int t, int r, int b) const
    {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += bilder.skin.pixel(x, y) == schwarz;
        return n;
    }
};

TEST_F(Funkzeile, ShowsRightAlignedAndIsClearedAgain)
{
    const QImage leer = bereich();
    const QImage name = namensbild();
    funkzeilezeigen("14.074,00 USB");
    EXPECT_GT(schwarze(350, 25, 405, 40), 40) << "text at the right end";
    EXPECT_EQ(schwarze(405, 14, 409, 48), 0) << "nothing beyond the line's end";
    EXPECT_EQ(fenster.aufrufe, (std::vector<Taufruf>{{306, 25, 99, 15, 306, 25}}));
    EXPECT_EQ(fenster.bildschirm.bild().copy(306, 25, 99, 15), bereich());
    EXPECT_EQ(namensbild(), name) << "the memory's name line stays";
    speichern(bilder.skin, "funkzeile.png");

    // The same text again draws nothing.
    fenster.leeren();
    funkzeilezeigen("14.074,00 USB");
    EXPECT_TRUE(fenster.aufrufe.empty());

    // A new frequency replaces the old text whole.
    const QImage usb = bereich();
    funkzeilezeigen("7.030,00 CW");
    EXPECT_NE(bereich(), usb);
    funkzeilezeigen("");
    EXPECT_EQ(bereich(), leer);
    EXPECT_EQ(fenster.bildschirm.bild().copy(306, 25, 99, 15), leer);
}

TEST_F(Funkzeile, StaysOverAFullRedrawAndUnderTheClippingMark)
{
    funkzeilezeigen("145.000,00 FM");
    const QImage fm = bereich();
    lcdupdate(); // a colour change clears the face and draws the name line anew
    EXPECT_EQ(bereich(), fm);

    anzeigewerte.uebersteuert = 5;
    markentakt();
    EXPECT_GT(schwarze(308, 25, 342, 39), 200) << "the clipping mark stands over the line's left part";
    for (int t = 0; t <= uebersteuertakte; ++t) markentakt();
    EXPECT_EQ(bereich(), fm) << "the mark gone, the whole line is back";
}

} // namespace
