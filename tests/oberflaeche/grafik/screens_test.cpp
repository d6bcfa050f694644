// The three screens: scales into the skin and `raster`, traces and bars into the window.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "oberflaeche/grafik/lcd.h"
#include "oberflaeche/grafik/pegelanzeige.h"
#include "oberflaeche/grafik/skala.h"
#include "oberflaeche/grafik/spuren.h"
#include "testumgebung.h"

namespace {

using Screens = Grafiktest;

// What the window shows of the left or the right graph, as its own bitmap.
Tbitmap graph(const Tfensterdouble& f, Tpunkt ort)
{
    // Copies the 128 x 80 area at `ort` from the window's screen, so a graph can be compared pixel
    // by pixel with `grafik.raster`.
    Tbitmap g;
    g.create(rasterbreite, rasterhoehe);
    bitblt(g, 0, 0, rasterbreite, rasterhoehe, f.bildschirm, ort.x, ort.y);
    return g;
}

// Pixels where the graph differs from the empty raster.
std::set<std::pair<int, int>> striche(const Tbitmap& g)
{
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < rasterhoehe; ++y)
        for (int x = 0; x < rasterbreite; ++x)
            if (g.pixel(x, y) != grafik.raster.pixel(x, y)) s.insert({x, y});
    return s;
}

void zeichnezeit()
{
    // The order matters: the traces are computed as y values, then turned into points, then drawn
    // into the window.
    zeitspuren();
    spurpunkte();
    spurenzeigen();
}

void zeichnespektrum()
{
    // Same three steps as `zeichnezeit`, with the y values taken from the spectrum instead of the
    // samples.
    spektrumspuren();
    spurpunkte();
    spurenzeigen();
}

TEST_F(Screens, ScaleFramesTheRasterAndCopiesItToSkinAndWindow)
{
    // Every scale frames the raster, copies it into the skin at both graph spots, and makes
    // exactly one window call. That call covers 378 x 113 from (31,35) of the skin.
    for (auto skala : {skalazeit, skalaspektrum, skalapegel}) {
        fenster.leeren();
        skala();
        const Tbitmap& r = grafik.raster;
        for (int x = 0; x < rasterbreite; ++x) {
            // Rows 0 and 79 and columns 0 and 127 form the frame, so the usable area is rows and
            // columns 1 to the size minus 2.
            EXPECT_EQ(r.pixel(x, 0), schwarz) << x;
            EXPECT_EQ(r.pixel(x, 79), schwarz) << x;
        }
        for (int y = 0; y < rasterhoehe; ++y) {
            EXPECT_EQ(r.pixel(0, y), schwarz) << y;
            EXPECT_EQ(r.pixel(127, y), schwarz) << y;
        }
        for (Tpunkt ort : {grafein, grafaus})
            for (int y = 0; y < rasterhoehe; ++y)
                for (int x = 0; x < rasterbreite; ++x)
                    ASSERT_EQ(bilder.skin.pixel(ort.x + x, ort.y + y), r.pixel(x, y));
        ASSERT_EQ(fenster.aufrufe.size(), 1u);
        EXPECT_EQ(fenster.aufrufe[0], (Taufruf{31, 35, 378, 113, 31, 35}));
        EXPECT_EQ(fenster.quellen[0], &bilder.skin);
    }
}

TEST_F(Screens, ScaleClearsItsAreaInTheLcdColourAndLeavesTheTopStrip)
{
    // Blue paint shows which parts of the face the scale repaints and which it leaves alone.
    bilder.skin.fuellfarbe(0x0000FF);
    bilder.skin.fillrect(31, 14, 409, 148);
    skalazeit();
    EXPECT_TRUE(einfarbig(bilder.skin, 31, 14, 409, 40, 0x0000FF));  // top strip untouched
    EXPECT_TRUE(einfarbig(bilder.skin, 345, 40, 409, 148, 0x0000FF)); // filter column untouched
    // Both the margin left of the left graph and the gap between the graphs turn to the LCD
    // colour.
    EXPECT_TRUE(einfarbig(bilder.skin, 31, 40, 40, 130, lcdtest));
    EXPECT_TRUE(einfarbig(bilder.skin, 168, 40, 210, 130, lcdtest));
}

