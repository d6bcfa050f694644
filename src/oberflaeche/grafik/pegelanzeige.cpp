#include "oberflaeche/grafik/pegelanzeige.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "analyse/analyse.h"
#include "kern/kopien.h"
#include "kern/rnd.h"
#include "kern/settings.h"
#include "oberflaeche/grafik/grafik.h"

namespace {

// A bar of height n: lines at y = 80 - 2a for a = 0..n, none when n < 0. Lines above the
// bitmap are invisible, so the loop stops there whatever n is.
void balken(Tbitmap& b, std::int32_t n, int xa, int xb)
{
    const std::int32_t oben = std::min(n, rasterhoehe / 2 + 1);
    for (std::int32_t a = 0; a <= oben; ++a) {
        b.moveto(xa, 80 - 2 * a);
        b.lineto(xb, 80 - 2 * a);
    }
}

void spalten(Tbitmap& b, double pegel, double snr, double spitzenfrq, double f)
{
    balken(b, rnd(10.0 * std::log(pegel * f) / 2.3), 70, 80);
    balken(b, rnd(20.0 * std::log(snr) / 2.3 * 0.5 + 20.0), 27, 37);
    const std::int32_t y = rnd(spitzenfrq * 0.02);
    b.moveto(113, y);
    b.lineto(123, y);
}

void untergrenze(relaxed<double>& v, double grenze)
{
    if (v < grenze) v = grenze;
}

void untergrenze(double& v, double grenze)
{
    if (v < grenze) v = grenze;
}

} // namespace

void pegelzeigen()
{
    Tbitmap& ein = grafik.bildein;
    Tbitmap& aus = grafik.bildaus;
    bitblt(ein, 0, 0, rasterbreite, rasterhoehe, grafik.raster, 0, 0);
    bitblt(aus, 0, 0, rasterbreite, rasterhoehe, grafik.raster, 0, 0);

    untergrenze(kopien.pegelein, 0.0001);
    untergrenze(kopien.pegelaus, 0.0001);
    untergrenze(analyse.snrein, 0.001);
    untergrenze(analyse.snraus, 0.001);

    // Level scale: 32000 at the top with 0.3125; the dynamic meter's ratios use 1/3.16.
    const double f = settings.levelmodus == 2 ? 1.0 / 3.16 : 0.3125;
    ein.stiftstil(Tstiftstil::solid);
    aus.stiftstil(Tstiftstil::solid);
    spalten(ein, kopien.pegelein, analyse.snrein, analyse.spitzenfrqein, f);
    spalten(aus, kopien.pegelaus, analyse.snraus, analyse.spitzenfrqaus, f);

    fensterzeigen(ein, 0, 0, rasterbreite, rasterhoehe, grafein.x, grafein.y);
    fensterzeigen(aus, 0, 0, rasterbreite, rasterhoehe, grafaus.x, grafaus.y);
}
