#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "stufen/zusatz/autonotch.h"
#include "zusatzfixture.h"

namespace {

constexpr double fs = 11025.0;

class Autonotch : public Zusatz {
protected:
    std::vector<std::int32_t> notchen(const std::vector<std::int32_t>& ein)
    {
        return durch(ein, [this] {
            autonotchstufe.autonotch(blocks.workblock);
            hoechstzahl = std::max(hoechstzahl, autonotchstufe.bild().anzahl);
        });
    }
    std::int32_t hoechstzahl = 0; // most tones notched at once
};

std::size_t sek(double s) { return std::size_t(s * fs); }

TEST_F(Autonotch, OffLeavesTheBlockAsItCame)
{
    const auto ein = proben(stoer::summe(stoer::traeger(700, 3000, 20 * blocklen).signal,
                                         stoer::rauschen(20 * blocklen, 1000, 1)));
    EXPECT_EQ(notchen(ein), ein);
    EXPECT_EQ(hoechstzahl, 0);
}

// Steady carriers as loud as the background (noise standing in for speech) are down by
// 40 dB one second after they start, and the display names them.
TEST_F(Autonotch, SteadyCarriersDropByFortyDecibelsWithinASecond)
{
    struct Fall { const char* name; std::vector<double> hz; };
    const Fall faelle[] = {
        {"two carriers", {700.0, 1520.0}},
        {"four carriers", {230.0, 1100.0, 2310.0, 3870.0}},
    };
    constexpr std::size_t n = 4 * 11025 / blocklen * blocklen;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        SetUp();
        hoechstzahl = 0;
        autonotchstufe.setzean(true);
        std::vector<double> x = stoer::rauschen(n, 1000, 2);
        std::vector<stoer::Tton> toene;
        for (double hz : f.hz) {
            toene.push_back(stoer::traeger(hz, 1000 * std::sqrt(2.0), n, hz));
            x = stoer::summe(x, toene.back().signal);
        }
        const auto aus = notchen(proben(x));
        for (const auto& t : toene) {
            const double ein = stoer::tonpegel(x, t.phase, sek(1.0), n);
            const double rest = stoer::tonpegel(aus, t.phase, sek(1.0), n);
            std::printf("[ figures ] autonotch, %s: carrier down %.1f dB from 1 s on\n", f.name, stoer::db(ein / rest));
            EXPECT_GE(stoer::db(ein / rest), 40.0);
        }
        const Tnotchbild b = autonotchstufe.bild();
        ASSERT_EQ(b.anzahl, std::int32_t(f.hz.size()));
        for (std::size_t i = 0; i < f.hz.size(); ++i) EXPECT_NEAR(b.frequenz[i], f.hz[i], 1.0);
    }
}

// A whistle swinging +-60 Hz around 1200 Hz once in 8 s is down by 25 dB in every second
// after the first.
TEST_F(Autonotch, DriftingWhistleDropsByTwentyFiveDecibels)
{
    constexpr std::size_t n = 17 * 11025 / blocklen * blocklen;
    autonotchstufe.setzean(true);
    const auto t = stoer::pfeifton(1200, 60, 8.0, 1414, n);
    const auto x = stoer::summe(stoer::rauschen(n, 1000, 3), t.signal);
    const auto aus = notchen(proben(x));
    double schlechteste = 1e9;
    for (std::size_t a = sek(1.0); a + sek(1.0) <= n; a += sek(1.0))
        schlechteste = std::min(schlechteste, stoer::db(stoer::tonpegel(x, t.phase, a, a + sek(1.0)) /
                                                        stoer::tonpegel(aus, t.phase, a, a + sek(1.0))));
    std::printf("[ figures ] autonotch, whistle +-60 Hz in 8 s: down %.1f dB (worst second)\n", schlechteste);
    EXPECT_GE(schlechteste, 25.0);
    EXPECT_EQ(hoechstzahl, 1);
}

// A tone keyed at speaking pace is never notched: it leaves as loud as it came.
TEST_F(Autonotch, KeyedToneIsNotNotched)
{
    constexpr std::size_t n = 20 * 11025 / blocklen * blocklen;
    autonotchstufe.setzean(true);
    const auto g = stoer::getastet(900, 3000, n, 4);
    const auto x = stoer::summe(stoer::rauschen(n, 300, 5), g.ton.signal);
    const auto aus = notchen(proben(x));
    EXPECT_EQ(hoechstzahl, 0);
    const double ein = stoer::tonpegel(x, g.ton.phase, 0, n);
    const double raus = stoer::tonpegel(aus, g.ton.phase, 0, n);
    std::printf("[ figures ] autonotch, keyed tone: level change %.2f dB\n", stoer::db(raus / ein));
    EXPECT_NEAR(stoer::db(raus / ein), 0.0, 0.5);
}

// A carrier that stops is let go, and the display counts down with it.
TEST_F(Autonotch, NotchIsLetGoWhenItsToneStops)
{
    constexpr std::size_t n = 4 * 11025 / blocklen * blocklen;
    autonotchstufe.setzean(true);
    auto t = stoer::traeger(1000, 3000, n).signal;
    std::fill(t.begin() + sek(2.0), t.end(), 0.0);
    const auto ein = proben(stoer::summe(stoer::rauschen(n, 300, 6), t));
    std::vector<std::int32_t> anzahl;
    durch(ein, [&] {
        autonotchstufe.autonotch(blocks.workblock);
        anzahl.push_back(autonotchstufe.bild().anzahl);
    });
    EXPECT_EQ(anzahl[std::size_t(1.5 * fs / blocklen)], 1);
    EXPECT_EQ(anzahl.back(), 0);
}

// A narrowed notch learns its tone slowly and would keep giving it back after the tone stops:
// once the tone is missing, the notch lets its learned tone go within a tenth of a second.
TEST_F(Autonotch, NoEchoOfAToneThatStopped)
{
    constexpr std::size_t n = 5 * 11025 / blocklen * blocklen;
    autonotchstufe.setzean(true);
    const auto t = stoer::traeger(1000, 3000, n);
    auto ton = t.signal;
    std::fill(ton.begin() + std::ptrdiff_t(sek(3.0)), ton.end(), 0.0);
    const auto aus = notchen(proben(stoer::summe(stoer::rauschen(n, 300, 7), ton)));
    for (double von : {3.1, 3.3}) {
        const double echo = stoer::tonpegel(aus, t.phase, sek(von), sek(von + 0.2));
        std::printf("[ figures ] autonotch, %.1f s after the tone stopped: echo %.1f dB below the tone\n", von - 3.0,
                    stoer::db(3000 / echo));
        EXPECT_GE(stoer::db(3000 / echo), 30.0) << von;
    }
}

// Switched off the stage forgets its tones and shows none; on again it starts afresh.
TEST_F(Autonotch, SwitchingOffClearsTheDisplay)
{
    constexpr std::size_t n = 2 * 11025 / blocklen * blocklen;
    autonotchstufe.setzean(true);
    const auto ein = proben(stoer::traeger(800, 3000, n).signal);
    notchen(ein);
    EXPECT_EQ(autonotchstufe.bild().anzahl, 1);
    autonotchstufe.setzean(false);
    std::copy_n(ein.begin(), blocklen, blocks.workblock);
    autonotchstufe.autonotch(blocks.workblock);
    EXPECT_EQ(autonotchstufe.bild().anzahl, 0);
    EXPECT_TRUE(std::equal(ein.begin(), ein.begin() + blocklen, blocks.workblock));
}

} // namespace
