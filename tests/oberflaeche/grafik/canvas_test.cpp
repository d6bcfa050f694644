// The drawing rules of the canvas, pixel by pixel.
#include <set>
#include <utility>

#include <QFontInfo>

#include "plattform/canvas.h"
#include "testumgebung.h"

namespace {

using Tpixel = std::pair<int, int>;

// `grund` and `tinte` differ, so `gesetzt(tinte)` finds exactly the pixels that a drawing call
// changed.
constexpr std::uint32_t grund = 0x102030;
constexpr std::uint32_t tinte = 0x0000FF;

class Canvastest : public ::testing::Test {
protected:
    // Tests call `SetUp` again between cases to get back a 20 x 12 surface filled with `grund` and
    // a pen in `tinte`.
    void SetUp() override
    {
        guistart();
        b.create(20, 12);
        b.fuellfarbe(grund);
        b.fillrect(0, 0, 20, 12);
        b.stiftfarbe(tinte);
    }
    // Collects every coordinate holding exactly colour `c`. A set compares equal to an expected
    // set whatever order the pixels were drawn in.
    std::set<Tpixel> gesetzt(std::uint32_t c) const
    {
        std::set<Tpixel> s;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                if (b.pixel(x, y) == c) s.insert({x, y});
        return s;
    }
    Tbitmap b;
};

TEST(Farben, WindowsValueIsBlueGreenRed)
{
    // The Windows value keeps red in the low byte. `qtfarbe` swaps the outer bytes, so 0x789068
    // gives red 0x68, green 0x90 and blue 0x78, and `winfarbe` swaps them back.
    EXPECT_EQ(qtfarbe(0x0000FF), qRgb(255, 0, 0));
    EXPECT_EQ(qtfarbe(0x00FF00), qRgb(0, 255, 0));
    EXPECT_EQ(qtfarbe(0xFF0000), qRgb(0, 0, 255));
    EXPECT_EQ(qtfarbe(0x789068), qRgb(0x68, 0x90, 0x78));
    EXPECT_EQ(winfarbe(qRgb(0x68, 0x90, 0x78)), 0x789068u);
    EXPECT_EQ(winfarbe(qtfarbe(0xAE9468)), 0xAE9468u);
}

// `fillrect(l, t, r, u)` fills x in [l, r) and y in [t, u), clipped to the surface. {-5, -5, 2, 2}
// leaves columns 0 and 1 and rows 0 and 1, 4 pixels. {18, 10, 40, 40} leaves columns 18 and 19 and
// rows 10 and 11, also 4 pixels.
TEST_F(Canvastest, FilledRectangleLeavesOutRightAndBottomEdge)
{
    struct Tfall {
        int l, t, r, u;
        int anzahl;
    };
    const Tfall faelle[] = {
        {2, 3, 5, 4, 3},     // one row of three
        {0, 0, 1, 1, 1},     // one pixel
        {4, 4, 4, 9, 0},     // no width
        {6, 2, 3, 8, 0},     // right left of left: nothing
        {-5, -5, 2, 2, 4},   // clipped at the top-left
        {18, 10, 40, 40, 4}, // clipped at the bottom-right
        {25, 2, 30, 5, 0},   // wholly right of the surface
        {2, 15, 5, 20, 0},   // wholly below it
    };
    for (const Tfall& f : faelle) {
        // The surface is reset before each case, so pixels from the previous case do not count.
        SetUp();
        b.fuellfarbe(tinte);
        b.fillrect(f.l, f.t, f.r, f.u);
        const auto s = gesetzt(tinte);
        EXPECT_EQ(static_cast<int>(s.size()), f.anzahl) << f.l << "," << f.t << "," << f.r << "," << f.u;
        for (auto [x, y] : s) {
            EXPECT_TRUE(x >= f.l && x < f.r && y >= f.t && y < f.u) << x << "," << y;
        }
    }
}

// A line covers its start point but not its end. For (0,0) to (4,2), y is 0.5 at x = 1 and 1.5 at
// x = 3, and both round down the slope, to 1 and 2. Starting at x = -3, only x = 0 and 1 fall on
// the surface.
TEST_F(Canvastest, LinesLeaveOutTheirEndPoint)
{
    struct Tfall {
        int x1, y1, x2, y2;
        std::set<Tpixel> erwartet;
    };
    const Tfall faelle[] = {
        {1, 1, 5, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {5, 1, 1, 1, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        {3, 6, 3, 2, {{3, 6}, {3, 5}, {3, 4}, {3, 3}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}}, // halves go down the slope
        {7, 7, 7, 7, {}},
        {-3, 2, 2, 2, {{0, 2}, {1, 2}}}, // starts outside
    };
    for (const Tfall& f : faelle) {
        SetUp();
        b.moveto(f.x1, f.y1);
        b.lineto(f.x2, f.y2);
        EXPECT_EQ(gesetzt(tinte), f.erwartet) << f.x1 << "," << f.y1 << " -> " << f.x2 << "," << f.y2;
    }
}

TEST_F(Canvastest, DottedPenSetsEveryOtherPixelFromTheStart)
{
    b.stiftstil(Tstiftstil::dotted);
    b.moveto(2, 3);
    b.lineto(9, 3);
    // The dotted pen sets the start pixel and then every second one. Pixel 9 is the end point and
    // stays unset.
    EXPECT_EQ(gesetzt(tinte), (std::set<Tpixel>{{2, 3}, {4, 3}, {6, 3}, {8, 3}}));
}

TEST_F(Canvastest, PolylineDrawsAllButTheLastPoint)
{
    const Tpunkt p[] = {{1, 1}, {1, 3}, {3, 3}};
    b.moveto(15, 10);
    b.polyline(p, 3);
    // The segments (1,1)-(1,3) and (1,3)-(3,3) each leave out their end. (1,3) still comes from
    // the second segment, and only (3,3) is missing.
    EXPECT_EQ(gesetzt(tinte), (std::set<Tpixel>{{1, 1}, {1, 2}, {1, 3}, {2, 3}}));
    // The current position is the one before the polyline.
    b.lineto(17, 10);
    // The pixel at (15,10) shows that `lineto` started from the position set before `polyline`.
    EXPECT_EQ(b.pixel(15, 10), tinte);
}

TEST_F(Canvastest, FarAwayEndPointsAreClippedAndStillExact)
{
    // A trace value of a huge sample must neither hang nor draw wrongly.
    b.moveto(5, -2000000000);
    // Rows 0 to 5 are expected even though the start lies two billion rows above the surface.
    b.lineto(5, 6);
    b.moveto(8, 2000000000);
    // The span from +2e9 to -2e9 exceeds the int range, yet all 12 rows of column 8 must be set.
    b.lineto(8, -2000000000);
    std::set<Tpixel> erwartet;
    for (int y = 0; y < 6; ++y) erwartet.insert({5, y});
    for (int y = 0; y < 12; ++y) erwartet.insert({8, y});
    EXPECT_EQ(gesetzt(tinte), erwartet);
}

TEST_F(Canvastest, CopyClipsToSourceAndTarget)
{
    Tbitmap q;
    q.create(4, 3);
    q.fuellfarbe(tinte);
    q.fillrect(0, 0, 4, 3);
    // Asked for 10 x 10 from (2,1): only the 2 x 2 inside the source arrive.
    bitblt(b, 17, 5, 10, 10, q, 2, 1);
    // `bitblt(ziel, x, y, w, h, quelle, qx, qy)`: the 4 x 3 source starting at (2,1) leaves 2
    // columns and 2 rows. They land at (17,5) to (18,6).
    EXPECT_EQ(gesetzt(tinte), (std::set<Tpixel>{{17, 5}, {18, 5}, {17, 6}, {18, 6}}));
    // Negative target corner: the part left of the surface is dropped.
    SetUp();
    // Source columns 0 to 2 would fall at x = -3 to -1. Only column 3 arrives, at x = 0 in rows 0
    // to 2.
    bitblt(b, -3, 0, 4, 3, q, 0, 0);
    EXPECT_EQ(gesetzt(tinte), (std::set<Tpixel>{{0, 0}, {0, 1}, {0, 2}}));
}

TEST_F(Canvastest, AndCombinationKeepsBlackAndTakesTheColourWhereWhite)
{
    Tbitmap q;
    q.create(2, 1);
    q.setpixel(0, 0, schwarz);
    q.setpixel(1, 0, weiss);
    // With `srcand` a black source pixel forces black and a white one leaves the target's `grund`
    // as it was.
    bitblt(b, 3, 3, 2, 1, q, 0, 0, Trop::srcand);
    EXPECT_EQ(b.pixel(3, 3), schwarz);
    EXPECT_EQ(b.pixel(4, 3), grund);
    // Grey AND colour is the bitwise AND of the channels.
    q.setpixel(0, 0, 0x0F0F0F);
    b.fuellfarbe(0x3C5A78);
    b.fillrect(0, 0, 1, 1);
    bitblt(b, 0, 0, 1, 1, q, 0, 0, Trop::srcand);
    // 0x3C5A78 & 0x0F0F0F is 0x0C0A08, computed channel by channel.
    EXPECT_EQ(b.pixel(0, 0), 0x3C5A78u & 0x0F0F0Fu);
}

TEST_F(Canvastest, CopyWithinOneSurfaceReadsTheOldPixels)
{
    for (int x = 0; x < 4; ++x) b.setpixel(x, 0, static_cast<std::uint32_t>(x + 1));
    // The copy shifts the row right by one within the same surface. A plain left-to-right copy
    // would spread value 1 over the whole row. Reading the old pixels gives 1, 2, 3, 4 at x = 1 to
    // 4.
    bitblt(b, 1, 0, 4, 1, b, 0, 0);
    for (int x = 1; x < 5; ++x) EXPECT_EQ(b.pixel(x, 0), static_cast<std::uint32_t>(x));
}

TEST(Text, BlackOnAnOpaqueBoxOfTheFillColourAtTheTopLeftCorner)
{
    guistart();
    Tbitmap b;
    b.create(80, 30);
    b.fuellfarbe(0x00FFFF);
    b.fillrect(0, 0, 80, 30);
    b.fuellfarbe(lcdtest);
    b.textout(5, 4, "20");
    const int w = textbreite("20");
    EXPECT_GE(w, 10);
    EXPECT_LE(w, 16); // a small font: two digits of about 6 pixels
    int schwarze = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 80; ++x) {
            // The text box is `textbreite` wide and `zeilenhoehe` high from the given corner.
            // Outside it the cyan background must be untouched.
            const bool innen = x >= 5 && x < 5 + w && y >= 4 && y < 4 + zeilenhoehe;
            const std::uint32_t c = b.pixel(x, y);
            if (!innen) {
                EXPECT_EQ(c, 0x00FFFFu) << x << "," << y;
            } else {
                EXPECT_TRUE(c == lcdtest || c == schwarz) << x << "," << y << " " << std::hex << c;
                schwarze += c == schwarz;
            }
        }
    }
    EXPECT_GT(schwarze, 10);
}

TEST(Text, StopsAtTheRightLimit)
{
    guistart();
    Tbitmap b;
    b.create(100, 20);
    b.fuellfarbe(weiss);
    b.fillrect(0, 0, 100, 20);
    b.fuellfarbe(lcdtest);
    // The last argument is a right limit. Ten W's would run past x = 30, but no pixel from column
    // 30 onward may change.
    b.textout(2, 2, "WWWWWWWWWW", 30);
    for (int y = 0; y < 20; ++y)
        for (int x = 30; x < 100; ++x) ASSERT_EQ(b.pixel(x, y), weiss) << x << "," << y;
    int schwarze = 0;
    for (int y = 2; y < 2 + zeilenhoehe; ++y)
        for (int x = 2; x < 30; ++x) schwarze += b.pixel(x, y) == schwarz;
    EXPECT_GT(schwarze, 10);
}

TEST(Text, FontKeepsTheLabelSpacing)
{
    guistart();
    EXPECT_EQ(QFontInfo(panelschrift()).family(), QStringLiteral("DejaVu Sans"));
    // Two blanks are as wide as a digit, so they cover a value one digit longer.
    EXPECT_GE(textbreite("999  "), textbreite("1000"));
    // Equal digit widths keep numbers of the same length lined up in columns.
    EXPECT_EQ(textbreite("0"), textbreite("8"));
}

} // namespace
