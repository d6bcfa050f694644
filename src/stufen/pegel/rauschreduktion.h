#pragma once
// Noise reduction (signal-controlled low-pass and downward expander) and squelch.
// All stages work on the block they are given, in place; pegelkette calls them in a fixed order.
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "stufen/filter/filterdesign.h"
#include "stufen/filter/sektion.h"
#include "kern/blocks.h"

struct Trausch {
    // Control arrays, rewritten every block.
    std::int32_t hfbetrag[blocklen] = {}; // |4000 Hz high-pass|
    double rauschref[blocklen] = {};      // measured noise reference, 50..10000
    double grenzfaktor[blocklen] = {};    // cut-off control of the dynamic low-pass, 0..1
    double dynfaktor[blocklen] = {};      // expander gain, 0..1
    double sperrfaktor[blocklen] = {};    // squelch gain, 0..1.009

    // Trackers, zero at start and never cleared.
    Tgedaechtnis bodenhp{};   // 3000 Hz high-pass of the noise tracker
    Tgedaechtnis hfhp{};      // 4000 Hz high-pass of the treble detector
    Tgedaechtnis dyntp{};     // dynamic low-pass
    double rauschenv = 0.0;   // noise tracker envelope
    double rauschfloor = 0.0; // noise tracker floor
    double p1 = 0.0, s1 = 0.0; // treble peak and its smoothed value
    double p2 = 0.0, s2 = 0.0; // level peak and its smoothed value
    double g1 = 0.0, g2 = 0.0, s3 = 0.0; // squelch hold values and smoothed gain
};

extern Trausch rausch;

void rauschboden(const std::int32_t* block, int laenge = blocklen);
void hfdetektor(const std::int32_t* block, int laenge = blocklen);
void dynsteuerung(const std::int32_t* block, int laenge = blocklen);
void dyntiefpass(std::int32_t* block, int laenge = blocklen);
void dynverstaerkung(std::int32_t* block, int laenge = blocklen);
void rauschsperre(std::int32_t* block, int laenge = blocklen);

// A level in dB of full scale (32767) as sample units.
inline double pegelschwelle(std::int32_t db) noexcept
{
    return 32767.0 * std::pow(10.0, db / 20.0);
}

// Noise tracker: high-pass at 3000 Hz, damping 0.7.
inline Tnenner bodennenner() noexcept
{
    return hochpassnenner(3000.0, 1.0, 0.7);
}

// The low-pass denominator for cut-off fc in Hz, damping 0.7. With the high-pass numerator
// it becomes the treble detector: a high-pass whose pass band has the gain 1/K^2.
inline Tnenner tiefpassnenner(double fc) noexcept
{
    return tiefpassnenner(fc, 1.0, 0.7);
}

inline Tnenner hfnenner() noexcept
{
    return tiefpassnenner(4000.0);
}

// log10(v) for v >= 1 within 1e-6, without a library call: v = m 2^e with m in
// [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172, three terms of
// the series. Infinity and NaN give some finite value.
inline double log10schaetzung(double v) noexcept
{
    const auto bits = std::bit_cast<std::uint64_t>(v);
    double e = static_cast<double>(static_cast<int>((bits >> 52) & 0x7ff) - 1023);
    double m = std::bit_cast<double>((bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
    if (m > std::numbers::sqrt2) {
        m *= 0.5;
        e += 1.0;
    }
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    const double ln = 2.0 * s * (1.0 + s2 * (1.0 / 3.0 + s2 * 0.2));
    return (e * std::numbers::ln2 + ln) * (1.0 / std::numbers::ln10);
}

// Cut-off of the dynamic low-pass for one control value: 500..5000 Hz.
inline double dyngrenzfrq(double grenzfaktor) noexcept
{
    const double fc = 5000.0 * grenzfaktor;
    return fc < 500.0 ? 500.0 : fc;
}