TEST_F(Screens, TimeGridIsDottedAtThirtyTwoSixtyFourNinetySix)
{
    skalazeit();
    for (int x = 1; x < 127; ++x) {
        int schwarze = 0;
        for (int y = 1; y < 79; ++y) schwarze += grafik.raster.pixel(x, y) == schwarz;
        const bool gitter = x == 32 || x == 64 || x == 96;
        // Rows 1 to 78 are 78 rows, and a dot on every second one gives 39. Every other column
        // must stay empty.
        EXPECT_EQ(schwarze, gitter ? 39 : 0) << x; // every other pixel of rows 1..78
    }
}

TEST_F(Screens, SilenceIsAFlatLineAtThirtyNineInBothGraphs)
{
    skalazeit();
    zeichnezeit();
    std::set<std::pair<int, int>> erwartet;
    // Column 127 is the frame. Grid dots already black at row 39 do not count as a change, so they
    // are left out of the expected set.
    for (int x = 0; x <= 126; ++x)
        if (grafik.raster.pixel(x, 39) != schwarz) erwartet.insert({x, 39});
    EXPECT_EQ(striche(graph(fenster, grafein)), erwartet);
    EXPECT_EQ(striche(graph(fenster, grafaus)), erwartet);
    // A pixel of the flat line must be black even where a grid dot lies.
    for (int x = 0; x <= 126; ++x) EXPECT_EQ(graph(fenster, grafein).pixel(x, 39), schwarz);
    // The traces never reach the skin.
    for (int x = 0; x < rasterbreite; ++x)
        EXPECT_EQ(bilder.skin.pixel(grafein.x + x, grafein.y + 39), grafik.raster.pixel(x, 39));
}

TEST_F(Screens, TimeTraceMapsMinimumAndMaximumOfSevenSamples)
{
    struct Tfall {
        std::int32_t mn, mx;
        std::int32_t yunten, yoben;
    };
    // 800 sample units per pixel, upwards; halves go to the even pixel.
    const Tfall faelle[] = {
        {0, 0, 39, 39},           {-32768, 32767, 80, -2}, {400, 400, 39, 39},
        {1200, 1200, 37, 37},     {-2000, -2000, 41, 41},  {-800, 8000, 40, 29},
        {-2147483647 - 1, 2147483647, 39 + 2684355, 39 - 2684355},
    };
    for (int x = 0; x < 128; ++x) {
        const Tfall& f = faelle[x % std::size(faelle)];
        for (int k = 0; k < 7; ++k) {
            // Column x reads samples 7x to 7x+6. The minimum and maximum sit at different
            // positions in the raw and the work copy, so the code must really search all seven.
            // Halving before adding keeps the mean of the extreme case inside the int range.
            kopien.rawkopie[7 * x + k] = k == 2 ? f.mn : k == 5 ? f.mx : (f.mn / 2 + f.mx / 2);
            kopien.workkopie[7 * x + k] = k == 6 ? f.mn : k == 0 ? f.mx : f.mn;
        }
    }
    // Samples past 896 are not shown.
    for (int i = 896; i < 1024; ++i) kopien.rawkopie[i] = 30000;
    zeitspuren();
    for (int x = 0; x < 128; ++x) {
        const Tfall& f = faelle[x % std::size(faelle)];
        // Each column gets two y values: even index from the minimum, odd index from the maximum.
        // y = 39 - round(v / 800), so 1200 (1.5) goes to 37, -2000 (-2.5) to 41, and 32767 (40.96)
        // to -2.
        EXPECT_EQ(grafik.spurein[2 * x], f.yunten) << x;
        // For the int minimum, -2147483648 / 800 = -2684354.56 rounds to -2684355. The y value is
        // not clipped here, only when it is drawn.
        EXPECT_EQ(grafik.spurein[2 * x + 1], f.yoben) << x;
        EXPECT_EQ(grafik.spuraus[2 * x], f.yunten) << x;
        EXPECT_EQ(grafik.spuraus[2 * x + 1], f.yoben) << x;
    }
}

