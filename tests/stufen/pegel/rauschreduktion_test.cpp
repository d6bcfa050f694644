#include "pegelfixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "kern/rnd.h"

namespace {

using Rauschreduktion = Pegel;

const double hochpasszaehler[3] = {1.0, -2.0, 1.0};
const double tiefpasszaehler[3] = {1.0, 2.0, 1.0};

// The detector and low-pass denominators written out from their cut-off, damping 0.7.
void kehrtangensnenner(double fc, double a[3])
{
    const double k = 1.0 / std::tan(std::numbers::pi * fc / samplerate);
    a[0] = k * k + 1.4 * k + 1.0;
    a[1] = 2.0 - 2.0 * k * k;
    a[2] = k * k - 1.4 * k + 1.0;
}

TEST_F(Rauschreduktion, TrebleDetectorMatchesItsTransferFunction)
{
    double a[3];
    kehrtangensnenner(4000.0, a);
    for (double f : {1000.0, 3000.0, 4000.0, 5000.0}) {
        SetUp();
        for (int b = 0; b < 4; ++b) {
            laden(sinus(f, 1000.0));
            hfdetektor(blocks.workblock);
        }
        const double spitze = *std::max_element(rausch.hfbetrag, rausch.hfbetrag + blocklen);
        const double erwartet = 1000.0 * betragsgang(hochpasszaehler, a, f);
        EXPECT_NEAR(spitze, erwartet, 0.01 * erwartet + 1.0) << f << " Hz";
    }
}

TEST_F(Rauschreduktion, TrebleDetectorGainAtNyquistAndZeroAtDc)
{
    // At half the sample rate the detector's gain is tan^2(pi 4000 / fs), about 4.73.
    const double gewinn = std::pow(std::tan(std::numbers::pi * 4000.0 / samplerate), 2);
    EXPECT_NEAR(gewinn, 4.73, 0.005);
    for (int b = 0; b < 4; ++b) {
        laden([](long i) { return i % 2 ? -1000 : 1000; });
        hfdetektor(blocks.workblock);
    }
    EXPECT_EQ(rausch.hfbetrag[blocklen - 1], rnd(1000.0 * gewinn));
    for (int b = 0; b < 4; ++b) {
        laden(konstant(20000));
        hfdetektor(blocks.workblock);
    }
    EXPECT_EQ(rausch.hfbetrag[blocklen - 1], 0);
}

TEST_F(Rauschreduktion, NoiseReferenceClimbsSlowlyAndStaysInItsRange)
{
    // Silence: the floor sits on its lower bound.
    laufen(2, konstant(0));
    for (double r : rausch.rauschref) ASSERT_EQ(r, 50.0);

    // Huge treble: the floor climbs 3.2 dB/s from 1000 (the 3000 Hz high-pass passes
    // Nyquist with gain 1) and stops at 200000.
    SetUp();
    auto laut = [](long i) { return i % 2 ? -1000000 : 1000000; };
    long i0 = t;
    double kleinst = 1e9, groesst = 0.0;
    for (int b = 0; b < 200; ++b) {
        laden(laut);
        rauschboden(blocks.workblock);
        for (int n = 0; n < blocklen; ++n) {
            const long k = i0 + n;
            const double erwartet = std::min(10000.0, 50.0 * std::pow(1.000033, static_cast<double>(k)));
            if (b == 50 || b == 199) {
                ASSERT_NEAR(rausch.rauschref[n], erwartet, 1e-6 * erwartet) << k;
            }
            kleinst = std::min(kleinst, rausch.rauschref[n]);
            groesst = std::max(groesst, rausch.rauschref[n]);
        }
        i0 += blocklen;
    }
    EXPECT_EQ(rausch.rauschref[blocklen - 1], 10000.0);

    // Silence again: the floor follows the falling envelope down to its lower bound.
    for (int b = 0; b < 20; ++b) {
        laden(konstant(0));
        rauschboden(blocks.workblock);
        for (double r : rausch.rauschref) {
            kleinst = std::min(kleinst, r);
            groesst = std::max(groesst, r);
        }
    }
    EXPECT_EQ(rausch.rauschref[blocklen - 1], 50.0);
    EXPECT_EQ(kleinst, 50.0);
    EXPECT_EQ(groesst, 10000.0);
}

TEST_F(Rauschreduktion, OffLeavesTheBlockToTheSquelchAlone)
{
    std::mt19937 gen(7);
    std::uniform_int_distribution<std::int32_t> verteilung(-20000, 20000);
    settings.rauschpegel = -10;
    settings.tonaktiv = false;
    settings.dynverstaktiv = false;
    for (int b = 0; b < 8; ++b) {
        laden([&](long) { return verteilung(gen); });
        std::int32_t eingang[blocklen];
        std::copy(blocks.rawblock, blocks.rawblock + blocklen, eingang);
        pegelkette(blocks);
        for (int n = 0; n < blocklen; ++n) {
            ASSERT_EQ(kopien.workkopie[n], eingang[n]) << n;
            ASSERT_EQ(kopien.rawkopie[n], eingang[n]) << n;
            ASSERT_EQ(blocks.workblock[n], rnd(eingang[n] * rausch.sperrfaktor[n])) << n;
        }
    }
    EXPECT_NEAR(rausch.sperrfaktor[blocklen - 1], glattgewinn(), 1e-6);
}

TEST_F(Rauschreduktion, DynamicLowPassFollowsItsControl)
{
    // Control held constant: the stage is a fixed low-pass at 5000 x control, at least 500 Hz.
    struct Fall {
        double grenzfaktor, f, grenzfrq;
    };
    const Fall faelle[] = {
        {1.0, 1000.0, 5000.0}, {1.0, 5000.0, 5000.0}, {0.4, 2000.0, 2000.0},
        {0.4, 3000.0, 2000.0}, {0.05, 1000.0, 500.0}, {0.0, 300.0, 500.0},
    };
    for (const auto& c : faelle) {
        EXPECT_EQ(dyngrenzfrq(c.grenzfaktor), c.grenzfrq);
        SetUp();
        std::fill(rausch.grenzfaktor, rausch.grenzfaktor + blocklen, c.grenzfaktor);
        for (int b = 0; b < 4; ++b) {
            laden(sinus(c.f, 10000.0));
            dyntiefpass(blocks.workblock);
        }
        double a[3];
        kehrtangensnenner(c.grenzfrq, a);
        const double erwartet = 10000.0 * betragsgang(tiefpasszaehler, a, c.f);
        EXPECT_NEAR(amplitude(blocks.workblock, c.f), erwartet, 0.005 * erwartet + 2.0)
            << c.grenzfaktor << " at " << c.f << " Hz";
    }
}

// The designs come from a series for the tangent, not from std::tan: over a moving control,
// the limits included, the 16-bit output is the one the library tangent gives.
TEST_F(Rauschreduktion, DynamicLowPassDesignsGiveWhatTheLibraryTangentGives)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> steuerung(0.0, 1.0);
    std::uniform_int_distribution<std::int32_t> probe(-30000, 30000);
    Tgedaechtnis m{};
    long anders = 0;
    for (int b = 0; b < 200; ++b) {
        for (int n = 0; n < blocklen; ++n) {
            // Stretches at either limit, as a settled control rests there, and moving ones.
            const int art = (n / 64 + b) % 4;
            rausch.grenzfaktor[n] = art == 0 ? 1.0 : (art == 1 ? 0.05 : steuerung(gen));
            blocks.workblock[n] = probe(gen) / (art == 3 ? 100 : 1);
        }
        std::int32_t erwartet[blocklen];
        for (int n = 0; n < blocklen; ++n) {
            const Tschritt a = schritt(tiefpassnenner(dyngrenzfrq(rausch.grenzfaktor[n])));
            erwartet[n] = rnd(sektion<Zaehler::tiefpass>(a, m, blocks.workblock[n]));
        }
        dyntiefpass(blocks.workblock);
        for (int n = 0; n < blocklen; ++n) anders += blocks.workblock[n] != erwartet[n];
        EXPECT_NEAR(rausch.dyntp.y1, m.y1, 1e-9 * (1.0 + std::abs(m.y1)));
    }
    EXPECT_EQ(anders, 0);
}

