#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "fftfixture.h"
#include "stufen/filter/sektion.h"

namespace {

class Snr : public Analyse {
protected:
    void SetUp() override
    {
        Analyse::SetUp();
        std::fill(std::begin(settings.zfkurve), std::end(settings.zfkurve), 1.0);
    }
    static void spektren(double ein, double aus)
    {
        std::fill(std::begin(analyse.spektrumein), std::end(analyse.spektrumein), ein);
        std::fill(std::begin(analyse.spektrumaus), std::end(analyse.spektrumaus), aus);
    }
    static bool endlich()
    {
        return std::isfinite(analyse.snrein) && std::isfinite(analyse.snraus) &&
               std::isfinite(analyse.spitzenfrqein) && std::isfinite(analyse.spitzenfrqaus);
    }
};

// A passband shape as a receiver's IF filter gives it: low at the ends, high in the middle.
double zfform(int k) { return 0.05 + std::sin(std::numbers::pi * k / zfbins); }

} // namespace

TEST_F(Snr, SpectraShapedLikeThePassbandGiveTheFloor)
{
    for (int k = 0; k < zfbins; ++k) {
        settings.zfkurve[k] = zfform(k);
        analyse.spektrumein[k] = 40.0 * zfform(k);
        analyse.spektrumaus[k] = 3.0 * zfform(k);
    }
    snrupdate();
    EXPECT_NEAR(analyse.snrein, 0.1 * 0.01, 1e-15);
    EXPECT_NEAR(analyse.snraus, 0.1 * 0.01, 1e-15);
    for (int t = 0; t < 300; ++t) snrupdate();
    EXPECT_NEAR(analyse.snrein, 0.01, 1e-12);
    EXPECT_NEAR(analyse.snraus, 0.01, 1e-12);
}

TEST_F(Snr, OneStrongBinOnAFlatFloor)
{
    struct Fall {
        double boden, spitze;
        int bin;
    };
    for (const Fall f : {Fall{2.0, 500.0, 200}, Fall{0.1, 30.0, 1}, Fall{10.0, 25.0, 511}}) {
        SCOPED_TRACE(f.bin);
        analyse = {};
        spektren(f.boden, f.boden);
        analyse.spektrumein[f.bin] = f.spitze;
        analyse.spektrumaus[f.bin] = f.spitze;
        analyse.spektrumein[0] = analyse.spektrumaus[0] = 1e9; // DC takes no part
        snrupdate();
        const double na = 510.0 * f.boden * f.boden;
        // The last case stands too little above its floor: the ratio takes its floor 0.01.
        const double ra = std::max(0.01, std::sqrt((na + f.spitze * f.spitze) / na) - 1.0);
        EXPECT_NEAR(analyse.snrein, 0.1 * ra, 1e-12);
        EXPECT_NEAR(analyse.snraus, 0.1 * ra, 1e-12);
        EXPECT_DOUBLE_EQ(analyse.spitzenfrqein, f.bin * 11025.0 / 1024.0);
    }
}

TEST_F(Snr, PassbandIsTakenOutBeforeJudging)
{
    // A tone on bin 150 and noise shaped by the passband: after division the noise is flat,
    // so the result equals that of a flat floor with the tone divided by the curve there.
    for (int k = 0; k < zfbins; ++k) {
        settings.zfkurve[k] = zfform(k);
        analyse.spektrumein[k] = analyse.spektrumaus[k] = 5.0 * zfform(k);
    }
    analyse.spektrumein[150] = analyse.spektrumaus[150] = 800.0;
    snrupdate();
    const double p = 800.0 / zfform(150);
    const double na = 510.0 * 25.0;
    EXPECT_NEAR(analyse.snrein, 0.1 * (std::sqrt((na + p * p) / na) - 1.0), 1e-9);
    EXPECT_DOUBLE_EQ(analyse.spitzenfrqein, 150 * binbreite);
}

TEST_F(Snr, PeakFrequencyIsTheFirstLargestCorrectedBin)
{
    spektren(1.0, 1.0);
    analyse.spektrumein[93] = 500.0;
    analyse.spektrumein[401] = 500.0;
    analyse.spektrumaus[300] = 70.0;
    analyse.spektrumaus[400] = 70.0; // tie: the lower bin wins
    analyse.spektrumein[0] = 1e6;   // DC is never the peak
    snrupdate();
    EXPECT_DOUBLE_EQ(analyse.spitzenfrqein, 1001.2939453125);
    EXPECT_DOUBLE_EQ(analyse.spitzenfrqaus, 300 * 10.7666015625);

    // A bin lowered by the curve can stop being the peak: 400 / 8 is below 60.
    analyse.spektrumein[93] = 400.0;
    analyse.spektrumein[401] = 1.0;
    analyse.spektrumein[200] = 60.0;
    settings.zfkurve[93] = 8.0;
    snrupdate();
    EXPECT_DOUBLE_EQ(analyse.spitzenfrqein, 200 * binbreite);
}

