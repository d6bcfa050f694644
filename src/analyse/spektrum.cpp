// Windowing and the two-channel 1024-point transform of the display copies.
#include <cmath>
#include <numbers>

#include "analyse/analyse.h"
#include "kern/kopien.h"

namespace {

constexpr int stufen = 10; // 2^10 = blocklen

static_assert(1 << stufen == blocklen);

} // namespace

void fftinit() { bitrevinit(); }

void bitrevinit()
{
    for (int i = 0; i < blocklen; ++i) {
        int r = 0;
        for (int j = 0; j < stufen; ++j) r |= ((i >> j) & 1) << (stufen - 1 - j);
        analyse.bitrevtab[i] = r;
    }
}

void fftupdate()
{
    constexpr double pi = std::numbers::pi;
    auto& re = analyse.fftre;
    auto& im = analyse.fftim;

    // Loaded in bit-reversed order, windowed (Hann, peak 2) and scaled by 2/1024, so that a
    // sinusoid of amplitude A on a bin comes out as magnitude A. The audio thread may be
    // rewriting the copies meanwhile; a frame mixing two blocks is harmless here.
    for (int k = 0; k < blocklen; ++k) {
        const int b = analyse.bitrevtab[k];
        const double w = 1.0 - std::cos(2.0 * b * pi / blocklen);
        re[0][k] = w * kopien.rawkopie[b] * 2.0 / blocklen;
        re[1][k] = w * kopien.workkopie[b] * 2.0 / blocklen;
        im[0][k] = 0.0;
        im[1][k] = 0.0;
    }

    // In-place radix-2 decimation in time; both channels share each twiddle factor.
    for (int s = 1; s <= stufen; ++s) {
        const int half = 1 << (s - 1);
        const int span = 1 << s;
        for (int j = 0; j < half; ++j) {
            const double angle = 2.0 * j * pi / span;
            const double c = std::cos(angle);
            const double sn = -std::sin(angle);
            for (int p = j; p < blocklen; p += span) {
                const int q = p + half;
                for (int ch = 0; ch < 2; ++ch) {
                    const double tr = c * re[ch][q] - sn * im[ch][q];
                    const double ti = c * im[ch][q] + sn * re[ch][q];
                    re[ch][q] = re[ch][p] - tr;
                    im[ch][q] = im[ch][p] - ti;
                    re[ch][p] = re[ch][p] + tr;
                    im[ch][p] = im[ch][p] + ti;
                }
            }
        }
    }
}
