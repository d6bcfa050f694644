// The speech measure and the material: known answers, and the properties the stage tests rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>

#include "sprachmass.h"
#include "sprachmaterial.h"

#include "kern/settings.h"
#include "lauf/signalweg.h"

namespace {

// Samples are taken at the 11025 Hz rate used throughout; a phase of pi/2 turns the sine into a
// cosine.
std::vector<double> sinus(double f, double amp, std::size_t n, double phase = 0)
{
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = amp * std::sin(2 * std::numbers::pi * f * i / 11025.0 + phase);
    return x;
}

// Power between f1 and f2 Hz of the first 2048 samples, Hann-windowed, by a direct DFT.
double bandleistung(const std::vector<double>& x, double f1, double f2)
{
    const std::size_t n = 2048;
    double p = 0;
    // Bins run from the truncated bin of f1 up to, but not including, the truncated bin of f2. For
    // 400..2600 Hz with n = 2048 that gives bins 74..481, about 5.4 Hz each. x needs at least 2048
    // samples.
    for (std::size_t k = std::size_t(f1 * n / 11025); k < std::size_t(f2 * n / 11025); ++k) {
        std::complex<double> s = 0;
        for (std::size_t i = 0; i < n; ++i)
            s += x[i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n)) * std::polar(1.0, -2 * std::numbers::pi * k * i / n);
        // The power is not normalised, so only ratios between bands of the same input mean
        // anything.
        p += std::norm(s);
    }
    return p;
}

} // namespace

TEST(Sprachmass, IdenticalSpeechScoresTheTopEvenDelayedAndScaled)
{
    const std::vector<double> x = sprache("fuchs_en");
    ASSERT_FALSE(x.empty());
    // y is x delayed by 37 samples and halved. The measure should find that lag and a gain of 2
    // that undoes the halving, and every band should sit at the 35 dB ceiling that bandmass also
    // clamps to.
    std::vector<double> y(x.size() + 37, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) y[i + 37] = 0.5 * x[i];
    const Tsprachmass m = sprachmass(x, y);
    EXPECT_EQ(m.versatz, 37);
    EXPECT_NEAR(m.gain, 2.0, 1e-9);
    EXPECT_NEAR(m.db, 35.0, 1e-9);
    // More than 100 counted frames, so the top score does not come from a handful of frames.
    EXPECT_GT(m.rahmen, 100);
}

TEST(Sprachmass, TwoTonesWithOneHalvedMatchTheFormula)
{
    // Clean: 1000 Hz and 2520 Hz (band centres), equal. Processed: the upper tone halved. The gain fits the band
    // magnitudes (c, c) to (c, c/2): g = 1.5 / 1.25 = 1.2, leaving errors 0.2 c and 0.4 c, so
    // the two bands score 20 log10(5) and 20 log10(2.5) with equal weights.
    const std::vector<double> a = sinus(1000, 5000, 22050), b = sinus(2520, 5000, 22050);
    std::vector<double> x(a.size()), y(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        x[i] = a[i] + b[i];
        y[i] = a[i] + 0.5 * b[i];
    }
    // With the lag given as 0, no lag search takes place.
    const Tsprachmass m = sprachmassbei(x, y, 0);
    EXPECT_NEAR(m.gain, 1.2, 0.02);
    // This is (13.98 + 7.96) / 2, about 10.97 dB.
    EXPECT_NEAR(m.db, (20 * std::log10(5.0) + 20 * std::log10(2.5)) / 2, 0.5);
}