TEST_F(Rauschreduktion, ExpanderGainIsTheBlocksOwnProduct)
{
    std::mt19937 gen(3);
    std::uniform_int_distribution<std::int32_t> verteilung(-30000, 30000);
    for (int n = 0; n < blocklen; ++n) {
        blocks.workblock[n] = verteilung(gen);
        rausch.dynfaktor[n] = (n % 101) / 100.0;
    }
    std::int32_t vorher[blocklen];
    std::copy(blocks.workblock, blocks.workblock + blocklen, vorher);
    dynverstaerkung(blocks.workblock);
    for (int n = 0; n < blocklen; ++n) ASSERT_EQ(blocks.workblock[n], rnd(vorher[n] * ((n % 101) / 100.0))) << n;
    // Halves go to the even neighbour.
    blocks.workblock[0] = 5;
    rausch.dynfaktor[0] = 0.5;
    dynverstaerkung(blocks.workblock);
    EXPECT_EQ(blocks.workblock[0], 2);
}

// Without "automatisch": a loud passage with treble opens everything; a quiet passage
// without treble is expanded by |x|/thr and low-passed at about 50 Hz per dB of offset.
TEST_F(Rauschreduktion, LoudThenQuietPassage)
{
    settings.dynverstaktiv = true;
    settings.rauschpegel = -30;
    const double thr = 32767.0 * std::pow(10.0, -30.0 / 20.0);

    auto laut = [](long i) { return sinus(1000.0, 3000.0)(i) + sinus(5000.0, 1000.0)(i); };
    laufen(6, laut);
    for (int n = 0; n < blocklen; ++n) {
        ASSERT_EQ(rausch.dynfaktor[n], 1.0) << n;
        ASSERT_EQ(rausch.grenzfaktor[n], 1.0) << n;
    }
    double a[3];
    kehrtangensnenner(5000.0, a);
    EXPECT_NEAR(amplitude(workkopie(), 1000.0), 3000.0 * betragsgang(tiefpasszaehler, a, 1000.0), 10.0);
    EXPECT_NEAR(amplitude(workkopie(), 5000.0), 1000.0 * betragsgang(tiefpasszaehler, a, 5000.0), 10.0);

    // Quiet and free of treble (a DC level, so nothing reaches the detector).
    const double leise = 200.0;
    laufen(6, konstant(200));
    EXPECT_EQ(*std::max_element(rausch.hfbetrag, rausch.hfbetrag + blocklen), 0);
    const double gewinn = glattgewinn() * leise / thr;
    const double grenzfrq = glattgewinn() * 50.0 * (-settings.rauschpegel - 0.1); // as with silence
    const std::int32_t* aus = workkopie();
    for (int n = 0; n < blocklen; ++n) {
        // Like the treble peak, the level peak alternates between v2 and 0.999 v2.
        ASSERT_NEAR(rausch.dynfaktor[n], gewinn * 0.9995, 1e-5 * gewinn) << n;
        ASSERT_NEAR(dyngrenzfrq(rausch.grenzfaktor[n]), grenzfrq, 0.2) << n;
        ASSERT_EQ(aus[n], rnd(200 * rausch.dynfaktor[n])) << n;
    }
    EXPECT_NEAR(grenzfrq, 1509.0, 1.0);

    // A quiet sine: the expander follows its peaks.
    laufen(6, sinus(200.0, leise));
    for (int n = 0; n < blocklen; ++n) ASSERT_NEAR(rausch.dynfaktor[n], gewinn, 0.03 * gewinn) << n;
    EXPECT_NEAR(amplitude(workkopie(), 200.0), leise * gewinn, 0.03 * leise * gewinn);

    // Silence: the expander holds at 1 % (times the smoothing's gain).
    laufen(6, konstant(0));
    EXPECT_NEAR(rausch.dynfaktor[blocklen - 1], 0.01 * glattgewinn(), 1e-9);
}