TEST_F(Screens, FullScaleSquareWaveFillsEveryColumnOfTheGraph)
{
    // The wave flips every 3 samples, so each 7-sample column holds both -32768 and 32767. The
    // column spans y = 80 to -2, clipped to the whole height.
    for (int i = 0; i < blocklen; ++i) kopien.rawkopie[i] = (i / 3) % 2 ? 32767 : -32768;
    skalazeit();
    zeichnezeit();
    const Tbitmap g = graph(fenster, grafein);
    for (int x = 0; x < 127; ++x)
        for (int y = 0; y < rasterhoehe; ++y) ASSERT_EQ(g.pixel(x, y), schwarz) << x << "," << y;
}

TEST_F(Screens, PolylineHas255PointsColumnByColumn)
{
    for (int i = 0; i < 256; ++i) {
        grafik.spurein[i] = i % 7;
        grafik.spuraus[i] = 100 - i;
    }
    spurpunkte();
    for (int i = 0; i < punktzahl; ++i) {
        // Point i takes x = i / 2 and y = spur[i], so each column gets a lower and an upper point,
        // joined by the polyline.
        EXPECT_EQ(grafik.punkteein[i].x, i / 2);
        EXPECT_EQ(grafik.punkteein[i].y, i % 7);
        EXPECT_EQ(grafik.punkteaus[i].x, i / 2);
        EXPECT_EQ(grafik.punkteaus[i].y, 100 - i);
    }
}

TEST_F(Screens, SpectrumGridColumnsOnePerKilohertz)
{
    skalaspektrum();
    // Five columns about 23 pixels apart, and rows at every 20.
    const std::set<int> spalten{23, 46, 70, 93, 116};
    const std::set<int> zeilen{19, 39, 59};
    for (int x = 1; x < 127; ++x) {
        int schwarze = 0;
        for (int y = 1; y < 79; ++y)
            if (!zeilen.count(y)) schwarze += grafik.raster.pixel(x, y) == schwarz;
        EXPECT_EQ(schwarze > 0, spalten.count(x) == 1) << x;
    }
    for (int y = 1; y < 79; ++y) {
        int schwarze = 0;
        for (int x = 1; x < 127; ++x)
            if (!spalten.count(x)) schwarze += grafik.raster.pixel(x, y) == schwarz;
        EXPECT_EQ(schwarze > 0, zeilen.count(y) == 1) << y;
    }
}

TEST_F(Screens, SpectrumFloorLeavesTheGraphEmpty)
{
    for (int i = 0; i < spektrumbins; ++i) analyse.spektrumein[i] = analyse.spektrumaus[i] = 0.1;
    skalaspektrum();
    zeichnespektrum();
    // By the mapping in the next test, 0.1 goes to y = 110. That is below the 80 rows, so nothing
    // is drawn.
    EXPECT_EQ(grafik.spurein[0], 110);
    EXPECT_EQ(grafik.spuraus[255], 110);
    EXPECT_TRUE(striche(graph(fenster, grafein)).empty());
    EXPECT_TRUE(striche(graph(fenster, grafaus)).empty());
}

TEST_F(Screens, SpectrumValueOf32000ReachesTheTopRow)
{
    for (int i = 0; i < spektrumbins; ++i) analyse.spektrumein[i] = analyse.spektrumaus[i] = 0.1;
    // Column x takes bins 4x to 4x+3, so bin 41 belongs to column 10.
    analyse.spektrumein[41] = 32000.0; // column 10
    skalaspektrum();
    zeichnespektrum();
    // The upper point at 0 comes from 32000. The lower point at 110 comes from the column's other
    // bins, which hold 0.1.
    EXPECT_EQ(grafik.spurein[21], 0);
    EXPECT_EQ(grafik.spurein[20], 110);
    const Tbitmap g = graph(fenster, grafein);
    for (int y = 0; y < rasterhoehe; ++y) EXPECT_EQ(g.pixel(10, y), schwarz) << y;
    // Only column 10 and the slope down to column 11's lower point.
    for (auto [x, y] : striche(g)) EXPECT_TRUE(x == 10 || (x == 11 && y >= 55)) << x << "," << y;
    EXPECT_TRUE(striche(graph(fenster, grafaus)).empty());
}

