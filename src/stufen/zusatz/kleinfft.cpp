#include "stufen/zusatz/kleinfft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr int n = kleinfftlaenge;

struct Tplan {
    int umkehr[n];
    double wre[n / 2], wim[n / 2];
};

Tplan planmachen()
{
    Tplan p{};
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    for (int i = 0; i < n; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
        p.umkehr[i] = r;
    }
    for (int k = 0; k < n / 2; ++k) {
        p.wre[k] = std::cos(2.0 * std::numbers::pi * k / n);
        p.wim[k] = -std::sin(2.0 * std::numbers::pi * k / n);
    }
    return p;
}

// Made during static initialisation, never on the audio thread.
const Tplan plan = planmachen();

} // namespace

void kleinfft(double* re, double* im)
{
    for (int i = 0; i < n; ++i) {
        const int r = plan.umkehr[i];
        if (r > i) {
            std::swap(re[i], re[r]);
            std::swap(im[i], im[r]);
        }
    }
    for (int laenge = 2; laenge <= n; laenge *= 2) {
        const int halb = laenge / 2, schritt = n / laenge;
        for (int anfang = 0; anfang < n; anfang += laenge)
            for (int k = 0; k < halb; ++k) {
                const double wr = plan.wre[k * schritt], wi = plan.wim[k * schritt];
                const int a = anfang + k, b = a + halb;
                const double tr = re[b] * wr - im[b] * wi;
                const double ti = re[b] * wi + im[b] * wr;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
    }
}
