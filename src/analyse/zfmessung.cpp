// Measuring the receiver's passband: the input spectrum averaged over a run, smoothed across
// frequency, its peak and half-amplitude cut-offs stored in the working receiver profile.
#include <algorithm>
#include <cmath>

#include "analyse/analyse.h"
#include "kern/rnd.h"
#include "kern/settings.h"

namespace {

constexpr int ersterbin = 10; // bins below 108 Hz (DC offset, hum) never count as the peak

} // namespace

void zfmessen()
{
    for (int k = 0; k < spektrumbins; ++k) {
        const double re = analyse.fftre[0][k];
        const double im = analyse.fftim[0][k];
        settings.zfkurve[k] += 0.01 * std::sqrt(re * re + im * im);
    }
}

// 5-point Savitzky-Golay (cubic fit); the edge rows fit the outermost five points.
void zfglaetten()
{
    double t[zfbins];
    std::copy(std::begin(settings.zfkurve), std::end(settings.zfkurve), t);
    double* z = settings.zfkurve;
    constexpr double d35 = 1.0 / 35.0;
    constexpr double d70 = 1.0 / 70.0;
    constexpr int n = zfbins;
    for (int p = 2; p < n - 2; ++p)
        z[p] = (-3.0 * t[p - 2] + 12.0 * t[p - 1] + 17.0 * t[p] + 12.0 * t[p + 1] - 3.0 * t[p + 2]) * d35;
    z[0] = (69.0 * t[0] + 4.0 * t[1] - 6.0 * t[2] + 4.0 * t[3] - t[4]) * d70;
    z[1] = (2.0 * t[0] + 27.0 * t[1] + 12.0 * t[2] - 8.0 * t[3] + 2.0 * t[4]) * d35;
    z[n - 2] = (2.0 * t[n - 5] - 8.0 * t[n - 4] + 12.0 * t[n - 3] + 27.0 * t[n - 2] + 2.0 * t[n - 1]) * d35;
    z[n - 1] = (-t[n - 5] + 4.0 * t[n - 4] - 6.0 * t[n - 3] + 4.0 * t[n - 2] + 69.0 * t[n - 1]) * d70;
}

void zfgrenzen()
{
    const double* z = settings.zfkurve;
    double max = 0.0;
    int kmax = 0;
    for (int k = ersterbin; k < zfbins; ++k) {
        if (z[k] > max) {
            max = z[k];
            kmax = k;
        }
    }
    const double halb = 0.5 * max;

    // The cut-offs are the first bins outside the half-amplitude band.
    int ober = zfbins - 1;
    for (int k = kmax + 1; k < zfbins; ++k) {
        if (z[k] < halb) {
            ober = k;
            break;
        }
    }
    int unter = 0;
    for (int k = kmax - 1; k >= 0; --k) {
        if (z[k] < halb) {
            unter = k;
            break;
        }
    }

    // The slot index is an array index: a value outside the six slots stores nothing rather
    // than writing past the profile.
    const int slot = settings.modindex;
    if (slot < 0 || slot >= modslots) return;
    Tempfaenger& e = settings.aktempfaenger;
    e.obergrenze[slot] = ober;
    e.untergrenze[slot] = unter;
    e.norm[slot] = 32000.0 / max;
    // Bins below 108 Hz may stand far above the peak and a spike's smoothing dips below zero;
    // the stored curve holds what fits, zfkurve keeps the computed values.
    for (int k = 0; k < zfbins; ++k) {
        const std::int32_t v = rnd(z[k] / max * 32000.0);
        e.kurve[slot][k] = static_cast<std::uint16_t>(std::clamp<std::int32_t>(v, 0, 65535));
    }
}