TEST_F(Screens, SpectrumMappingOfLargestAndSmallestBin)
{
    struct Tfall {
        double v;
        std::int32_t y;
    };
    // y = 80 - nearest(20 ln(0.3125 v) / 2.3); values not above 0 count as 1.
    const Tfall faelle[] = {{32000.0, 0}, {3.2, 80}, {320.0, 40}, {0.0, 90}, {-5.0, 90}, {1.0, 90},
                            {3200.0, 20}, {0.1, 110}};
    for (std::size_t i = 0; i < std::size(faelle); ++i) {
        for (int k = 0; k < 4; ++k) {
            // The lower point of a column comes from its smallest bin and the upper point from its
            // largest. The 1e9 and -1e9 fillers make bin k = 1 the smallest in `spektrumein` and
            // bin k = 3 the largest in `spektrumaus`.
            analyse.spektrumein[4 * i + k] = k == 1 ? faelle[i].v : 1e9;      // smallest
            analyse.spektrumaus[4 * i + k] = k == 3 ? faelle[i].v : -1e9;     // largest
        }
    }
    spektrumspuren();
    for (std::size_t i = 0; i < std::size(faelle); ++i) {
        EXPECT_EQ(grafik.spurein[2 * i], faelle[i].y) << faelle[i].v;
        // Example: 320 * 0.3125 = 100, ln 100 = 4.605, 20 * 4.605 / 2.3 = 40.05, rounded 40, so y
        // = 40. For 0.1: ln 0.03125 = -3.466, which gives -30.1, rounded -30, so y = 110.
        EXPECT_EQ(grafik.spuraus[2 * i + 1], faelle[i].y) << faelle[i].v;
        // The -1e9 fillers count as 1: 0.3125 gives -10.11, rounded -10, so y = 90.
        EXPECT_EQ(grafik.spuraus[2 * i], 90);
    }
}

// Topmost row of a bar column that differs from the raster, or -1. Row 0 is the frame, so a
// bar reaching it shows its top at row 2.
int balkenoben(const Tbitmap& g, int x)
{
    // The scan starts at row 1 to skip the frame. Bars use even rows only, so the first changed
    // row is 2.
    for (int y = 1; y < rasterhoehe; ++y)
        if (g.pixel(x, y) != grafik.raster.pixel(x, y)) return y;
    return -1;
}

TEST_F(Screens, LevelBarHeights)
{
    struct Tfall {
        std::int32_t modus;
        double pegel;
        int oben; // top line of the bar, -1 for none
    };
    const Tfall faelle[] = {
        {0, 32000.0, 2},  {0, 3200.0, 20}, {0, 320.0, 40},     {1, 100.0, 50},
        {0, 3.2, -1},     {0, 0.0, -1},    {2, 31.6, 60},      {2, 1000.0, 30},
        {2, 1.0, -1},     {0, 1e300, 2},
    };
    // n = nearest(10 ln(pegel f) / 2.3), lines from y = 78 up to 80 - 2n.
    for (const Tfall& f : faelle) {
        // Resetting each case clears the bars and settings left by the case before.
        SetUp();
        settings.levelmodus = f.modus;
        skalapegel();
        kopien.pegelein = f.pegel;
        kopien.pegelaus = 32000.0;
        pegelzeigen();
        const Tbitmap g = graph(fenster, grafein);
        // Mode 0 with 3200: 3200 * 0.3125 = 1000, and 10 * ln 1000 / 2.3 = 30.03 rounds to 30. The
        // top is 80 - 60 = 20. With 3.2 the factor gives 1 and n = 0, so no bar is drawn.
        EXPECT_EQ(balkenoben(g, 75), f.oben) << f.pegel;
        if (f.oben >= 0) {
            // The bar is ten columns wide, x = 70 to 79, and made of black lines on even rows
            // only. The odd rows keep the raster.
            for (int y = f.oben; y < 79; ++y) { // row 79 is the frame
                const bool linie = (y % 2) == 0;
                for (int x = 70; x < 80; ++x)
                    ASSERT_EQ(g.pixel(x, y) == schwarz, linie) << f.pegel << " " << x << "," << y;
            }
            EXPECT_NE(g.pixel(80, 78), schwarz);
            EXPECT_NE(g.pixel(69, 78), schwarz);
        }
        // `pegelaus` is 32000 in every case, so the right bar always reaches row 2 whatever the
        // mode.
        EXPECT_EQ(balkenoben(graph(fenster, grafaus), 75), 2);
    }
}