TEST(Sprachmass, APhaseShiftCostsNothing)
{
    // x plus its own quadrature copy: every band magnitude grows by sqrt(1 + a^2), which the
    // gain takes back whole.
    for (double a : {0.5, 1.0}) {
        const std::vector<double> x = sinus(1000, 8000, 22050);
        std::vector<double> y = sinus(1000, 8000 * a, 22050, std::numbers::pi / 2);
        for (std::size_t i = 0; i < y.size(); ++i) y[i] += x[i];
        const Tsprachmass m = sprachmassbei(x, y, 0);
        // For a = 1 the magnitudes grow by sqrt(2), so the gain is about 0.707.
        EXPECT_NEAR(m.gain, 1 / std::sqrt(1 + a * a), 1e-3) << a;
        // After the gain the magnitudes match, so the score stays near the 35 dB ceiling.
        EXPECT_GT(m.db, 34.0) << a;
    }
}

TEST(Sprachmass, NoiseLowersItStepByStepAndPausesDoNotCount)
{
    const std::vector<double> x = sprache("wetter_de");
    // Starting at 100 lets the first SNR pass. Each further step down must then cost more than 2
    // dB.
    double vorher = 100;
    for (double snr : {30.0, 12.0, 6.0, 0.0}) {
        const double db = sprachmass(x, mischen(x, Rauschart::weiss, snr, 7)).db;
        EXPECT_LT(db, vorher - 2) << snr;
        vorher = db;
    }
    // Noise only inside the leading second of silence enters no counted frame.
    std::vector<double> y = x;
    const std::vector<double> r = rauschen(Rauschart::weiss, 5000, 3);
    // 5000 samples of noise at amplitude 3000 go into samples 2000..6999, inside the leading
    // silence that the material test checks is below -90 dB.
    for (std::size_t i = 0; i < r.size(); ++i) y[2000 + i] += 3000 * r[i];
    const Tsprachmass m = sprachmassbei(x, y, 0);
    // Frames below the energy threshold are skipped, so the noisy silence adds no frames.
    EXPECT_EQ(m.rahmen, sprachmassbei(x, x, 0).rahmen);
    EXPECT_NEAR(m.db, 35.0, 1e-9);
}

TEST(Sprachmass, PauseLevelIsTheNoiseLevelWhereTheSpeechIsSilent)
{
    const std::vector<double> x = sprache("funk_engb");
    const std::vector<double> y = mischen(x, Rauschart::weiss, 6, 11);
    std::vector<double> rauschteil(x.size());
    // Because the noise is mixed in additively, y - x is exactly the noise.
    for (std::size_t i = 0; i < x.size(); ++i) rauschteil[i] = y[i] - x[i];
    const double rauschpegel = pegeldb(rauschteil);
    EXPECT_NEAR(pausenpegel(x, y), rauschpegel, 0.5);
    EXPECT_NEAR(pausenpegel(x, y, 0, 5000), rauschpegel, 0.5);
    // Shifted by its lag, a delayed copy gives the same.
    std::vector<double> z(y.size() + 100, 0.0);
    for (std::size_t i = 0; i < y.size(); ++i) z[i + 100] = y[i];
    EXPECT_NEAR(pausenpegel(x, z, 100), pausenpegel(x, y), 1e-9);
    // Levels are relative to full scale 32767, so a constant 32767 reads 0 dB.
    EXPECT_NEAR(pegeldb(std::vector<double>(100, 32767.0)), 0.0, 1e-9);
}

TEST(Sprachmaterial, CleanFilesAreBandLimitedSpeechAfterASecondOfSilence)
{
    const std::vector<std::string> namen = sprachdateien();
    ASSERT_GE(namen.size(), 5u);
    for (const std::string& name : namen) {
        const std::vector<double> x = sprache(name);
        ASSERT_GT(x.size(), 7u * 11025) << name;
        // The first 10000 samples lie in the leading second of silence.
        EXPECT_LT(pegeldb(x, 0, 10000), -90) << name;
        // A window at 13000 starts past that second, inside the speech.
        const std::vector<double> teil(x.begin() + 13000, x.begin() + 13000 + 2048);
        const double innen = bandleistung(teil, 400, 2600);
        // The energy outside the band must be more than 40 dB below the energy inside it, with
        // margins on both sides of the 300..2700 Hz limit.
        EXPECT_LT(bandleistung(teil, 20, 200), innen * 1e-4) << name;
        EXPECT_LT(bandleistung(teil, 3000, 5500), innen * 1e-4) << name;
    }
    // A missing file gives an empty vector.
    EXPECT_TRUE(sprache("gibt_es_nicht").empty());
}

