// Signal-to-noise estimate and strongest frequency of input and output, with the receiver's
// passband taken out of the smoothed spectra.
#include <cmath>

#include "analyse/analyse.h"
#include "kern/settings.h"

namespace {

// A curve value of zero or below (a stored curve that rounded to 0, the dip beside a spike)
// gives no usable correction, so such bins take no part.
bool binbrauchbar(double kurve) noexcept { return kurve > 0.0 && std::isfinite(kurve); }

// Amplitude ratio of total to noise, floored at 0.01; false when it is not a finite number.
bool verhaeltnis(double summe, double rauschen, double& r) noexcept
{
    const double v = std::sqrt(summe / rauschen) - 1.0;
    if (!std::isfinite(v)) return false;
    r = v > 0.01 ? v : 0.01;
    return true;
}

} // namespace

void snrupdate()
{
    const double* zf = settings.zfkurve;
    const double* ein = analyse.spektrumein;
    const double* aus = analyse.spektrumaus;

    // Bin 0 (DC) is left out. A later bin takes the peak only if strictly larger.
    double amax = 0.0, bmax = 0.0;
    int kein = 0, kaus = 0;
    double sa = 0.0, sb = 0.0, summea = 0.0;
    int anzahl = 0;
    for (int i = 1; i < spektrumbins; ++i) {
        if (!binbrauchbar(zf[i])) continue;
        const double a = ein[i] / zf[i];
        const double b = aus[i] / zf[i];
        if (a > amax) { amax = a; kein = i; }
        if (b > bmax) { bmax = b; kaus = i; }
        sa += a * a;
        sb += b * b;
        summea += a;
        ++anzahl;
    }
    analyse.spitzenfrqein = kein * binbreite;
    analyse.spitzenfrqaus = kaus * binbreite;
    if (anzahl == 0) return; // nothing to judge by: keep the previous estimates

    // Noise bins are chosen by the input alone, for both channels: the output's ratio then
    // shows how far the processing lowered exactly those bins.
    const double schwelle = 2.0 * summea / anzahl;
    double na = 0.0, nb = 0.0;
    for (int i = 1; i < spektrumbins; ++i) {
        if (!binbrauchbar(zf[i])) continue;
        const double a = ein[i] / zf[i];
        if (a < schwelle) {
            const double b = aus[i] / zf[i];
            na += a * a;
            nb += b * b;
        }
    }
    if (!(nb > 0.0)) nb = 1.0;

    double r;
    if (na > 0.0 && verhaeltnis(sa, na, r)) analyse.snrein = 0.1 * r + 0.9 * analyse.snrein;
    if (verhaeltnis(sb, nb, r)) analyse.snraus = 0.1 * r + 0.9 * analyse.snraus;
}
