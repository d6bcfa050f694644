#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "stufen/zusatz/praediktion.h"

namespace {

std::vector<double> zweitoene(int n)
{
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = 1000 * std::sin(2 * std::numbers::pi * 440 * i / 11025.0) +
               600 * std::sin(2 * std::numbers::pi * 1730 * i / 11025.0 + 1.0);
    return x;
}

TEST(Praediktion, PredictsTwoTonesFromTheirPast)
{
    const auto x = zweitoene(400);
    double a[17];
    ASSERT_TRUE(praediktor(x.data(), 256, 16, a));
    double fehler = 0;
    for (int i = 256; i < 400; ++i) {
        double s = 0;
        for (int k = 1; k <= 16; ++k) s -= a[k] * x[i - k];
        fehler = std::max(fehler, std::abs(s - x[i]));
    }
    EXPECT_LT(fehler, 30.0); // against peaks of 1600
}

TEST(Praediktion, SilenceGivesNoPredictor)
{
    std::vector<double> x(256, 0.0);
    double a[9];
    EXPECT_FALSE(praediktor(x.data(), 256, 8, a));
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(a[k], 0.0);
}

// A gap in the middle of two tones (peaks 1600) comes back close to the original, from one
// side and from both, and the samples around the gap stay as they were.
TEST(Praediktion, FillsAGapFromItsNeighbours)
{
    struct Fall { int laenge; bool rechts; double grenze; };
    for (const Fall f : {Fall{11, true, 40.0}, Fall{11, false, 80.0}, Fall{45, true, 160.0}}) {
        SCOPED_TRACE(f.laenge);
        const auto original = zweitoene(400);
        auto x = original;
        const int von = 300, bis = 300 + f.laenge - 1;
        for (int i = von; i <= bis; ++i) x[i] = 30000.0; // a click
        double a[17];
        ASSERT_TRUE(praediktor(x.data() + von - 256, 256, 16, a));
        luefuellen(x.data(), von, bis, a, 16, f.rechts);
        double fehler = 0;
        for (int i = von; i <= bis; ++i) fehler = std::max(fehler, std::abs(x[i] - original[i]));
        EXPECT_LT(fehler, f.grenze);
        EXPECT_EQ(x[von - 1], original[von - 1]);
        EXPECT_EQ(x[bis + 1], original[bis + 1]);
    }
}

} // namespace
