#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kern/blocks.h"
#include "testsignal.h"
#include "dateien/demosignal.h"

namespace {
std::size_t bei(double s) { return static_cast<std::size_t>(s * samplerate); }
} // namespace

TEST(Demosignal, TwentySecondsTheSameOnEveryCallWithoutClipping)
{
    const auto a = demosignal();
    EXPECT_EQ(a.size(), bei(20.0));
    EXPECT_EQ(a, demosignal());
    const auto [mn, mx] = std::minmax_element(a.begin(), a.end());
    EXPECT_GT(*mn, -32768);
    EXPECT_LT(*mx, 32767);
}

TEST(Demosignal, CarriesTelegraphyVoiceAndADriftingWhistleInBandNoise)
{
    const auto s = demosignal();
    const auto amp = [&](double f, double von, double bis) { return amplitude(s, f, samplerate, bei(von), bei(bis)); };
    // Telegraphy at 700 Hz while keyed, none in the voice part.
    EXPECT_GT(amp(700, 0.5, 8.5), 1000.0);
    EXPECT_LT(amp(700, 12.0, 18.0), 300.0);
    // The whistle: strong near 1500 Hz, and it moves: 1 s windows at the start and at the
    // middle peak at different frequencies.
    const auto spitze = [&](double von) {
        double best = 0, fbest = 0;
        for (double f = 1400; f <= 1600; f += 1) {
            const double a = amp(f, von, von + 0.25);
            if (a > best) best = a, fbest = f;
        }
        return std::pair{fbest, best};
    };
    const auto [f0, a0] = spitze(0.0);
    const auto [f1, a1] = spitze(9.0);
    EXPECT_GT(a0, 1500.0);
    EXPECT_GT(a1, 1500.0);
    EXPECT_GT(std::abs(f1 - f0), 30.0);
    // The voice adds its own power to that of noise and whistle alone (19.5 .. 20 s).
    const auto quadrat = [&](double von, double bis) {
        double q = 0;
        for (std::size_t i = bei(von); i < bei(bis); ++i) q += double(s[i]) * s[i];
        return q / double(bei(bis) - bei(von));
    };
    EXPECT_GT(std::sqrt(quadrat(10.0, 19.0) - quadrat(19.5, 20.0)), 1200.0);
    // The receiver's passband: noise at 2 kHz, far less at 4.5 kHz.
    EXPECT_GT(amp(2000, 0, 20) / amp(4500, 0, 20), 10.0);
}
