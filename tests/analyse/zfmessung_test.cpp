/*
 * Tests the measurement of a receiver's IF passband. Each tick, zfmessen adds a hundredth of each
 * channel-0 magnitude into settings.zfkurve; zfglaetten smooths that curve with a five-point
 * least-squares cubic. zfgrenzen then finds the peak and the two cut-offs and writes the cut-offs,
 * the norm and a 0..65535 integer curve into slot settings.modindex of settings.aktempfaenger.
 * messlauf drives the three in that order, starting from a flat curve of 1.0, while kubischfit
 * recomputes the smoothing independently.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <cstring>
#include <random>

#include "fftfixture.h"
#include "stufen/kette.h"

namespace {

class Zf : public Analyse {
protected:
    static void flach(double v) { std::fill(std::begin(settings.zfkurve), std::end(settings.zfkurve), v); }
    static const Tempfaenger& e() { return settings.aktempfaenger; }
    static int slot() { return settings.modindex; }

    // One measuring run as the display timer drives it: reset, 100 ticks, smoothing, limits.
    template <class Blockquelle>
    static void messlauf(Blockquelle quelle)
    {
        // Starting each run at 1.0 is what leaves silence with an exactly flat curve of 1.0.
        flach(1.0);
        for (int takt = 0; takt < 100; ++takt) {
            const Block b = quelle(takt);
            // The output copy is silent, so only the input copy is measured.
            schreiben(b, konstant(0));
            fftupdate();
            zfmessen();
        }
        zfglaetten();
        zfgrenzen();
    }
};

// Least-squares cubic through five points x = 0..4, evaluated at x = at: solved from the
// normal equations, independent of any table of coefficients.
long double kubischfit(const long double y[5], int at)
{
    // An augmented 4×5 normal-equation matrix: the left part sums p·pᵀ over the basis 1, x, x²,
    // x³, and the last column sums p·y.
    long double m[4][5] = {};
    for (int x = 0; x < 5; ++x) {
        long double p[4] = {1, static_cast<long double>(x), static_cast<long double>(x * x),
                            static_cast<long double>(x * x * x)};
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) m[r][c] += p[r] * p[c];
            m[r][4] += p[r] * y[x];
        }
    }
    // Gaussian elimination without row swaps; for five distinct x the normal matrix is positive
    // definite, so every pivot is nonzero.
    for (int c = 0; c < 4; ++c) {
        for (int r = c + 1; r < 4; ++r) {
            const long double f = m[r][c] / m[c][c];
            for (int k = c; k < 5; ++k) m[r][k] -= f * m[c][k];
        }
    }
    long double koef[4];
    for (int r = 3; r >= 0; --r) {
        long double s = m[r][4];
        for (int c = r + 1; c < 4; ++c) s -= m[r][c] * koef[c];
        koef[r] = s / m[r][r];
    }
    return koef[0] + koef[1] * at + koef[2] * at * at + koef[3] * at * at * at;
}

} // namespace

TEST_F(Zf, AccumulatesAHundredthOfTheInputMagnitudeOnly)
{
    flach(1.0);
    for (int k = 0; k < blocklen; ++k) {
        analyse.fftre[0][k] = 3.0 * k;
        analyse.fftim[0][k] = -4.0 * k;
        analyse.fftre[1][k] = 1e6; // the output must not count
    }
    zfmessen();
    zfmessen();
    // Each bin has magnitude hypot(3k, −4k) = 5k, and each of the two calls adds 0.01·5k, so bin
    // 10 goes from 1 to 2.
    for (int k = 0; k < zfbins; ++k) ASSERT_NEAR(settings.zfkurve[k], 1.0 + 2 * 0.01 * 5.0 * k, 1e-12) << k;
}

TEST_F(Zf, SilenceGivesAFlatCurveAndTheWholeBand)
{
    settings.modindex = 2;
    messlauf([](int) { return konstant(0); });
    for (int k = 0; k < zfbins; ++k) ASSERT_EQ(settings.zfkurve[k], 1.0) << k;
    // With a flat curve no bin falls below half the peak, so the cut-offs span 0..511, and a norm
    // of 32000/1 scales every curve value to 32000.
    EXPECT_EQ(e().obergrenze[2], 511);
    EXPECT_EQ(e().untergrenze[2], 0);
    EXPECT_EQ(e().norm[2], 32000.0);
    for (int k = 0; k < zfbins; ++k) ASSERT_EQ(e().kurve[2][k], 32000) << k;
}

TEST_F(Zf, BandLimitedNoiseGivesItsEdges)
{
    // Gaussian noise made of components on bins lo..hi only, new random values every tick.
    struct Fall {
        int lo, hi;
    };
    for (const Fall f : {Fall{28, 250}, Fall{30, 465}, Fall{100, 140}}) {
        SCOPED_TRACE(::testing::Message() << f.lo << ".." << f.hi);
        std::mt19937 gen(static_cast<unsigned>(f.lo * 1000 + f.hi));
        std::normal_distribution<double> g(0.0, 300.0);
        std::array<double, blocklen> cosinus;
        for (int r = 0; r < blocklen; ++r)
            cosinus[static_cast<std::size_t>(r)] = std::cos(2.0 * std::numbers::pi * r / blocklen);
        // Each tick draws new coefficients, so the hundred ticks average the noise into a smooth
        // band shape.
        messlauf([&](int) {
            std::vector<double> x(blocklen, 0.0);
            for (int k = f.lo; k <= f.hi; ++k) {
                const double a = g(gen), b = g(gen);
                for (int n = 0; n < blocklen; ++n) {
                    const auto r = static_cast<std::size_t>((k * n) % blocklen);
                    // A quarter-turn offset turns the cosine table into −sin, so each bin adds
                    // a·cos + b·sin with Gaussian a and b.
                    const auto s = static_cast<std::size_t>((k * n + blocklen / 4) % blocklen);
                    x[static_cast<std::size_t>(n)] += a * cosinus[r] - b * cosinus[s];
                }
            }
            Block blk(blocklen);
            for (int n = 0; n < blocklen; ++n) blk[static_cast<std::size_t>(n)] = rnd(x[static_cast<std::size_t>(n)]);
            return blk;
        });
        // The cut-offs are the first bins outside the band.
        EXPECT_NEAR(e().untergrenze[0], f.lo - 1, 1);
        EXPECT_NEAR(e().obergrenze[0], f.hi + 1, 1);
        EXPECT_GT(e().norm[0], 0.0);
    }
}

TEST_F(Zf, SmoothingIsTheLeastSquaresCubicThroughFivePoints)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> v(0.0, 1000.0);
    double t[zfbins];
    for (int k = 0; k < zfbins; ++k) settings.zfkurve[k] = t[k] = v(gen);
    zfglaetten();
    for (int p = 0; p < zfbins; ++p) {
        // Interior points sit in the middle of their window; the two at each end use the
        // outermost five points.
        const int start = std::clamp(p - 2, 0, zfbins - 5);
        long double y[5];
        for (int i = 0; i < 5; ++i) y[i] = t[start + i];
        ASSERT_NEAR(settings.zfkurve[p], static_cast<double>(kubischfit(y, p - start)), 1e-9) << p;
    }
}

TEST_F(Zf, SmoothingKeepsConstantsAndCubicsAndDipsBesideASpike)
{
    flach(3.5);
    zfglaetten();
    for (int k = 0; k < zfbins; ++k) ASSERT_EQ(settings.zfkurve[k], 3.5) << k;

    auto kubik = [](int k) { return 2.0 + 0.3 * k - 1e-3 * k * k + 2e-6 * k * k * k; };
    for (int k = 0; k < zfbins; ++k) settings.zfkurve[k] = kubik(k);
    zfglaetten();
    // A cubic fits its own five points exactly, so the smoothing returns it unchanged up to
    // rounding.
    for (int k = 0; k < zfbins; ++k) ASSERT_NEAR(settings.zfkurve[k], kubik(k), 1e-9 * std::abs(kubik(k))) << k;

    // A carrier 20 times its neighbours: the fit swings below zero two bins beside it.
    flach(1.0);
    settings.zfkurve[200] = 20.0;
    zfglaetten();
    // Bin 198's window is 196..200, with the spike at its end. The centred five-point cubic
    // weights that end point by −3/35, giving 1 + 19·(−3/35) ≈ −0.63.
    EXPECT_NEAR(settings.zfkurve[198], 1.0 - 3.0 * 19.0 / 35.0, 1e-12);
    EXPECT_LT(settings.zfkurve[202], 0.0);
}

TEST_F(Zf, PeakAndCutOffsFollowTheirRules)
{
    struct Fall {
        const char* name;
        void (*kurve)(double*);
        int ober, unter;
        double max;
    };
    // In every case the cut-offs are the first bins strictly below half the peak on each side, or
    // the band ends 0 and 511 when none is found; the norm is 32000 divided by the peak.
    const Fall faelle[] = {
        {"lower of two equal peaks",
         [](double* z) {
             std::fill(z, z + zfbins, 1.0);
             z[100] = z[200] = 10.0;
         },
         101, 99, 10.0},
        {"exactly half does not end the search",
         [](double* z) {
             std::fill(z, z + zfbins, 1.0);
             for (int k = 150; k <= 250; ++k) z[k] = 5.0;
             z[200] = 10.0;
             z[251] = 4.999;
             z[149] = 4.999;
         },
         251, 149, 10.0},
        {"peak at bin 511",
         [](double* z) {
             // A rising curve: the peak is 512 at bin 511, and going down, the first bin below 256
             // is 254.
             for (int k = 0; k < zfbins; ++k) z[k] = 1.0 + k;
         },
         511, 254, 512.0},
        {"nothing below half: whole band",
         [](double* z) {
             std::fill(z, z + zfbins, 6.0);
             z[300] = 8.0;
         },
         511, 0, 8.0},
        {"content below 108 Hz is ignored",
         [](double* z) {
             // Bins 0 and 9 are larger than the band's 10 but lie below the peak search's first
             // bin; the lower cut-off search stops at 19 before reaching them.
             std::fill(z, z + zfbins, 0.2);
             z[0] = 500.0;
             z[9] = 40.0;
             for (int k = 20; k <= 40; ++k) z[k] = 10.0;
         },
         41, 19, 10.0},
        {"peak at the first counted bin",
         [](double* z) {
             // The peak search starts at bin 10, yet the lower cut-off search continues below it:
             // 1.6 at bin 9 is not under 1.5, but 1.4 at bin 8 is.
             std::fill(z, z + zfbins, 1.0);
             z[10] = 3.0;
             z[9] = 1.6;
             z[8] = 1.4;
         },
         11, 8, 3.0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Fresh settings and defaults for each case, so no earlier slot content is left.
        settings = {};
        kettegrundeinstellung();
        settings.modindex = 4;
        f.kurve(settings.zfkurve);
        zfgrenzen();
        EXPECT_EQ(e().obergrenze[4], f.ober);
        EXPECT_EQ(e().untergrenze[4], f.unter);
        EXPECT_DOUBLE_EQ(e().norm[4], 32000.0 / f.max);
    }
}

TEST_F(Zf, CurveIsScaledToThePeakRoundedAndClampedIntoItsField)
{
    struct Wert {
        int bin;
        double z;
        int kurve;
    };
    // Peak 32000 at bin 100, so kurve = z; halves go to the even neighbour.
    const Wert werte[] = {
        {0, 100000.0, 65535}, {1, 65535.4, 65535}, {2, 65536.0, 65535}, {3, -50.0, 0},
        {4, 3e12, 65535},     {5, 65534.6, 65535}, {6, -1e12, 0},       {300, 100.5, 100},
        {301, 101.5, 102},    {302, -0.4, 0},      {303, 0.5, 0},       {304, 1.5, 2},
        {305, 15999.5, 16000},
    };
    // Bins 0..6 hold values above 32000 but lie below the peak search's first bin, so the peak
    // stays 32000 and the norm is 1. Each kurve entry is then z rounded half to even and clamped
    // to 0..65535: for example, 101.5 becomes 102 and 3e12 becomes 65535.
    std::fill(std::begin(settings.zfkurve), std::end(settings.zfkurve), 16000.0);
    settings.zfkurve[100] = 32000.0;
    for (const Wert& w : werte) settings.zfkurve[w.bin] = w.z;
    double vorher[zfbins];
    std::copy(std::begin(settings.zfkurve), std::end(settings.zfkurve), vorher);

    zfgrenzen();
    EXPECT_EQ(e().norm[0], 1.0);
    for (const Wert& w : werte) EXPECT_EQ(e().kurve[0][w.bin], w.kurve) << w.bin;
    EXPECT_EQ(e().kurve[0][100], 32000);
    EXPECT_EQ(e().kurve[0][200], 16000);
    // zfgrenzen leaves the smoothed curve itself as it was.
    for (int k = 0; k < zfbins; ++k) ASSERT_EQ(settings.zfkurve[k], vorher[k]) << k;
}

TEST_F(Zf, WritesOnlyTheSelectedSlot)
{
    for (int s = 0; s < modslots; ++s) {
        settings.aktempfaenger.norm[s] = 7.0;
        settings.aktempfaenger.obergrenze[s] = 77;
        settings.aktempfaenger.untergrenze[s] = 7;
        settings.aktempfaenger.kurve[s][20] = 7;
    }
    settings.aktempfaenger.name.assign("Empfänger");
    const Tempfaenger vorher = settings.aktempfaenger;
    settings.modindex = 5;
    // A flat 2.0 gives a norm of 32000/2 = 16000 and a curve of 2·16000 = 32000, with no cut-off
    // inside the band.
    std::fill(std::begin(settings.zfkurve), std::end(settings.zfkurve), 2.0);
    zfgrenzen();
    for (int s = 0; s < modslots; ++s) {
        SCOPED_TRACE(s);
        if (s == 5) {
            EXPECT_EQ(e().norm[s], 16000.0);
            EXPECT_EQ(e().obergrenze[s], 511);
            EXPECT_EQ(e().kurve[s][20], 32000);
        } else {
            EXPECT_EQ(e().norm[s], 7.0);
            EXPECT_EQ(e().obergrenze[s], 77);
            EXPECT_EQ(e().untergrenze[s], 7);
            EXPECT_EQ(e().kurve[s][20], 7);
        }
    }
    EXPECT_EQ(e().name.utf8(), vorher.name.utf8());
}

TEST_F(Zf, SlotOutsideTheProfileStoresNothing)
{
    std::fill(std::begin(settings.zfkurve), std::end(settings.zfkurve), 2.0);
    const Tempfaenger vorher = settings.aktempfaenger;
    for (const int s : {-1, 6, 1000}) {
        settings.modindex = s;
        zfgrenzen();
        // A byte-wise comparison of the whole profile shows that a slot index of −1, or one past
        // the last slot, changes nothing.
        EXPECT_EQ(std::memcmp(&settings.aktempfaenger, &vorher, sizeof vorher), 0) << s;
    }
}
