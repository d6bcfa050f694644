/*
 * Turns the latest sample and spectrum copies into min/max traces and draws them on the empty
 * raster. Call zeitspuren or spektrumspuren to fill spurein/spuraus, then spurpunkte, then
 * spurenzeigen. Each column holds two y values, so the polyline runs between minimum and maximum
 * inside every column.
 */
#include "oberflaeche/grafik/spuren.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "analyse/analyse.h"
#include "kern/kopien.h"
#include "kern/rnd.h"
#include "oberflaeche/grafik/grafik.h"

namespace {

// 800 sample units per pixel, silence at y = 39.
std::int32_t zeity(std::int32_t v)
{
    // v = 32000 gives 39 - 40 = -1; v = -32000 gives 79. Larger values draw higher.
    return 39 + rnd(-static_cast<double>(v) * 0.00125);
}

// About one pixel per dB: 32000 at y = 0, 3.2 at y = 80. The divisor 2.3 is the scale.
std::int32_t spektrumy(double v)
{
    // v = 32000: 20 ln(10000) / 2.3 ≈ 80.1, so y = 0.
    return 80 - rnd(20.0 * std::log(0.3125 * v) / 2.3);
}

void zeitspalte(const relaxed<std::int32_t>* kopie, int x, std::int32_t* spur)
{
    // Each column takes 7 consecutive samples, so the copy needs at least 7 * rasterbreite
    // entries.
    std::int32_t mn = kopie[7 * x], mx = mn;
    for (int k = 1; k < 7; ++k) {
        const std::int32_t v = kopie[7 * x + k];
        mn = std::min(mn, v);
        mx = std::max(mx, v);
    }
    spur[2 * x] = zeity(mn);
    spur[2 * x + 1] = zeity(mx);
}

void spektrumspalte(const double* spektrum, int x, std::int32_t* spur)
{
    double mn = spektrum[4 * x], mx = mn;
    for (int k = 1; k < 4; ++k) {
        mn = std::min(mn, spektrum[4 * x + k]);
        mx = std::max(mx, spektrum[4 * x + k]);
    }
    // Zero, negative or NaN power cannot go into the log; 1.0 maps to y = 80 + 10 = 90, below the
    // frame.
    if (!(mx > 0.0)) mx = 1.0;
    if (!(mn > 0.0)) mn = 1.0;
    spur[2 * x + 1] = spektrumy(mx);
    spur[2 * x] = spektrumy(mn);
}

void zeichnen(Tbitmap& bild, const Tpunkt* punkte, Tpunkt ort)
{
    // Copying the empty raster first erases the previous trace.
    bitblt(bild, 0, 0, rasterbreite, rasterhoehe, grafik.raster, 0, 0);
    bild.stiftstil(Tstiftstil::solid);
    bild.polyline(punkte, punktzahl);
    fensterzeigen(bild, 0, 0, rasterbreite, rasterhoehe, ort.x, ort.y);
}

} // namespace

void zeitspuren()
{
    for (int x = 0; x < rasterbreite; ++x) {
        zeitspalte(kopien.rawkopie, x, grafik.spurein);
        zeitspalte(kopien.workkopie, x, grafik.spuraus);
    }
}

void spektrumspuren()
{
    for (int x = 0; x < rasterbreite; ++x) {
        spektrumspalte(analyse.spektrumein, x, grafik.spurein);
        spektrumspalte(analyse.spektrumaus, x, grafik.spuraus);
    }
}

void spurpunkte()
{
    for (int i = 0; i < punktzahl; ++i) {
        // Points 2x and 2x + 1 share the same x, which gives the vertical stroke from minimum to
        // maximum.
        grafik.punkteein[i] = {i / 2, grafik.spurein[i]};
        grafik.punkteaus[i] = {i / 2, grafik.spuraus[i]};
    }
}

void spurenzeigen()
{
    zeichnen(grafik.bildein, grafik.punkteein, grafein);
    zeichnen(grafik.bildaus, grafik.punkteaus, grafaus);
}
