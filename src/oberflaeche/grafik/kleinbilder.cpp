#include <cmath>

#include <QCoreApplication>
#include <QPainter>

#include "oberflaeche/grafik/bilder.h"
#include "oberflaeche/grafik/grafik.h"

namespace {

void linie(Tbitmap& b, int x1, int y1, int x2, int y2)
{
    b.moveto(x1, y1);
    b.lineto(x2, y2);
}

// Black arrow pointing right, tip at (spitze, y).
void pfeil(Tbitmap& b, int von, int spitze, int y)
{
    b.fuellfarbe(schwarz);
    b.fillrect(von, y - 1, spitze - 5, y + 2);
    for (int i = 0; i < 6; ++i) b.fillrect(spitze - 6 + i, y - 5 + i, spitze - 5 + i, y + 6 - i);
}

// A filter tile: black, with the response |H| over frequency drawn as a white curve. `kurve`
// gives the height 0..1 at a relative frequency 0..1.
template <class F>
void kachel(Tbitmap& b, int x0, int y0, F kurve)
{
    b.fuellfarbe(schwarz);
    b.fillrect(x0, y0, x0 + 26, y0 + 16);
    b.stiftfarbe(weiss);
    b.stiftstil(Tstiftstil::solid);
    constexpr int links = 3, breite = 20, unten = 12, hoehe = 9;
    Tpunkt p[breite + 1];
    for (int i = 0; i <= breite; ++i) {
        const double h = kurve(static_cast<double>(i) / breite);
        p[i] = {x0 + links + i, y0 + unten - static_cast<int>(std::lround(h * hoehe))};
    }
    b.polyline(p, breite + 1);
    b.setpixel(p[breite].x, p[breite].y, weiss);
    // Base line of the frequency axis, dotted.
    b.stiftstil(Tstiftstil::dotted);
    linie(b, x0 + 2, y0 + 14, x0 + 24, y0 + 14);
}

double tiefpass(double f)
{
    return 1.0 / std::sqrt(1.0 + std::pow(f / 0.5, 12.0));
}

double hochpass(double f)
{
    return 1.0 / std::sqrt(1.0 + std::pow(0.5 / std::max(f, 1e-6), 12.0));
}

double bandpass(double f)
{
    const double d = (f - 0.5) / 0.12;
    return 1.0 / (1.0 + d * d * d * d);
}

} // namespace

void iconsmalen(Tbitmap& b)
{
    b.create(iconsbreite, iconshoehe);
    b.fuellfarbe(weiss);
    b.fillrect(0, 0, iconsbreite, iconshoehe);

    // Input side: arrow into a signal processor.
    pfeil(b, 2, 22, 12);
    b.fuellfarbe(schwarz);
    b.fillrect(24, 1, 68, 24);
    {
        QPainter p(&b.bild());
        p.setFont(bildschrift(13, true, false));
        p.setPen(Qt::white);
        p.drawText(QRect(24, 1, 44, 23), Qt::AlignCenter, QStringLiteral("DSP"));
    }

    // Output side: arrow into a loudspeaker (the picture ends at x = 124).
    pfeil(b, 71, 89, 12);
    b.fuellfarbe(schwarz);
    b.fillrect(91, 1, 124, 24);
    b.fuellfarbe(weiss);
    b.fillrect(96, 9, 101, 16); // magnet
    for (int i = 0; i < 6; ++i) b.fillrect(101 + i, 9 - i, 102 + i, 16 + i); // cone
    // Sound waves: three arcs around the cone's mouth.
    b.stiftfarbe(weiss);
    b.stiftstil(Tstiftstil::solid);
    for (int r : {5, 9, 13}) {
        Tpunkt bogen[9];
        for (int i = 0; i < 9; ++i) {
            const double w = (i - 4) * 0.19; // about -43 to +43 degrees
            bogen[i] = {104 + static_cast<int>(std::lround(r * std::cos(w))),
                        12 + static_cast<int>(std::lround(r * std::sin(w)))};
        }
        b.polyline(bogen, 9);
        b.setpixel(bogen[8].x, bogen[8].y, weiss);
    }

    kachel(b, 1, 27, tiefpass);
    kachel(b, 28, 27, hochpass);
    kachel(b, 55, 27, bandpass);
    kachel(b, 82, 27, [](double f) { return 1.0 - bandpass(f); });
}