TEST(Sprachmaterial, NoiseIsReproducibleUnitAndOfItsColour)
{
    for (Rauschart art : {Rauschart::weiss, Rauschart::rosa}) {
        const std::vector<double> a = rauschen(art, 30000, 5), b = rauschen(art, 30000, 5), c = rauschen(art, 30000, 6);
        EXPECT_EQ(a, b);
        EXPECT_NE(a, c);
        // This means unit RMS, because pegeldb is relative to 32767.
        EXPECT_NEAR(pegeldb(a) + 20 * std::log10(32767.0), 0.0, 1e-9);
    }
    // Per octave: white noise doubles its power, pink keeps it (averaged over 16 pieces).
    for (auto [art, erwartet] : {std::pair{Rauschart::weiss, 9.03}, std::pair{Rauschart::rosa, 0.0}}) {
        const std::vector<double> r = rauschen(art, 16 * 2048, 9);
        double hoch = 0, tief = 0;
        for (std::size_t s = 0; s < r.size(); s += 2048) {
            const std::vector<double> teil(r.begin() + long(s), r.begin() + long(s) + 2048);
            hoch += bandleistung(teil, 1600, 3200);
            tief += bandleistung(teil, 200, 400);
        }
        // 1600..3200 Hz lies three octaves above 200..400 Hz. For white noise that is 2^3 = 8
        // times the power, 9.03 dB; pink noise keeps 0 dB.
        EXPECT_NEAR(10 * std::log10(hoch / tief), erwartet, 0.7);
    }
}

TEST(Sprachmaterial, MixesAtTheAskedSnrAndCoversEveryCase)
{
    const std::vector<double> x = sprache("meer_en");
    const std::vector<double> y = mischen(x, Rauschart::rosa, 6, 2);
    std::vector<double> r(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) r[i] = y[i] - x[i];
    EXPECT_NEAR(pegeldb(x) - pegeldb(r), 6.0, 1e-6);

    const std::vector<Tmaterial> satz = materialsatz();
    // The set holds six mixtures per speech file, and each must meet its own SNR.
    EXPECT_EQ(satz.size(), sprachdateien().size() * 6);
    for (const Tmaterial& m : satz) {
        ASSERT_EQ(m.sauber.size(), m.verrauscht.size()) << m.name;
        std::vector<double> rest(m.sauber.size());
        for (std::size_t i = 0; i < rest.size(); ++i) rest[i] = m.verrauscht[i] - m.sauber[i];
        EXPECT_NEAR(pegeldb(m.sauber) - pegeldb(rest), m.snrdb, 1e-6) << m.name;
    }
}

TEST(Sprachmaterial, TheCycleKeepsLengthAndTimeAndWritesFiles)
{
    settings = {};
    signalwegneu();
    const std::vector<double> x = sprache("kurzwelle_en");
    const std::vector<double> y = durchdenzyklus(x);
    ASSERT_EQ(y.size(), x.size());
    const Tsprachmass m = sprachmass(x, y);
    // The cycle with default settings adds no lag, and at more than 30 dB it keeps the speech
    // nearly intact.
    EXPECT_EQ(m.versatz, 0);
    EXPECT_GT(m.db, 30.0);

    const std::string pfad = ::testing::TempDir() + "sprachmaterial_test.wav";
    ASSERT_TRUE(wavschreiben(pfad, x));
    // The file is a 44-byte header plus 2 bytes per sample.
    EXPECT_EQ(std::filesystem::file_size(pfad), 44 + 2 * x.size()); // plain 16-bit PCM
    // An unwritable path makes wavschreiben return false.
    EXPECT_FALSE(wavschreiben("/nonexistent-dir/x.wav", x));
}
