// Real to integer: nearest, halves to even, saturating, NaN to 0. The fast path converts first
// and sorts out the rare lowest int32 afterwards; it must agree with the plain definition
// everywhere, at the range's edges above all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "kern/rnd.h"

namespace {

std::int32_t vorschrift(double x)
{
    if (std::isnan(x)) return 0;
    const double r = std::nearbyint(x);
    if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

struct Tfall {
    double x;
    std::int32_t soll;
};

TEST(Rnd, EdgesOfTheRangeAndHalves)
{
    constexpr std::int32_t groesst = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kleinst = std::numeric_limits<std::int32_t>::min();
    const double inf = std::numeric_limits<double>::infinity();
    const Tfall faelle[] = {
        {0.0, 0}, {-0.0, 0}, {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {0.49999999999999994, 0}, {32767.5, 32768}, {-32768.5, -32768},
        {2147483646.5, 2147483646}, {2147483647.0, groesst}, {2147483647.4, groesst},
        {2147483647.5, groesst}, {2147483648.0, groesst}, {1e300, groesst}, {inf, groesst},
        {-2147483647.5, kleinst}, {-2147483648.0, kleinst}, {-2147483648.4, kleinst},
        {-2147483648.5, kleinst}, {-2147483649.0, kleinst}, {-1e300, kleinst}, {-inf, kleinst},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {-std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::denorm_min(), 0}, {-2147483646.5, -2147483646},
    };
    for (const Tfall& f : faelle) {
        EXPECT_EQ(rnd(f.x), f.soll) << "x = " << f.x;
        EXPECT_EQ(rnd(f.x), vorschrift(f.x)) << "x = " << f.x;
    }
}

TEST(Rnd, AgreesWithTheDefinitionOverAllMagnitudes)
{
    std::mt19937_64 gen(5);
    std::uniform_real_distribution<double> exponent(-3.0, 10.0);
    std::uniform_int_distribution<int> halb(0, 3);
    long abweichend = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        double x = std::pow(10.0, exponent(gen));
        if (halb(gen) == 0) x = std::floor(x) + 0.5; // halves where they still exist
        if (i % 2) x = -x;
        abweichend += rnd(x) != vorschrift(x);
    }
    EXPECT_EQ(abweichend, 0);
}

} // namespace