TEST_F(Rauschreduktion, TrebleControlFloorsAtTheSliderOffset)
{
    // No treble at all: d is the negated slider value, the cut-off 50 Hz per unit of it. A d
    // equal to the peak does not beat it, so the peak alternates between d and d - 0.2.
    for (std::int32_t pegel : {-50, -30, -20, -10}) {
        SetUp();
        settings.rauschpegel = pegel;
        laufen(3, konstant(0));
        const double erwartet = std::max(500.0, 50.0 * glattgewinn() * (-pegel - 0.1));
        EXPECT_NEAR(dyngrenzfrq(rausch.grenzfaktor[blocklen - 1]), erwartet, 0.2) << pegel;
    }
}

// "automatisch": the level control measures against rauschref and ignores the slider; the
// treble control still subtracts the slider value.
TEST_F(Rauschreduktion, AutomaticModeIgnoresTheSliderInTheLevelControlOnly)
{
    struct Lauf {
        double dynfaktor[blocklen];
        double grenzfaktor[blocklen];
    };
    auto durchlauf = [&](bool automatisch, std::int32_t pegel, Lauf& ergebnis) {
        SetUp();
        settings.dynvauto = automatisch;
        settings.dynverstaktiv = true;
        settings.rauschpegel = pegel;
        std::mt19937 gen(11);
        std::uniform_int_distribution<std::int32_t> verteilung(-300, 300);
        laufen(10, [&](long) { return verteilung(gen); });
        std::copy(rausch.dynfaktor, rausch.dynfaktor + blocklen, ergebnis.dynfaktor);
        std::copy(rausch.grenzfaktor, rausch.grenzfaktor + blocklen, ergebnis.grenzfaktor);
    };
    static Lauf a50, a20, m50, m20;
    durchlauf(true, -50, a50);
    durchlauf(true, -20, a20);
    durchlauf(false, -50, m50);
    durchlauf(false, -20, m20);
    int gleich = 0, verschieden = 0;
    for (int n = 0; n < blocklen; ++n) {
        ASSERT_EQ(a50.dynfaktor[n], a20.dynfaktor[n]) << n;
        gleich += a50.grenzfaktor[n] == a20.grenzfaktor[n];
        verschieden += m50.dynfaktor[n] != m20.dynfaktor[n];
    }
    EXPECT_EQ(gleich, 0);
    EXPECT_EQ(verschieden, blocklen);
    // The treble control moves by the slider difference (times the smoothing's gain).
    EXPECT_NEAR(a50.grenzfaktor[blocklen - 1] - a20.grenzfaktor[blocklen - 1], 0.3 * glattgewinn(), 0.01);
}