TEST_F(Snr, NoiseBinsAreChosenByTheInput)
{
    // Same input twice; the second output has its noise bins lowered tenfold, the strong
    // bin untouched. Only the output's ratio may change.
    spektren(4.0, 4.0);
    analyse.spektrumein[100] = analyse.spektrumaus[100] = 400.0;
    snrupdate();
    const double ein1 = analyse.snrein, aus1 = analyse.snraus;
    EXPECT_DOUBLE_EQ(ein1, aus1);

    analyse = {};
    spektren(4.0, 0.4);
    analyse.spektrumein[100] = analyse.spektrumaus[100] = 400.0;
    snrupdate();
    EXPECT_DOUBLE_EQ(analyse.snrein, ein1);
    const double nb = 510.0 * 0.16;
    EXPECT_NEAR(analyse.snraus, 0.1 * (std::sqrt((nb + 160000.0) / nb) - 1.0), 1e-9);

    // Output raised only where the input is strong: still judged on the input's noise bins.
    analyse = {};
    spektren(4.0, 4.0);
    analyse.spektrumein[100] = 400.0;
    analyse.spektrumaus[100] = 4.0;
    analyse.spektrumaus[300] = 400.0; // the input calls bin 300 noise
    snrupdate();
    const double nb3 = 509.0 * 16.0 + 160000.0;
    const double sb3 = 510.0 * 16.0 + 160000.0;
    EXPECT_NEAR(analyse.snraus, 0.1 * std::max(0.01, std::sqrt(sb3 / nb3) - 1.0), 1e-12);
}

TEST_F(Snr, FollowsItsTargetByATenthPerTick)
{
    spektren(2.0, 2.0);
    analyse.spektrumein[50] = analyse.spektrumaus[50] = 300.0;
    analyse.snrein = 5.0;
    analyse.snraus = -1.0;
    snrupdate();
    const double na = 510.0 * 4.0;
    const double ra = std::sqrt((na + 90000.0) / na) - 1.0;
    EXPECT_NEAR(analyse.snrein, 0.1 * ra + 0.9 * 5.0, 1e-12);
    EXPECT_NEAR(analyse.snraus, 0.1 * ra - 0.9, 1e-12);
}

TEST_F(Snr, BinsWithoutAUsableCurveValueAreSkipped)
{
    // Bins 20..29 have curve 0 or below (a stored curve that rounded to 0, the dip beside a
    // spike). The result equals that of the same spectra without those bins.
    spektren(3.0, 3.0);
    analyse.spektrumein[250] = analyse.spektrumaus[250] = 90.0;
    for (int k = 20; k < 30; ++k) {
        settings.zfkurve[k] = k % 2 ? 0.0 : -0.5;
        analyse.spektrumein[k] = analyse.spektrumaus[k] = 1000.0; // would dominate if counted
    }
    snrupdate();
    ASSERT_TRUE(endlich());
    const double na = 500.0 * 9.0;
    const double ra = std::sqrt((na + 8100.0) / na) - 1.0;
    EXPECT_NEAR(analyse.snrein, 0.1 * ra, 1e-12);
    EXPECT_NEAR(analyse.snraus, 0.1 * ra, 1e-12);
    EXPECT_DOUBLE_EQ(analyse.spitzenfrqein, 250 * binbreite);
}

TEST_F(Snr, NothingToJudgeByKeepsThePreviousEstimate)
{
    struct Fall {
        const char* name;
        double kurve; // every bin
        double ein, aus;
    };
    const Fall faelle[] = {
        {"curve all zero", 0.0, 5.0, 5.0},
        {"curve all negative", -2.0, 5.0, 5.0},
        {"curve not a number", std::nan(""), 5.0, 5.0},
        {"input all zero: no noise bins", 1.0, 0.0, 5.0},
        {"both spectra zero", 1.0, 0.0, 0.0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        analyse = {};
        std::fill(std::begin(settings.zfkurve), std::end(settings.zfkurve), f.kurve);
        spektren(f.ein, f.aus);
        analyse.snrein = 0.7;
        analyse.snraus = 0.3;
        for (int t = 0; t < 3; ++t) snrupdate();
        ASSERT_TRUE(endlich());
        EXPECT_EQ(analyse.snrein, 0.7);
        if (f.kurve > 0) {
            // The output keeps its own guard: a noise sum of 0 is taken as 1.
            EXPECT_GE(analyse.snraus, 0.0);
        } else {
            EXPECT_EQ(analyse.snraus, 0.3);
            EXPECT_EQ(analyse.spitzenfrqein, 0.0);
        }
    }
}

TEST_F(Snr, FilteredOutputScoresAboveItsInput)
{
    // A 1001 Hz tone in white noise; the output runs through a narrow band-pass on the tone.
    // Every tick as on the level screen: transform, "Mittel", estimate.
    const double w0 = 2.0 * std::numbers::pi * 93.0 / blocklen;
    const double alpha = std::sin(w0) / (2.0 * 8.0); // Q 8
    const Tnenner a{(1.0 + alpha) / alpha, -2.0 * std::cos(w0) / alpha, (1.0 - alpha) / alpha};
    Tgedaechtnis m;
    std::mt19937 gen(11);
    std::normal_distribution<double> rauschen(0.0, 1500.0);
    int n = 0;
    for (int takt = 0; takt < 60; ++takt) {
        Block raw(blocklen), work(blocklen);
        for (int i = 0; i < blocklen; ++i, ++n) {
            const double x = 3000.0 * std::sin(w0 * n) + rauschen(gen);
            raw[static_cast<std::size_t>(i)] = rnd(x);
            work[static_cast<std::size_t>(i)] = rnd(sektion<Zaehler::resonator>(a, m, x));
        }
        schreiben(raw, work);
        fftupdate();
        glattmittel();
        snrupdate();
        ASSERT_TRUE(endlich());
    }
    EXPECT_GT(analyse.snrein, 0.5);
    EXPECT_GT(analyse.snraus, 3.0 * analyse.snrein);
    EXPECT_DOUBLE_EQ(analyse.spitzenfrqein, 1001.2939453125);
    EXPECT_DOUBLE_EQ(analyse.spitzenfrqaus, 1001.2939453125);
}
