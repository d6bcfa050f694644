#include "stufen/filter/bandbreite.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "stufen/filter/filterdesign.h"
#include "kern/blocks.h"

namespace {

constexpr double fs = samplerate;

// One resonator section, numerator (1, 0, -1), at z = e^(jw).
std::complex<double> resonator(const Tnenner& a, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
    return (1.0 - z2) / (a.a0 + a.a1 * z1 + a.a2 * z2);
}

// |H|^2 of the filter at f Hz.
double leistung(const Tresonatorpaar& p, bool sperre, double f)
{
    const double w = 2.0 * std::numbers::pi * f / fs;
    const std::complex<double> bp = 2.0 * resonator(p.oben, w) * resonator(p.unten, w);
    return std::norm(sperre ? 1.0 - bp : bp);
}

// The -3 dB crossing between the centre and `grenze` (below or above it); NaN if none.
double kante(const Tresonatorpaar& p, bool sperre, double mitte, double grenze, double schritt)
{
    auto drinnen = [&](double f) { return sperre ? leistung(p, sperre, f) < 0.5 : leistung(p, sperre, f) > 0.5; };
    if (!drinnen(mitte)) return std::nan("");
    const double richtung = grenze > mitte ? 1.0 : -1.0;
    double innen = mitte;
    for (;;) {
        double aussen = innen + richtung * schritt;
        if ((aussen - grenze) * richtung > 0) aussen = grenze;
        if (!drinnen(aussen)) {
            for (int i = 0; i < 60; ++i) {
                const double m = 0.5 * (innen + aussen);
                (drinnen(m) ? innen : aussen) = m;
            }
            return 0.5 * (innen + aussen);
        }
        if (aussen == grenze) return std::nan("");
        innen = aussen;
    }
}

} // namespace

Tbandkanten bandkanten3db(double mitte, double breite, bool sperre)
{
    const Tresonatorpaar p = resonatorpaar(mitte, breite);
    // Fine enough to find the crossing of the narrowest notch, a few hundred steps at most.
    const double schritt = std::max(mitte * breite / 200.0, 1e-3);
    return {kante(p, sperre, mitte, 0.0, schritt), kante(p, sperre, mitte, fs / 2.0, schritt)};
}

double bandbreite3db(double mitte, double breite, bool sperre)
{
    const Tbandkanten k = bandkanten3db(mitte, breite, sperre);
    if (std::isnan(k.unten) || std::isnan(k.oben)) return 0.0;
    return k.oben - k.unten;
}
