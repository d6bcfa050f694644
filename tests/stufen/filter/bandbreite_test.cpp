// The band filters' -3 dB width, checked against sines through the real filter chain.
#include <gtest/gtest.h>

#include "stufen/filter/bandbreite.h"
#include "stufen/filter/filterdesign.h"
#include "stufen/filter/filterkette.h"
#include "filterhilfe.h"

namespace {

using namespace filterhilfe;

// Gain in dB of band filter 1 in the chain for a steady sine at f, after it has settled.
double kettengewinn(double mitte, double breite, bool sperre, double f)
{
    allesnull();
    settings.bf1aktiv = true;
    settings.bf1sperre = sperre;
    settings.bf1mittefrq = static_cast<std::int32_t>(mitte);
    settings.bf1breite = breite;
    filterupdate();
    constexpr double a = 10000.0;
    // Narrow filters ring for a while: settle for about 3 s.
    const int bloecke = 32;
    for (int b = 0; b < bloecke; ++b) {
        sinusblock(std::int64_t{b} * blocklen, {{f, a}});
        filterkette();
    }
    return db(amplitude(blocks.workblock, blocklen, f) / a);
}

struct Fall {
    double mitte, breite;
    bool sperre;
};

TEST(Bandbreite, EdgesLieAtMinus3dBInTheChain)
{
    const Fall faelle[] = {
        {1000, 0.10, false}, {1000, 0.01, false}, {300, 0.21, false}, {4000, 0.05, false},
        {1000, 0.10, true},  {1000, 0.01, true},  {2500, 0.21, true},
    };
    for (const auto& c : faelle) {
        const Tbandkanten k = bandkanten3db(c.mitte, c.breite, c.sperre);
        ASSERT_LT(k.unten, c.mitte);
        ASSERT_GT(k.oben, c.mitte);
        for (double f : {k.unten, k.oben})
            EXPECT_NEAR(kettengewinn(c.mitte, c.breite, c.sperre, f), -3.01, 0.1)
                << c.mitte << " Hz, " << c.breite << (c.sperre ? " stop" : " pass") << ", edge " << f;
        // Inside the band-pass the gain is above -3 dB, inside the notch below.
        const double innen = kettengewinn(c.mitte, c.breite, c.sperre, c.mitte);
        if (c.sperre) {
            EXPECT_LT(innen, -10.0) << c.mitte;
        } else {
            EXPECT_NEAR(innen, 0.0, 0.3) << c.mitte;
        }
    }
}

TEST(Bandbreite, WidthsInHertz)
{
    // About b x centre for the band-pass, narrowing towards high centres; the notch is
    // narrower than the pass band of the same pair.
    EXPECT_NEAR(bandbreite3db(1000, 0.10, false), 94.0, 2.0);
    EXPECT_NEAR(bandbreite3db(1000, 0.01, false), 9.4, 0.3);
    const double notch = bandbreite3db(1000, 0.01, true);
    EXPECT_GT(notch, 1.0);
    EXPECT_LT(notch, bandbreite3db(1000, 0.01, false));
    EXPECT_LT(bandbreite3db(4000, 0.1, false) / 4000, bandbreite3db(1000, 0.1, false) / 1000);
}

} // namespace
