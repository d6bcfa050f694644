#include "pegelfixture.h"

#include <cmath>

namespace {

using Pegelmessung = Pegel;

constexpr long blocksprosekunde = samplerate / blocklen + 1; // rounded up

struct Sinusfall {
    const char* name;
    std::int32_t modus;
    double f;
    long sekunden;
    double erwartet;
    double toleranz;
};

// A steady sine of amplitude 1000 through the chain with every stage off: both meters show it.
TEST_F(Pegelmessung, SteadySineInEveryMode)
{
    const Sinusfall faelle[] = {
        {"Spitze 1000 Hz", spitze, 1000.0, 5, 995.0, 5.0},
        {"Effektiv 1000 Hz", effektiv, 1000.0, 5, 1000.0 / std::sqrt(2.0), 5.0},
        {"Effektiv 300 Hz", effektiv, 300.0, 5, 1000.0 / std::sqrt(2.0), 8.0},
        // The ratios of the first seconds, while the floors climb from 1, take minutes to decay.
        {"Dynamik 1000 Hz", dynamik, 1000.0, 180, 1.15, 0.05},
        {"Dynamik 300 Hz", dynamik, 300.0, 180, 1.3, 0.07},
    };
    for (const auto& c : faelle) {
        SetUp();
        settings.levelmodus = c.modus;
        laufen(c.sekunden * blocksprosekunde, sinus(c.f, 1000.0));
        EXPECT_NEAR(kopien.pegelein, c.erwartet, c.toleranz) << c.name;
        EXPECT_EQ(kopien.pegelaus, kopien.pegelein) << c.name;
        if (c.modus == spitze) {
            EXPECT_LE(kopien.pegelein, 1000.0) << c.name;
        }
    }
}

TEST_F(Pegelmessung, DynamikStaysHighForTheFirstSecondsAndFallsSlowly)
{
    settings.levelmodus = dynamik;
    laufen(10 * blocksprosekunde, sinus(1000.0, 1000.0));
    const double nach10 = kopien.pegelein;
    EXPECT_GT(nach10, 100.0);
    laden(sinus(1000.0, 1000.0));
    pegelkette(blocks);
    // Nothing in a settled sine beats the meter, so it decays by 0.99999 per sample.
    EXPECT_NEAR(kopien.pegelein / nach10, std::pow(0.99999, blocklen), 1e-12);
}

TEST_F(Pegelmessung, SilenceAfterASignal)
{
    for (std::int32_t modus : {spitze, effektiv, dynamik}) {
        SetUp();
        settings.levelmodus = modus;
        laufen(3 * blocksprosekunde, sinus(1000.0, 1000.0));
        const double vorher = kopien.pegelein;
        // The Dynamik meter has to come down from the large ratios of the first seconds.
        laufen((modus == dynamik ? 90 : 10) * blocksprosekunde, konstant(0));
        if (modus == dynamik) {
            // The floor follows the falling envelope down: ratio 1, the meter settles on it
            // (a ratio equal to the meter does not beat it, so it dips by one decay step).
            EXPECT_GT(vorher, 2.0);
            EXPECT_NEAR(kopien.pegelein, 1.0, 1.1e-5);
            EXPECT_NEAR(kopien.pegelaus, 1.0, 1.1e-5);
        } else {
            EXPECT_GT(vorher, 700.0) << modus;
            EXPECT_LT(kopien.pegelein, 0.001 * vorher) << modus;
            EXPECT_GE(kopien.pegelein, 0.0) << modus;
        }
    }
}

TEST_F(Pegelmessung, DynamikOfSilenceFromTheStartIsOneNotNaN)
{
    settings.levelmodus = dynamik;
    laufen(3, konstant(0));
    EXPECT_NEAR(kopien.pegelein, 1.0, 1.1e-5);
    EXPECT_NEAR(kopien.pegelaus, 1.0, 1.1e-5);
    EXPECT_EQ(pegelmesser.envein, 0.0);
    EXPECT_EQ(pegelmesser.floorein, 0.0);
    EXPECT_EQ(dynamikverhaeltnis(0.0, 0.0), 1.0);
    EXPECT_EQ(dynamikverhaeltnis(3.0, 2.0), 1.5);
}

TEST_F(Pegelmessung, EnvelopeAndFloorTrackers)
{
    // One spike of 1000, then zeros: envelope decays by 0.979, the floor climbs from 1 by
    // 1.0021 until it meets the envelope and then follows it down.
    blocks.rawblock[0] = 1000;
    blocks.workblock[0] = -1000;
    pegelmessung(blocks.rawblock, blocks.workblock);
    EXPECT_EQ(pegelmesser.enveinblock[0], 1000.0);
    EXPECT_EQ(pegelmesser.envausblock[0], 1000.0);
    EXPECT_EQ(pegelmesser.flooreinblock[0], 1.0021);
    for (int n : {1, 10, 100}) EXPECT_NEAR(pegelmesser.enveinblock[n], 1000.0 * std::pow(0.979, n), 1e-9) << n;
    EXPECT_NEAR(pegelmesser.flooreinblock[100], std::pow(1.0021, 101), 1e-9);
    // Where they meet (near sample 328) the floor drops to the envelope and stays on it.
    for (int n = 400; n < blocklen; ++n) ASSERT_EQ(pegelmesser.flooreinblock[n], pegelmesser.enveinblock[n]) << n;
}

TEST_F(Pegelmessung, LevelsCarryOverModeChangesAndWritesFromTheDisplay)
{
    settings.levelmodus = spitze;
    laufen(2 * blocksprosekunde, sinus(1000.0, 1000.0));
    const double spitzenwert = kopien.pegelein;
    settings.levelmodus = dynamik;
    laufen(1, sinus(1000.0, 1000.0));
    // The ratios of a settled sine stay far below the carried-over peak level.
    EXPECT_NEAR(kopien.pegelein, spitzenwert * std::pow(0.99999, blocklen), 1e-9);

    // A value the display wrote back is where the meter goes on from.
    settings.levelmodus = spitze;
    kopien.pegelein = 5000.0;
    laufen(1, sinus(1000.0, 1000.0));
    EXPECT_NEAR(kopien.pegelein, 5000.0 * std::pow(0.9999, blocklen), 1e-9);

    // An unknown mode leaves both values alone.
    settings.levelmodus = 3;
    kopien.pegelein = 12.5;
    kopien.pegelaus = 7.0;
    laufen(1, sinus(1000.0, 1000.0));
    EXPECT_EQ(kopien.pegelein, 12.5);
    EXPECT_EQ(kopien.pegelaus, 7.0);
}

TEST_F(Pegelmessung, EffektivSquaresLargeSamplesWithoutWrapping)
{
    settings.levelmodus = effektiv;
    for (int b = 0; b < 20; ++b) {
        for (int n = 0; n < blocklen; ++n) {
            blocks.rawblock[n] = -2000000000;
            blocks.workblock[n] = 2000000000;
        }
        pegelmessung(blocks.rawblock, blocks.workblock);
    }
    EXPECT_NEAR(kopien.pegelein, 2e9, 2e9 * 1e-6);
    EXPECT_NEAR(kopien.pegelaus, 2e9, 2e9 * 1e-6);
}

} // namespace
