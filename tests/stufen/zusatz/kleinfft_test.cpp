// The stages' small transform against a direct DFT, on a table of inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "stufen/zusatz/kleinfft.h"

TEST(Kleinfft, MatchesADirectDft)
{
    constexpr int n = kleinfftlaenge;
    std::mt19937 gen(7);
    std::normal_distribution<double> normal(0, 1000);
    struct Tfall {
        const char* name;
        std::function<std::complex<double>(int)> x;
    };
    // Each case feeds a different input: a real impulse, whose spectrum is 1 in every bin; an
    // imaginary impulse, which puts a phase ramp on the bins; a pure rotation at bin 37, whose
    // energy should land only in bin 37; and noise, whose lambda draws fresh values from gen on
    // every call.
    const std::vector<Tfall> faelle = {
        {"impulse at 0", [](int i) { return i == 0 ? 1.0 : 0.0; }},
        {"impulse at 5", [](int i) { return i == 5 ? std::complex<double>(0, 2) : 0.0; }},
        {"bin 37", [](int i) { return std::polar(3.0, 2 * std::numbers::pi * 37 * i / n); }},
        {"noise", [&](int) { return std::complex<double>(normal(gen), normal(gen)); }},
    };
    for (const Tfall& f : faelle) {
        std::vector<std::complex<double>> x(n);
        std::vector<double> re(n), im(n);
        for (int i = 0; i < n; ++i) {
            x[i] = f.x(i);
            re[i] = x[i].real();
            im[i] = x[i].imag();
        }
        // The transform works in place on the separate real and imaginary arrays, with the same
        // sign of exponent as the direct sum below.
        kleinfft(re.data(), im.data());
        double groesste = 0, fehler = 0;
        for (int k = 0; k < n; ++k) {
            std::complex<double> s = 0;
            // Reducing k*i modulo n keeps the angle within one turn, so the reference stays
            // accurate at large k and i.
            for (int i = 0; i < n; ++i) s += x[i] * std::polar(1.0, -2 * std::numbers::pi * double((k * i) % n) / n);
            groesste = std::max(groesste, std::abs(s));
            fehler = std::max(fehler, std::abs(s - std::complex<double>(re[k], im[k])));
        }
        // The error is measured against the largest reference bin, so one relative bound serves
        // inputs of amplitude 1 and of amplitude 1000 alike.
        EXPECT_LT(fehler, 1e-9 * groesste) << f.name;
    }
}