TEST_F(Screens, LevelViewRaisesTooSmallValuesAndWritesThemBack)
{
    skalapegel();
    kopien.pegelein = 0.0;
    kopien.pegelaus = -3.0;
    analyse.snrein = 0.0005;
    analyse.snraus = 0.0;
    pegelzeigen();
    // The floors are 0.0001 for levels and 0.001 for S/N. Raised values are written back into
    // `kopien` and `analyse`, not just used for drawing.
    EXPECT_EQ(kopien.pegelein.load(), 0.0001);
    EXPECT_EQ(kopien.pegelaus.load(), 0.0001);
    EXPECT_EQ(analyse.snrein, 0.001);
    EXPECT_EQ(analyse.snraus, 0.001);
    // n = nearest(-10.03) = -10: no S/N bar.
    EXPECT_EQ(balkenoben(graph(fenster, grafein), 32), -1);
    // Larger values stay as they are.
    analyse.snrein = 0.5;
    kopien.pegelein = 7.0;
    pegelzeigen();
    EXPECT_EQ(analyse.snrein, 0.5);
    EXPECT_EQ(kopien.pegelein.load(), 7.0);
}

TEST_F(Screens, SignalToNoiseBarAndFrequencyMark)
{
    struct Tfall {
        double snr;
        int oben;
        double frq;
        int y; // row of the frequency mark, -1 outside
    };
    const Tfall faelle[] = {
        {1.0, 40, 1000.0, 20}, {10.0, 20, 2000.0, 40}, {0.1, 60, 3000.0, 60},
        {100.0, 2, 1001.294, 20}, {0.001, -1, 3975.0, -1}, {1e308, 2, 50.0, 1},
    };
    for (const Tfall& f : faelle) {
        SetUp();
        skalapegel();
        analyse.snraus = f.snr;
        analyse.spitzenfrqaus = f.frq;
        pegelzeigen();
        const Tbitmap g = graph(fenster, grafaus);
        // The S/N bar stands in column 32. 1, 10 and 0.1 give tops 40, 20 and 60, which is 20 rows
        // per factor of ten. 100 reaches the frame and shows at 2.
        EXPECT_EQ(balkenoben(g, 32), f.oben) << f.snr;
        std::set<int> zeilen;
        for (int y = 0; y < rasterhoehe; ++y)
            if (g.pixel(118, y) != grafik.raster.pixel(118, y)) zeilen.insert(y);
        // The frequency mark uses 20 rows per kilohertz: 1000 Hz at row 20 and 3000 Hz at row 60.
        // 50 Hz lands on row 1, and 3975 Hz falls outside, so nothing is drawn.
        EXPECT_EQ(zeilen, f.y < 0 ? std::set<int>{} : std::set<int>{f.y}) << f.frq;
        if (f.y >= 0) {
            // The mark is a horizontal line from x = 113 to 122. Column 123 must keep the raster.
            for (int x = 113; x < 123; ++x) EXPECT_EQ(g.pixel(x, f.y), schwarz) << x;
            EXPECT_EQ(g.pixel(123, f.y), grafik.raster.pixel(123, f.y));
        }
    }
}

