#pragma once
// Measures of a pure tone in recorded output: its pitch over a second and what is left beside
// it. The clock-following tests judge the playback by them, simulated and live.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace audiotest {

// The complex amplitude of a tone at angular frequency w (rad per sample) over [a, a + n),
// Hann-windowed, against a reference phase that runs on from sample 0.
inline std::complex<double> zeiger(const std::vector<std::int16_t>& x, std::size_t a, std::size_t n, double w)
{
    std::complex<double> z;
    for (std::size_t i = 0; i < n; ++i) {
        const double h = 0.5 - 0.5 * std::cos(2 * M_PI * (double(i) + 0.5) / double(n));
        z += h * double(x[a + i]) * std::polar(1.0, -w * double(a + i));
    }
    return z;
}

// The frequency of a tone of about `ton` Hz over [von, von + rate) in ppm from `ton`: the
// slope of its phase over ten Hann-windowed pieces.
inline double tonppm(const std::vector<std::int16_t>& x, std::size_t von, double ton, double rate)
{
    constexpr int stuecke = 10;
    const std::size_t laenge = static_cast<std::size_t>(rate) / stuecke;
    const double w = 2 * M_PI * ton / rate;
    double st = 0, sp = 0, stt = 0, stp = 0, vorige = 0;
    for (int s = 0; s < stuecke; ++s) {
        const std::size_t a = von + s * laenge;
        double p = std::arg(zeiger(x, a, laenge, w));
        if (s > 0) p = vorige + std::remainder(p - vorige, 2 * M_PI);
        vorige = p;
        const double t = double(a) + laenge / 2.0;
        st += t;
        sp += p;
        stt += t * t;
        stp += t * p;
    }
    const double steigung = (stuecke * stp - st * sp) / (stuecke * stt - st * st); // rad per sample
    return steigung / w * 1e6;
}

// What is left of [von, von + n) after fitting a pure tone of frequency f and a constant, in
// dB below the tone. The constant is fitted with the tone: the signals are taken about their
// means.
inline double restnachton(const std::vector<std::int16_t>& x, std::size_t von, std::size_t n, double f, double rate)
{
    const double w = 2 * M_PI * f / rate;
    std::vector<double> c(n), si(n), y(n);
    double mc = 0, ms = 0, my = 0;
    for (std::size_t i = 0; i < n; ++i) {
        c[i] = std::cos(w * double(i));
        si[i] = std::sin(w * double(i));
        y[i] = x[von + i];
        mc += c[i];
        ms += si[i];
        my += y[i];
    }
    double cc = 0, ss = 0, cs = 0, yc = 0, ys = 0;
    for (std::size_t i = 0; i < n; ++i) {
        c[i] -= mc / double(n);
        si[i] -= ms / double(n);
        y[i] -= my / double(n);
        cc += c[i] * c[i];
        ss += si[i] * si[i];
        cs += c[i] * si[i];
        yc += y[i] * c[i];
        ys += y[i] * si[i];
    }
    const double det = cc * ss - cs * cs;
    const double a = (yc * ss - ys * cs) / det, b = (ys * cc - yc * cs) / det;
    double rest = 0, tonleistung = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double g = a * c[i] + b * si[i];
        rest += (y[i] - g) * (y[i] - g);
        tonleistung += g * g;
    }
    return 10 * std::log10(std::max(rest, 1e-30) / std::max(tonleistung, 1e-30));
}

} // namespace audiotest
