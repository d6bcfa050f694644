#pragma once
// Test helpers: responses evaluated from stored coefficients with complex arithmetic, sine
// blocks, and a tone's amplitude fitted by least squares over a block.
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "stufen/filter/filterdaten.h"
#include "stufen/filter/sektion.h"
#include "kern/blocks.h"
#include "kern/settings.h"
#include "lauf/signalweg.h"

namespace filterhilfe {

constexpr double fs = samplerate;
constexpr double pi = std::numbers::pi;

inline void allesnull()
{
    settings = {};
    signalwegneu();
}

inline double db(double v) { return 20.0 * std::log10(v); }

// H(e^jw) of one section: numerator by kind over a0 + a1 z^-1 + a2 z^-2.
inline std::complex<double> antwort(Zaehler kind, const Tnenner& a, double f)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * pi * f / fs);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> num;
    switch (kind) {
    case Zaehler::tiefpass: num = 1.0 + 2.0 * z1 + z2; break;
    case Zaehler::hochpass: num = 1.0 - 2.0 * z1 + z2; break;
    case Zaehler::resonator: num = 1.0 - z2; break;
    }
    return num / (a.a0 + a.a1 * z1 + a.a2 * z2);
}

inline std::complex<double> kaskade(Zaehler kind, const Tnennergeteilt* koeff, int p, double f)
{
    std::complex<double> h = 1.0;
    for (int k = 0; k < p; ++k) h *= antwort(kind, koeff[k].load(), f);
    return h;
}

// The band filter pair including its factor 2.
inline std::complex<double> bandpass(const Tnennergeteilt (&koeff)[2], double f)
{
    return 2.0 * kaskade(Zaehler::resonator, koeff, 2, f);
}

// Pre-warped frequency: the analogue frequency the bilinear transform maps onto f.
inline double analog(double f) { return std::tan(pi * f / fs); }

struct Ton {
    double frq, amp;
};

// Fills workblock with a sum of sines; t0 = index of the block's first sample in the run.
inline void sinusblock(std::int64_t t0, std::initializer_list<Ton> toene)
{
    for (int n = 0; n < blocklen; ++n) {
        double v = 0.0;
        for (const Ton& t : toene) v += t.amp * std::sin(2.0 * pi * t.frq * double(t0 + n) / fs);
        blocks.workblock[n] = static_cast<std::int32_t>(std::lround(v));
    }
}

// Amplitude of the component at frq in x, least squares with sine, cosine and a constant.
inline double amplitude(const std::int32_t* x, int len, double frq)
{
    double s[3][3] = {}, r[3] = {};
    for (int n = 0; n < len; ++n) {
        const double b[3] = {std::sin(2 * pi * frq * n / fs), std::cos(2 * pi * frq * n / fs), 1.0};
        for (int i = 0; i < 3; ++i) {
            r[i] += b[i] * x[n];
            for (int j = 0; j < 3; ++j) s[i][j] += b[i] * b[j];
        }
    }
    // Gaussian elimination on the 3x3 normal equations.
    for (int i = 0; i < 3; ++i)
        for (int k = i + 1; k < 3; ++k) {
            const double m = s[k][i] / s[i][i];
            for (int j = i; j < 3; ++j) s[k][j] -= m * s[i][j];
            r[k] -= m * r[i];
        }
    double c[3];
    for (int i = 2; i >= 0; --i) {
        double v = r[i];
        for (int j = i + 1; j < 3; ++j) v -= s[i][j] * c[j];
        c[i] = v / s[i][i];
    }
    return std::hypot(c[0], c[1]);
}

inline double effektiv(const std::int32_t* x, int len)
{
    double e = 0.0;
    for (int n = 0; n < len; ++n) e += double(x[n]) * x[n];
    return std::sqrt(e / len);
}

} // namespace filterhilfe