TEST_F(Screens, LevelScaleTicksSeparatorsAndLabels)
{
    skalapegel();
    const Tbitmap& r = grafik.raster;
    for (int x0 : {18, 61, 104}) {
        // In each of the three graphs' scale, starting at x0, a minor tick is 3 pixels wide (row
        // 5) and a major tick 6 wide (row 40).
        EXPECT_EQ(r.pixel(x0 + 2, 5), schwarz);
        EXPECT_NE(r.pixel(x0 + 3, 5), schwarz); // minor tick: x0..x0+2
        EXPECT_EQ(r.pixel(x0 + 5, 40), schwarz);
        EXPECT_NE(r.pixel(x0 + 6, 40), schwarz); // major tick: x0..x0+5
        EXPECT_NE(r.pixel(x0 + 1, 6), schwarz);
    }
    for (int y = 0; y < 79; ++y) {
        // Columns 40 and 83 separate the parts of the level screen, down every row except the
        // bottom frame.
        EXPECT_EQ(r.pixel(40, y), schwarz);
        EXPECT_EQ(r.pixel(83, y), schwarz);
    }
    // The labels, each compared with the same text drawn alone.
    auto label = [&](int x, int y, const char* text) {
        // Only the text's own width is compared. `textout` draws an opaque box in the fill colour,
        // so the unfilled rest of `ref` is never read.
        Tbitmap ref;
        ref.create(40, zeilenhoehe);
        ref.fuellfarbe(lcdtest);
        ref.textout(0, 0, text);
        const int w = textbreite(text);
        for (int j = 0; j < zeilenhoehe; ++j)
            for (int i = 0; i < w; ++i)
                if (r.pixel(x + i, y + j) != ref.pixel(i, j)) return false;
        return true;
    };
    // The S/N numbers end at their ticks; none touches the frame.
    for (const auto& [y, zahl] : {std::pair{15, "20"}, std::pair{35, "0"}, std::pair{55, "-20"}}) {
        SCOPED_TRACE(zahl);
        // The numbers are right-aligned so that each ends at `snrtick`.
        const int x = snrtick - textbreite(zahl);
        EXPECT_GE(x, snrlabelrand) << "no room between frame and tick";
        EXPECT_TRUE(label(x, y, zahl));
        // The column between the frame and the text stays empty, on every row of the label.
        for (int j = 0; j < zeilenhoehe; ++j)
            for (int i = 1; i < std::max(x, snrlabelrand); ++i) EXPECT_NE(r.pixel(i, y + j), schwarz) << i << "," << j;
    }
    EXPECT_TRUE(label(44, 15, "-20"));
    EXPECT_TRUE(label(44, 55, "-60"));
    EXPECT_TRUE(label(90, 35, "2"));

    settings.levelmodus = 2;
    skalapegel();
    // Mode 2 switches the middle labels to a different scale. The leading blank keeps the
    // two-digit values at the width of three characters.
    EXPECT_TRUE(label(44, 15, " 75"));
    EXPECT_TRUE(label(44, 35, " 50"));
    EXPECT_TRUE(label(44, 55, " 25"));
}

TEST_F(Screens, LevelLabelInTheSkinOnlyForKnownMeters)
{
    auto zeile = [] {
        Tbitmap z;
        z.create(170, zeilenhoehe);
        // The label row is read from the skin at (50,130), below the graphs.
        bitblt(z, 0, 0, 170, zeilenhoehe, bilder.skin, 50, 130);
        return z;
    };
    settings.levelmodus = 1;
    skalapegel();
    Tbitmap ref;
    ref.create(170, zeilenhoehe);
    ref.fuellfarbe(lcdtest);
    ref.fillrect(0, 0, 170, zeilenhoehe);
    ref.textout(0, 0, "S/N      rmsvalue    kHz");
    const Tbitmap z = zeile();
    // Only the first 160 of 170 columns are compared.
    for (int y = 0; y < zeilenhoehe; ++y)
        for (int x = 0; x < 160; ++x) ASSERT_EQ(z.pixel(x, y), ref.pixel(x, y)) << x << "," << y;
    // Mode 7 is not a known meter, so both label areas stay in the LCD colour.
    settings.levelmodus = 7;
    skalapegel();
    EXPECT_TRUE(einfarbig(bilder.skin, 50, 130, 160, 143, lcdtest));
    EXPECT_TRUE(einfarbig(bilder.skin, 220, 130, 330, 143, lcdtest));
}

