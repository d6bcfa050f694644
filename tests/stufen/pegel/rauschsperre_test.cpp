#include "pegelfixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kern/anzeigewerte.h"
#include "kern/rnd.h"
#include "lauf/cycle.h"

namespace {

using Rauschsperre = Pegel;

struct Schwelle {
    std::int32_t sperrpegel;
    std::int32_t wert; // a steady sample value
    bool offen;
};

// 32767 x 10^(L/20): 103.6 at -50 dB, 1036.2 at -30 dB, 10361.8 at -10 dB.
TEST_F(Rauschsperre, OpensAboveItsLevelOnly)
{
    const Schwelle faelle[] = {
        {-50, 103, false},   {-50, 104, true},   {-30, 1036, false}, {-30, 1037, true},
        {-10, 10361, false}, {-10, 10362, true}, {-50, -30000, false}, {-50, 0, false},
    };
    for (const auto& c : faelle) {
        SetUp();
        settings.sperrpegel = c.sperrpegel;
        laufen(3, konstant(c.wert));
        const double erwartet = c.offen ? glattgewinn() : 0.0;
        EXPECT_NEAR(rausch.sperrfaktor[blocklen - 1], erwartet, 1e-9) << c.sperrpegel << " dB, " << c.wert;
        // Open, the output is not attenuated: it is the block times about 1.009.
        EXPECT_EQ(blocks.workblock[blocklen - 1], rnd(c.wert * erwartet)) << c.sperrpegel << " dB, " << c.wert;
    }
    EXPECT_NEAR(glattgewinn(), 1.009, 0.0005);
}

TEST_F(Rauschsperre, ANegativeOnlySignalNeverOpensIt)
{
    laufen(20, [](long i) { return sinus(700.0, 4000.0)(i) - 4001; });
    for (int n = 0; n < blocklen; ++n) ASSERT_EQ(blocks.workblock[n], 0) << n;
    EXPECT_EQ(rausch.s3, 0.0);
    // The same swing shifted up by 4002 reaches above 104 and opens it.
    laufen(2, [](long i) { return sinus(700.0, 4000.0)(i) + 1; });
    EXPECT_NEAR(rausch.sperrfaktor[blocklen - 1], glattgewinn(), 1e-6);
}

TEST_F(Rauschsperre, HoldsOpenForAbout063SecondsThenFallsByEEvery91ms)
{
    laufen(1, konstant(1000));
    const long letzter = t - 1; // the last loud sample
    std::vector<double> verlauf; // sperrfaktor from the first silent sample on
    for (int b = 0; b < 14; ++b) {
        laufen(1, konstant(0));
        verlauf.insert(verlauf.end(), rausch.sperrfaktor, rausch.sperrfaktor + blocklen);
    }
    auto nach = [&](long k) { return verlauf.at(static_cast<std::size_t>(k - 1)); }; // k samples after
    // Fully open while G1 = 0.9999^k stays above 0.5, that is up to k = 6931 (0.63 s).
    EXPECT_GT(std::pow(0.9999, 6931), 0.5);
    EXPECT_LT(std::pow(0.9999, 6932), 0.5);
    for (long k = 1; k <= 6931; ++k) ASSERT_NEAR(nach(k), glattgewinn(), 1e-7) << k;
    EXPECT_LT(nach(6931 + 2), glattgewinn() - 1e-5);
    EXPECT_LT(nach(6931 + 100), 0.97);
    // Then G2 falls by 0.999 per sample: e^-1 about every 1000 samples (90.7 ms).
    for (long k = 6931 + 500; k + 1000 <= 14 * blocklen; k += 1000)
        EXPECT_NEAR(nach(k + 1000) / nach(k), std::pow(0.999, 1000), 2e-3) << k;
    EXPECT_NEAR(std::pow(0.999, 1000), std::exp(-1.0), 1e-3);
    EXPECT_EQ(letzter, blocklen - 1);
}

// With the squelch closed the meters, rawkopie and workkopie still show the signal.
TEST_F(Rauschsperre, MetersAndCopiesSeeTheUnsquelchedBlock)
{
    settings.sperrpegel = -10;
    settings.levelmodus = spitze;
    blocks.ausgangsfaktor = 1.0;
    for (int b = 0; b < 30; ++b) {
        for (int n = 0; n < blocklen; ++n) ring.inbuffers[2][n] = static_cast<std::int16_t>(sinus(1000.0, 1000.0)(t + n));
        t += blocklen;
        ring.ringindex = 2;
        processblock();
    }
    std::int32_t roh[blocklen], work[blocklen];
    kopienlesen(roh, work);
    for (int n = 0; n < blocklen; ++n) {
        ASSERT_EQ(ring.outbuffers[2][n], 0) << n;
        ASSERT_EQ(roh[n], ring.inbuffers[2][n]) << n;
        ASSERT_EQ(work[n], ring.inbuffers[2][n]) << n;
    }
    EXPECT_GT(kopien.pegelein, 990.0);
    EXPECT_EQ(kopien.pegelaus, kopien.pegelein);
}

// A slider change takes effect with the next block, nothing reset.
TEST_F(Rauschsperre, NewLevelActsAtOnce)
{
    settings.sperrpegel = -10;
    laufen(3, konstant(2000));
    EXPECT_EQ(rausch.sperrfaktor[blocklen - 1], 0.0);
    settings.sperrpegel = -30;
    laufen(1, konstant(2000));
    EXPECT_GT(rausch.sperrfaktor[100], 0.8);
    EXPECT_NEAR(rausch.sperrfaktor[blocklen - 1], glattgewinn(), 1e-7);
}

} // namespace

// The display's mark follows the gain at each block's end: open on signal, closed once it has
// fallen below half after the hold.
TEST_F(Rauschsperre, ReportsClosedToTheDisplayOnceTheGainIsBelowHalf)
{
    laufen(2, konstant(1000));
    EXPECT_FALSE(anzeigewerte.sperrezu);
    bool warzu = false;
    for (int b = 0; b < 14; ++b) {
        laufen(1, konstant(0));
        const bool zu = rausch.sperrfaktor[blocklen - 1] < 0.5;
        EXPECT_EQ(bool(anzeigewerte.sperrezu), zu) << b;
        // Held open for 0.63 s, that is the first six blocks of silence.
        if (b < 6) {
            EXPECT_FALSE(zu) << b;
        }
        warzu = warzu || zu;
    }
    EXPECT_TRUE(warzu);
    laufen(1, konstant(1000));
    EXPECT_FALSE(anzeigewerte.sperrezu);
}