namespace {

// One button face of 26 x 16 at (x0, y0): a light key with a bevel, raised or sunken.
void taste(Tbitmap& b, int x0, int y0, bool gedrueckt, int zeichen)
{
    constexpr std::uint32_t rand = 0x202020, licht = 0xF4F4F4, schatten = 0x6C6C6C;
    const std::uint32_t koerper = gedrueckt ? 0xA8ACAC : 0xCDD0D0;
    b.fuellfarbe(rand);
    b.fillrect(x0, y0, x0 + 26, y0 + 16);
    b.fuellfarbe(koerper);
    b.fillrect(x0 + 1, y0 + 1, x0 + 25, y0 + 15);
    const std::uint32_t ol = gedrueckt ? schatten : licht, ur = gedrueckt ? 0xC4C8C8 : schatten;
    b.stiftstil(Tstiftstil::solid);
    b.stiftfarbe(ol);
    linie(b, x0 + 1, y0 + 1, x0 + 25, y0 + 1);
    linie(b, x0 + 1, y0 + 1, x0 + 1, y0 + 15);
    b.stiftfarbe(ur);
    linie(b, x0 + 1, y0 + 14, x0 + 25, y0 + 14);
    linie(b, x0 + 24, y0 + 1, x0 + 24, y0 + 15);
    if (!gedrueckt) {
        // A second, softer bevel row gives the key some height.
        b.stiftfarbe(0xE2E4E4);
        linie(b, x0 + 2, y0 + 2, x0 + 24, y0 + 2);
        b.stiftfarbe(0x9A9C9C);
        linie(b, x0 + 2, y0 + 13, x0 + 24, y0 + 13);
    }
    // Sunken faces show their sign one pixel lower and to the right.
    const int d = gedrueckt ? 1 : 0;
    b.fuellfarbe(0x303030);
    if (zeichen != 0) b.fillrect(x0 + 9 + d, y0 + 7 + d, x0 + 17 + d, y0 + 9 + d);
    if (zeichen > 0) b.fillrect(x0 + 12 + d, y0 + 4 + d, x0 + 14 + d, y0 + 12 + d);
    if (zeichen == 0) {
        // The plain key carries a small grip line.
        b.fuellfarbe(gedrueckt ? 0x8C9090 : 0xB0B4B4);
        b.fillrect(x0 + 8 + d, y0 + 7 + d, x0 + 18 + d, y0 + 9 + d);
    }
}

} // namespace

void tastenmalen(Tbitmap& b)
{
    b.create(tastenbreite, tastenhoehe);
    const int zeichen[3] = {-1, 1, 0}; // rows: minus, plus, plain
    for (int r = 0; r < 3; ++r) {
        taste(b, 0, 16 * r, false, zeichen[r]);
        taste(b, 26, 16 * r, true, zeichen[r]);
    }
}

void endemalen(Tbitmap& b)
{
    b.create(endbreite, endhoehe);
    b.fuellfarbe(weiss);
    b.fillrect(0, 0, endbreite, endhoehe);
    QPainter p(&b.bild());
    p.setPen(Qt::black);
    p.setFont(bildschrift(21, true, false));
    p.drawText(QRect(0, 2, endbreite, 30), Qt::AlignCenter, QCoreApplication::translate("Panel", "Auf Wiederhören!"));
    p.setFont(bildschrift(11, false, false));
    p.drawText(QRect(0, 34, endbreite, 16), Qt::AlignCenter, QCoreApplication::translate("Panel", "Ohrwald schaltet ab ..."));
    p.fillRect(QRect(40, 54, 150, 1), Qt::black);
}
