/*
 * Tests the four spectrum smoothing modes and their shared kernel glattschritt. Each case loads
 * the channel 0 and channel 1 FFT values and the previous spektrumein/spektrumaus, runs one mode
 * for one or more ticks, and checks both spectra bin by bin. The expected rule, spelled out in
 * OneTickFollowsEachModesFormula, weights the new magnitude by 1, 0.25 or 0.1 and replaces a
 * weighted value of 0 or below by the floor 0.1. It then adds 0.74 or 0.9 of the previous value.
 * Peak hold takes the new magnitude only when it is strictly above the previous value, otherwise
 * it keeps 0.8 of it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "analyse/glattkern.h"
#include "fftfixture.h"

namespace {

class Glatt : public Analyse {
protected:
    // Puts magnitude m into every bin 0..511 of one channel (as 0.6 m + 0.8 m i).
    static void betragsetzen(int ch, double m)
    {
        for (int k = 0; k < blocklen; ++k) {
            // 0.6 and 0.8 are the sides of a 3-4-5 triangle, so hypot of the pair is m.
            analyse.fftre[ch][k] = 0.6 * m;
            analyse.fftim[ch][k] = 0.8 * m;
        }
    }
    static void beide(double m)
    {
        betragsetzen(0, m);
        betragsetzen(1, m);
    }
    static void alle(double s)
    {
        for (int k = 0; k < spektrumbins; ++k) analyse.spektrumein[k] = analyse.spektrumaus[k] = s;
    }
    // The default tolerance of 0 demands exact equality in every bin of both spectra.
    static void erwarten(double ein, double aus, double tol = 0.0)
    {
        for (int k = 0; k < spektrumbins; ++k) {
            ASSERT_NEAR(analyse.spektrumein[k], ein, tol) << k;
            ASSERT_NEAR(analyse.spektrumaus[k], aus, tol) << k;
        }
    }
};

struct Modus {
    const char* name;
    void (*glatt)();
};
// The order must match the erwartet array in OneTickFollowsEachModesFormula.
const Modus modi[] = {
    {"Keine", glattkeine}, {"Mittel", glattmittel}, {"Hoch", glatthoch}, {"Spitzen", glattspitzen}};

} // namespace

TEST_F(Glatt, ZerosSettleOnTheFloorOfEachMode)
{
    struct Fall {
        void (*glatt)();
        int ticks;
        double erwartet;
    };
    // These are the fixed points of s = floor + c·s: Mittel 0.1 + 0.74 s gives 0.1/0.26, and Hoch
    // 0.1 + 0.9 s gives 1.0. After 300 and 500 ticks the start error has shrunk by 0.74^300 and
    // 0.9^500, far below 1e-12.
    const Fall faelle[] = {
        {glattkeine, 1, 0.1},
        {glattkeine, 5, 0.1},
        {glattmittel, 300, 0.1 / 0.26}, // 0.3846...
        {glatthoch, 500, 1.0},
    };
    for (const Fall& f : faelle) {
        // Cleared for each case so no previous spectrum carries over.
        analyse = {};
        beide(0.0);
        for (int t = 0; t < f.ticks; ++t) f.glatt();
        erwarten(f.erwartet, f.erwartet, 1e-12);
    }
}

TEST_F(Glatt, PeakHoldOnZerosAlternatesBetweenFloorAndItsDecay)
{
    // From 0: 0.1 is taken, then 0.1 is not above 0.1 and falls to 0.08, then 0.1 again.
    schreiben(konstant(0), konstant(0));
    fftupdate();
    const double folge[] = {0.1, 0.8 * 0.1, 0.1, 0.8 * 0.1, 0.1, 0.8 * 0.1};
    for (const double s : folge) {
        glattspitzen();
        erwarten(s, s);
    }
}

TEST_F(Glatt, OneTickFollowsEachModesFormula)
{
    struct Fall {
        double m, s;
    };
    // 0.2 stays 0.2 after weighting: only a weighted value of 0 or below takes the floor.
    for (const Fall f : {Fall{0, 0}, Fall{0, 7}, Fall{0.2, 0}, Fall{0.2, 3}, Fall{100, 0}, Fall{100, 50},
                         Fall{100, 100}, Fall{100, 200}, Fall{1e-100, 1}}) {
        SCOPED_TRACE(::testing::Message() << "m " << f.m << " s " << f.s);
        const double keine = f.m > 0 ? f.m : 0.1;
        const double mittel = (0.25 * f.m > 0 ? 0.25 * f.m : 0.1) + 0.74 * f.s;
        const double hoch = (0.1 * f.m > 0 ? 0.1 * f.m : 0.1) + 0.9 * f.s;
        const double spitzen = keine > f.s ? keine : 0.8 * f.s;
        const double erwartet[] = {keine, mittel, hoch, spitzen};
        for (int i = 0; i < 4; ++i) {
            beide(f.m);
            alle(f.s);
            modi[i].glatt();
            SCOPED_TRACE(modi[i].name);
            erwarten(erwartet[i], erwartet[i], 1e-12 * (1 + erwartet[i]));
        }
    }
}

TEST_F(Glatt, SteadyMagnitudeSettlesBelowItInMittelAndOnItInHoch)
{
    beide(1000.0);
    for (int t = 0; t < 300; ++t) glattmittel();
    // The steady state of 0.25 m + 0.74 s is 0.25 m / 0.26, about 961.5 for m 1000.
    erwarten(1000.0 * 0.25 / 0.26, 1000.0 * 0.25 / 0.26, 1e-9);
    analyse = {};
    beide(1000.0);
    for (int t = 0; t < 500; ++t) glatthoch();
    erwarten(1000.0, 1000.0, 1e-9);
}

TEST_F(Glatt, ChannelsKeepToTheirOwnSpectra)
{
    betragsetzen(0, 10.0);
    betragsetzen(1, 30.0);
    analyse.spektrumein[5] = 1.0;
    analyse.spektrumaus[5] = 2.0;
    glattkeine();
    erwarten(10.0, 30.0, 1e-12);
    analyse.spektrumein[5] = 1.0;
    analyse.spektrumaus[5] = 2.0;
    glattmittel();
    // Bin 5 was reset to 1 and 2, so it gets 0.25·10 + 0.74·1 and 0.25·30 + 0.74·2.
    EXPECT_NEAR(analyse.spektrumein[5], 2.5 + 0.74, 1e-12);
    EXPECT_NEAR(analyse.spektrumaus[5], 7.5 + 1.48, 1e-12);
}

TEST_F(Glatt, PeakHoldStartsFromWhatHochLeft)
{
    // Hoch leaves about 100; peak hold then keeps it, falls by 0.8 per tick below it and
    // takes any new value above it at once.
    beide(100.0);
    for (int t = 0; t < 500; ++t) glatthoch();
    const double start = analyse.spektrumein[40];
    EXPECT_NEAR(start, 100.0, 1e-9);

    beide(50.0);
    glattspitzen();
    // 50 is not above about 100, so the held value falls to 80. Next, 79 is not above 80 and it
    // falls to 64; then 90 is above 64 and is taken.
    erwarten(0.8 * start, 0.8 * start, 1e-12);
    beide(79.0);
    glattspitzen();
    erwarten(0.8 * 0.8 * start, 0.8 * 0.8 * start, 1e-12);
    beide(90.0);
    glattspitzen();
    erwarten(90.0, 90.0, 1e-12);
    beide(90.0); // equal is not above: it falls
    glattspitzen();
    erwarten(72.0, 72.0, 1e-12);
}

TEST_F(Glatt, KernelMatchesTheProcedures)
{
    // The arguments are the new magnitude, then the previous value. Hoch weights -5 to -0.5, which
    // takes the floor; NaN fails the above-zero test and takes the floor too.
    EXPECT_DOUBLE_EQ(glattschritt<Glaettung::mittel>(0.0, 0.0), 0.1);
    EXPECT_DOUBLE_EQ(glattschritt<Glaettung::hoch>(-5.0, 1.0), 0.1 + 0.9);
    EXPECT_DOUBLE_EQ(glattschritt<Glaettung::spitzen>(3.0, 3.0), 0.8 * 3.0);
    EXPECT_DOUBLE_EQ(glattschritt<Glaettung::keine>(std::nan(""), 5.0), 0.1);
}