// The treble control settles most samples with an estimate of the logarithm: the estimate
// stays within its bound, and the control equals the one computed with std::log10 throughout.
TEST(Log10schaetzung, StaysWithinItsBound)
{
    double groesster = 0.0;
    for (double v = 1.0; v < 1e12; v *= 1.0000317) groesster = std::max(groesster, std::abs(log10schaetzung(v) - std::log10(v)));
    for (int v = 1; v < 100000; ++v) groesster = std::max(groesster, std::abs(log10schaetzung(v) - std::log10(v)));
    EXPECT_LT(groesster, 1e-6);
    EXPECT_EQ(log10schaetzung(1.0), 0.0);
    EXPECT_TRUE(std::isfinite(log10schaetzung(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isfinite(log10schaetzung(std::numeric_limits<double>::quiet_NaN())));
}

TEST_F(Rauschreduktion, TrebleControlEqualsTheOneWithTheExactLogarithm)
{
    for (bool automatisch : {false, true}) {
        SetUp();
        settings.dynvauto = automatisch;
        settings.rauschpegel = -40;
        std::mt19937 gen(3);
        std::normal_distribution<double> rauschen(0.0, 2000.0);
        double p1 = 0.0, s1 = 0.0;
        for (int b = 0; b < 12; ++b) {
            // Loud, quiet and silent blocks, so the peak both climbs and decays.
            const double pegel = b % 3 == 0 ? 1.0 : (b % 3 == 1 ? 0.02 : 0.0);
            laufen(1, [&](long) { return static_cast<std::int32_t>(std::lround(pegel * rauschen(gen))); });
            for (int n = 0; n < blocklen; ++n) {
                double v = automatisch ? rausch.hfbetrag[n] / rausch.rauschref[n] * 0.1 : rausch.hfbetrag[n];
                if (v < 1.0) v = 1.0;
                const double d = 50.0 * std::log10(v) + 40.0;
                p1 = d > p1 ? d : p1 - 0.2;
                if (p1 < 0.0) p1 = 0.0;
                s1 = 200.0 / samplerate * p1 + std::exp(-200.0 / samplerate) * s1;
                ASSERT_EQ(rausch.grenzfaktor[n], s1 > 100.0 ? 1.0 : s1 * 0.01) << automatisch << " block " << b << " " << n;
            }
        }
    }
}

} // namespace