// A picture of every screen with lively signals, for a person to look at.
TEST_F(Screens, SavesAPictureOfEachScreen)
{
    constexpr double pi = 3.14159265358979;
    for (int i = 0; i < blocklen; ++i) {
        // The fractional part of a large scaled sine serves as repeatable noise. It spans ±3000 on
        // the raw copy and 15% of that on the work copy.
        const double rausch = std::sin(i * 12.9898) * 43758.5453;
        const double r = (rausch - std::floor(rausch) - 0.5) * 6000.0;
        // A 700 Hz tone for 11025 samples per second.
        const double s = 9000.0 * std::sin(2 * pi * 700.0 * i / 11025.0);
        kopien.rawkopie[i] = static_cast<std::int32_t>(s + r);
        kopien.workkopie[i] = static_cast<std::int32_t>(s + r * 0.15);
    }
    for (int k = 0; k < spektrumbins; ++k) {
        const double f = k * binbreite;
        // Noise is six times stronger between 300 and 2700 Hz. A peak of height 30000 at 700 Hz
        // falls off with a width of 25 Hz.
        const double rausch = 40.0 * (1.3 + std::sin(k * 0.7) * 0.5) * (f > 300 && f < 2700 ? 6 : 1);
        const double ton = 30000.0 / (1.0 + std::pow((f - 700.0) / 25.0, 2.0));
        analyse.spektrumein[k] = rausch + ton;
        // The output spectrum keeps the full noise only between 500 and 900 Hz, so the two graphs
        // differ visibly.
        analyse.spektrumaus[k] = (f > 500 && f < 900 ? 1.0 : 0.02) * rausch + ton;
    }
    kopien.pegelein = 9000.0;
    kopien.pegelaus = 5000.0;
    analyse.snrein = 2.5;
    analyse.snraus = 14.0;
    analyse.spitzenfrqein = analyse.spitzenfrqaus = 699.8;

    skinzeigen();
    skalazeit();
    zeichnezeit();
    speichern(fenster.bildschirm, "screen0_zeit.png");
    skalaspektrum();
    zeichnespektrum();
    speichern(fenster.bildschirm, "screen1_spektrum.png");
    skalapegel();
    pegelzeigen();
    speichern(fenster.bildschirm, "screen2_pegel.png");
    settings.levelmodus = 2;
    skalapegel();
    pegelzeigen();
    speichern(fenster.bildschirm, "screen2_pegel_dynamik.png");
}

} // namespace

namespace {

// The analysis feeding the screens: a tone on bin 93 (1001.3 Hz) in light noise.
TEST_F(Screens, ToneFromTheAnalysisPeaksInItsColumnAndMarksItsFrequency)
{
    constexpr double pi = 3.14159265358979;
    std::uint32_t zufall = 12345;
    for (int n = 0; n < blocklen; ++n) {
        // A linear congruential step with a fixed seed makes the noise the same on every run.
        zufall = zufall * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 lie in [0, 1). Shifted and scaled, the noise lies within
        // ±200.
        const double rauschen = (static_cast<double>(zufall >> 8) / 16777216.0 - 0.5) * 400.0;
        // Exactly 93 periods per block, so the tone falls on bin 93 without leaking much into
        // neighbouring bins.
        const double ton = 8000.0 * std::cos(2.0 * pi * 93.0 * n / blocklen);
        kopien.rawkopie[n] = static_cast<std::int32_t>(std::lround(ton + rauschen));
        kopien.workkopie[n] = static_cast<std::int32_t>(std::lround(ton + rauschen * 0.1));
    }
    for (double& z : settings.zfkurve) z = 1.0; // a flat receiver passband
    fftinit();
    fftupdate();
    glattkeine();
    skalaspektrum();
    zeichnespektrum();
    speichern(fenster.bildschirm, "screen1_analyse.png");
    int hoechste = 0;
    for (int x = 0; x < rasterbreite; ++x)
        if (grafik.spurein[2 * x + 1] < grafik.spurein[2 * hoechste + 1]) hoechste = x;
    EXPECT_EQ(hoechste, 23); // bins 92..95
    EXPECT_LT(grafik.spurein[2 * 23 + 1], 20);

    skalapegel();
    // Twenty rounds of averaging steady the S/N estimates before the level screen is drawn.
    for (int i = 0; i < 20; ++i) {
        fftupdate();
        glattmittel();
        snrupdate();
    }
    kopien.pegelein = 8000.0;
    pegelzeigen();
    speichern(fenster.bildschirm, "screen2_analyse.png");
    EXPECT_NEAR(analyse.spitzenfrqein, 1001.29, 0.01);
    const Tbitmap g = graph(fenster, grafein);
    // At 20 rows per kilohertz, 1001.29 Hz rounds to row 20, where the frequency mark must stand.
    for (int x = 113; x < 123; ++x) EXPECT_EQ(g.pixel(x, 20), schwarz) << x;
    EXPECT_GT(analyse.snraus, analyse.snrein); // less noise after the processing
    // A smaller first changed row means a taller bar, so the output's S/N bar must stand higher
    // than the input's.
    EXPECT_LT(balkenoben(graph(fenster, grafaus), 32), balkenoben(g, 32));
}

} // namespace
