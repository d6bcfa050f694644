#include "pegelfixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "kern/rnd.h"

namespace {

using Tonreduktion = Pegel;

double rms(const std::int32_t* x)
{
    double s = 0.0;
    for (int n = 0; n < blocklen; ++n) s += static_cast<double>(x[n]) * x[n];
    return std::sqrt(s / blocklen);
}

// One block through the stage alone; returns output RMS over input RMS.
template <class F>
double block(long& t, F signal)
{
    std::int32_t ein[blocklen];
    for (int n = 0; n < blocklen; ++n) ein[n] = blocks.workblock[n] = signal(t + n);
    t += blocklen;
    tonreduktion(blocks.workblock);
    return rms(blocks.workblock) / rms(ein);
}

struct Tonfall {
    const char* name;
    std::int32_t tonfrequenz;
    double f1, a1, f2, a2; // the signal: two sines
    double min, max;       // RMS out / in after a few blocks
};

TEST_F(Tonreduktion, RemovesTheToneAndItsHarmonicsOnly)
{
    const Tonfall faelle[] = {
        // Each position's pattern moves 10 % of the way per two periods; the one-sample
        // jitter of the span restarts leaves roughly a seventh.
        {"1000 Hz tone", 1000, 1000.0, 1000.0, 0.0, 0.0, 1.0 / 10, 1.0 / 5},
        {"500 Hz tone and its third harmonic", 500, 500.0, 1000.0, 1500.0, 500.0, 0.0, 1.0 / 5},
        {"half the set frequency repeats every two periods", 1000, 500.0, 1000.0, 0.0, 0.0, 0.0, 1.0 / 5},
        {"a tone off the set frequency stays", 1370, 1000.0, 1000.0, 0.0, 0.0, 0.8, 1.0},
    };
    for (const auto& c : faelle) {
        SetUp();
        settings.tonfrequenz = c.tonfrequenz;
        auto signal = [&](long i) { return sinus(c.f1, c.a1)(i) + sinus(c.f2, c.a2)(i); };
        const double erster = block(t, signal);
        double verhaeltnis = 0.0;
        for (int b = 0; b < 5; ++b) verhaeltnis = block(t, signal);
        EXPECT_GE(verhaeltnis, c.min) << c.name;
        EXPECT_LE(verhaeltnis, c.max) << c.name;
        if (c.max < 0.5) {
            EXPECT_LT(verhaeltnis, 0.5 * erster) << c.name;
        }
    }
}

// Content that does not repeat with the tone leaves scaled by 0.9: out = 0.9 (x - P) with
// P independent of x, so the regression of out on x has the slope 0.9. Nothing is rectified.
TEST_F(Tonreduktion, BroadbandContentPassesScaledByNineTenths)
{
    settings.tonfrequenz = 1000;
    std::mt19937 gen(5);
    std::normal_distribution<double> verteilung(0.0, 3000.0);
    double xy = 0.0, xx = 0.0, summe = 0.0;
    long negativ = 0, anzahl = 0;
    for (int b = 0; b < 40; ++b) {
        std::int32_t ein[blocklen];
        for (int n = 0; n < blocklen; ++n) ein[n] = blocks.workblock[n] = rnd(verteilung(gen));
        tonreduktion(blocks.workblock);
        if (b < 5) continue; // let the pattern settle to the noise's average
        for (int n = 0; n < blocklen; ++n) {
            xy += static_cast<double>(ein[n]) * blocks.workblock[n];
            xx += static_cast<double>(ein[n]) * ein[n];
            summe += blocks.workblock[n];
            negativ += blocks.workblock[n] < 0;
            ++anzahl;
        }
    }
    EXPECT_NEAR(xy / xx, 0.9, 0.01);
    EXPECT_NEAR(static_cast<double>(negativ) / anzahl, 0.5, 0.02);
    EXPECT_NEAR(summe / anzahl, 0.0, 30.0); // rectified it would be about 0.9 x 2400
}

TEST_F(Tonreduktion, ToneOutputKeepsItsSignAndFrequency)
{
    settings.tonfrequenz = 1370; // off the tone, so the tone passes
    for (int b = 0; b < 6; ++b) block(t, sinus(1000.0, 1000.0));
    std::int32_t minimum = 0;
    for (int n = 0; n < blocklen; ++n) minimum = std::min(minimum, blocks.workblock[n]);
    EXPECT_LT(minimum, -800);
    EXPECT_GT(amplitude(blocks.workblock, 1000.0), 800.0);
    EXPECT_LT(amplitude(blocks.workblock, 2000.0), 50.0); // a rectified sine would show 2000 Hz
}

// At 1 Hz the two-period span is 22050 samples: only its first 1998 positions are processed.
// From the start the positions count without a mark; the cosine crosses upward at 0.75 s and
// 1.75 s, and the second crossing restarts the span, at sample 1.75 x 11025 rounded up.
TEST_F(Tonreduktion, OneHertzProcessesTheFirst1998PositionsOfEachSpan)
{
    settings.tonfrequenz = 1;
    const long neustart = 19294, spanne = 22050;
    std::mt19937 gen(9);
    std::uniform_int_distribution<std::int32_t> betrag(200, 3000);
    auto bearbeitet = [&](long i) {
        if (i < 1998) return true;
        if (i < neustart) return false;
        return (i - neustart) % spanne < 1998;
    };
    long geaendert = 0;
    for (int b = 0; b < 45; ++b) {
        std::int32_t ein[blocklen];
        for (int n = 0; n < blocklen; ++n) ein[n] = blocks.workblock[n] = (n % 2 ? -1 : 1) * betrag(gen);
        tonreduktion(blocks.workblock);
        for (int n = 0; n < blocklen; ++n) {
            const long i = t + n;
            if (bearbeitet(i)) {
                ASSERT_NE(blocks.workblock[n], ein[n]) << i;
                ++geaendert;
            } else {
                ASSERT_EQ(blocks.workblock[n], ein[n]) << i;
            }
        }
        t += blocklen;
    }
    EXPECT_EQ(geaendert, 3 * 1998);
}

// The very first samples already learn and subtract: P starts at 0, so x - rnd(0.1 x).
TEST_F(Tonreduktion, FirstSpanLearnsFromTheStart)
{
    settings.tonfrequenz = 1; // no restart within the block
    blocks.workblock[0] = 1000;
    blocks.workblock[1] = -555;
    blocks.workblock[2] = 25;
    tonreduktion(blocks.workblock);
    EXPECT_EQ(blocks.workblock[0], 900);
    EXPECT_EQ(blocks.workblock[1], -499); // -555 - rnd(-55.5), halves to even: -56
    EXPECT_EQ(blocks.workblock[2], 23);   // 25 - rnd(2.5) = 25 - 2
    EXPECT_EQ(ton.tonmuster[0], 100.0);
    EXPECT_EQ(ton.position, blocklen);
    EXPECT_EQ(ton.tonmuster[1], -55.5);
    EXPECT_EQ(settings.tonanzeige, 1.0);
}

// A blown-up filter before this stage leaves saturated samples; the difference to the pattern
// must saturate too, not overflow the 32-bit range.
TEST_F(Tonreduktion, ExtremeSamplesSaturateInsteadOfOverflowing)
{
    settings.tonfrequenz = 1; // no restart within the block: position n + 1 at sample n
    constexpr std::int32_t min32 = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t max32 = std::numeric_limits<std::int32_t>::max();
    ton.tonmuster[0] = 2.0e9;
    ton.tonmuster[1] = -2.0e9;
    blocks.workblock[0] = min32;
    blocks.workblock[1] = max32;
    blocks.workblock[2] = 7;
    tonreduktion(blocks.workblock);
    EXPECT_EQ(blocks.workblock[0], min32); // about -3.8e9 exactly
    EXPECT_EQ(blocks.workblock[1], max32); // about +3.8e9
    EXPECT_EQ(blocks.workblock[2], 7 - rnd(0.7));
}

TEST_F(Tonreduktion, OffLeavesBlockAndStateAlone)
{
    settings.tonaktiv = true;
    settings.tonfrequenz = 1000;
    laufen(3, sinus(1000.0, 1000.0));
    EXPECT_EQ(settings.tonanzeige, 1000.0);
    const Tton vorher = ton;
    settings.tonaktiv = false;
    settings.tonfrequenz = 2000;
    laufen(3, sinus(1000.0, 1000.0));
    EXPECT_EQ(std::memcmp(&vorher, &ton, sizeof(Tton)), 0);
    EXPECT_EQ(settings.tonanzeige, 1000.0);
    // The meters and the copy see the untouched tone.
    const std::int32_t* aus = workkopie();
    for (int n = 0; n < blocklen; ++n) ASSERT_EQ(aus[n], blocks.rawblock[n]) << n;

    // On again: the output meter sees the reduced tone, the input meter the whole one.
    settings.tonaktiv = true;
    settings.tonfrequenz = 1000;
    settings.levelmodus = effektiv;
    laufen(30, sinus(1000.0, 1000.0));
    EXPECT_NEAR(kopien.pegelein, 707.0, 10.0);
    EXPECT_LT(kopien.pegelaus, 707.0 / 5);
}

} // namespace

// The oscillator's zero crossings come from the sign of the cosine, taken without the cosine:
// it must agree with std::cos everywhere, above all in the last few doubles around each zero.
TEST(Coszeichen, AgreesWithTheCosineBitForBit)
{
    auto zeichen = [](double x) {
        const double c = std::cos(x);
        return c > 0.0 ? 1.0 : (c < 0.0 ? -1.0 : 0.0);
    };
    for (double x = -1.0; x < 12.0; x += 1.0 / 4096) ASSERT_EQ(coszeichen(x), zeichen(x)) << x;
    for (int k = 1; k <= 9; k += 2) {
        double x = k * std::numbers::pi / 2.0;
        for (int s = 0; s < 200; ++s) x = std::nextafter(x, 0.0);
        for (int s = 0; s < 400; ++s, x = std::nextafter(x, 100.0))
            ASSERT_EQ(coszeichen(x), zeichen(x)) << k << " pi/2, step " << s;
    }
    for (double x : {0.0, -0.0, 1e300, -1e300, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(coszeichen(x), zeichen(x)) << x;
    EXPECT_EQ(coszeichen(std::numeric_limits<double>::quiet_NaN()), 0.0);
}
