/*
 * Draws the fixed parts of the three screens. Each public function clears the LCD's graph area in
 * the skin and writes its labels there. It then rebuilds `raster` as a framed, empty graph with
 * its own grid and ends with rasterkopie. The trace and level drawers copy `raster` under every
 * frame, so a grid change shows only after a scale function runs again.
 */
#include "oberflaeche/grafik/skala.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "kern/rnd.h"
#include "kern/settings.h"
#include "oberflaeche/grafik/grafik.h"

namespace {

// Steps 1 to 3 and the frame of step 4, common to the three screens; `labels` draws the
// screen's own skin labels.
template <class F>
void skalaanfang(F labels)
{
    const std::uint32_t farbe = settings.lcdfarbe;
    Tbitmap& skin = bilder.skin;
    skin.fuellfarbe(farbe);
    // Clears the LCD face left of x 340 in the LCD colour, so the previous screen's labels go
    // before the callback writes the new ones.
    skin.fillrect(31, 40, 340, 148);
    labels(skin);

    Tbitmap& r = grafik.raster;
    r.fuellfarbe(farbe);
    r.fillrect(0, 0, r.width(), r.height());
    r.stiftstil(Tstiftstil::solid);
    // The frame runs along the raster's outermost pixels, x 0 and 127, y 0 and 79; every grid line
    // lies inside it.
    r.moveto(0, 0);
    r.lineto(0, 79);
    r.lineto(127, 79);
    r.lineto(127, 0);
    r.lineto(0, 0);
}

void linie(Tbitmap& b, int x1, int y1, int x2, int y2)
{
    b.moveto(x1, y1);
    b.lineto(x2, y2);
}

} // namespace

void rasterkopie()
{
    // Both graphs get the same empty raster. The window update covers the LCD below its symbol
    // row, from y 35 down to 148.
    bitblt(bilder.skin, grafein.x, grafein.y, rasterbreite, rasterhoehe, grafik.raster, 0, 0);
    bitblt(bilder.skin, grafaus.x, grafaus.y, rasterbreite, rasterhoehe, grafik.raster, 0, 0);
    fensterzeigen(bilder.skin, 31, 35, 378, 113, 31, 35);
}

void skalazeit()
{
    skalaanfang([](Tbitmap& skin) {
        skin.textout(35, 130, "ms      20       40      60       80");
        skin.textout(207, 130, "0       20       40      60       80");
    });
    Tbitmap& r = grafik.raster;
    r.stiftstil(Tstiftstil::dotted);
    // Dotted lines split the 128 columns into quarters, one per label step.
    for (int x : {32, 64, 96}) linie(r, x, 0, x, 79);
    rasterkopie();
}

void skalaspektrum()
{
    skalaanfang([](Tbitmap& skin) {
        skin.textout(35, 130, "kHz  1      2     3      4      5      ");
        skin.textout(207, 130, "        1     2      3      4      5      ");
        skin.textout(180, 42, " dB");
        skin.textout(180, 62, "-20");
        skin.textout(180, 82, "-40");
        skin.textout(180, 102, "-60");
        skin.textout(180, 122, "-80");
    });
    Tbitmap& r = grafik.raster;
    r.stiftstil(Tstiftstil::dotted);
    // Horizontal dB lines every 20 rows, at the -20, -40 and -60 labels; the spectrum trace maps
    // about one row per dB.
    for (int y : {39, 19, 59}) linie(r, 0, y, 127, y);
    // One line per kHz: a column is 4 bins of 11025/1024 Hz, so 1 kHz is 23.2 columns.
    for (int i = 1; i <= 5; ++i) {
        // i = 5 gives rnd(116.0) = 116, still inside the frame at 127.
        const int x = rnd(23.2 * i);
        linie(r, x, 0, x, 79);
    }
    rasterkopie();
}

void skalapegel()
{
    const std::int32_t modus = settings.levelmodus;
    skalaanfang([modus](Tbitmap& skin) {
        const char* text = modus == 0   ? "S/N      peaklevel   kHz"
                           : modus == 1 ? "S/N      rmsvalue    kHz"
                           : modus == 2 ? "S/N      dynamic     kHz"
                                        : nullptr;
        // A levelmodus outside 0..2 leaves the skin unlabelled, but the grid below is still drawn.
        if (!text) return;
        skin.textout(50, 130, text);
        skin.textout(220, 130, text);
    });
    Tbitmap& r = grafik.raster;
    r.stiftstil(Tstiftstil::solid);
    for (int i = 1; i <= 3; ++i) {
        // Three tick columns at x 18, 61 and 104, with a short tick every 5 rows and a longer one
        // every 20.
        const int x0 = 43 * i - 25;
        for (int j = 1; j <= 15; ++j) linie(r, x0, 5 * j, x0 + 3, 5 * j);
        for (int j = 1; j <= 3; ++j) linie(r, x0, 20 * j, x0 + 6, 20 * j);
    }
    linie(r, 40, 0, 40, 79);
    linie(r, 83, 0, 83, 79);

    // The S/N numbers right-aligned on their ticks: "-20", the widest, then keeps clear of the
    // screen's frame, which it would touch set at the frame like the others.
    for (const auto& [y, zahl] : {std::pair{15, "20"}, std::pair{35, "0"}, std::pair{55, "-20"}})
        r.textout(std::max(snrlabelrand, snrtick - textbreite(zahl)), y, zahl);
    // The dB numbers of the level column use rows 15, 35 and 55, like the S/N numbers.
    r.textout(44, 15, "-20");
    r.textout(44, 35, "-40");
    r.textout(44, 55, "-60");
    // Mode 2 writes 25, 50 and 75 at the same places as the dB numbers.
    if (modus == 2) {
        r.textout(44, 55, " 25");
        r.textout(44, 35, " 50");
        r.textout(44, 15, " 75");
    }
    r.textout(90, 15, "1");
    r.textout(90, 35, "2");
    r.textout(90, 55, "3");
    rasterkopie();
}
