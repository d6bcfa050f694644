#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "stufen/zusatz/austaster.h"
#include "zusatzfixture.h"

namespace {

class Austaster : public Zusatz {
protected:
    std::vector<std::int32_t> tasten(const std::vector<std::int32_t>& ein)
    {
        return durch(ein, [] { austasterstufe.austasten(blocks.workblock); });
    }
    static constexpr std::size_t v = austasterverzug;
};

TEST_F(Austaster, OffLeavesTheBlockAsItCame)
{
    const auto k = stoer::klicks(20 * blocklen, 30000, 100, 0.3, 5);
    const auto ein = proben(stoer::summe(stoer::rauschen(k.signal.size(), 1000, 1), k.signal));
    EXPECT_EQ(tasten(ein), ein);
    EXPECT_EQ(austasterstufe.getastet(), 0);
}

// Clicks 20 dB above the peaks of the background, 100 per second with jitter: what is left of
// them (output minus the clean background) stays 20 dB below the click peaks.
TEST_F(Austaster, ClicksDropByTwentyDecibels)
{
    constexpr std::size_t n = 60 * blocklen;
    struct Fall { const char* name; std::vector<double> grund; };
    const Fall faelle[] = {
        {"noise", stoer::rauschen(n, 800, 2)},
        {"tone in noise", stoer::summe(stoer::traeger(700, 3000, n).signal, stoer::rauschen(n, 100, 3))},
        {"keyed tone", stoer::summe(stoer::getastet(900, 3000, n, 4).ton.signal, stoer::rauschen(n, 30, 6))},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        SetUp();
        austasterstufe.setzean(true);
        const auto sauber = proben(f.grund);
        const double grundspitze = stoer::spitze(sauber, 0, sauber.size());
        const auto k = stoer::klicks(n, grundspitze * 10, 100, 0.3, 7);
        const auto aus = tasten(proben(stoer::summe(f.grund, k.signal)));
        double rest = 0;
        for (std::size_t a : k.anfang) {
            if (a < blocklen) continue; // the level is still being learned
            for (std::size_t i = a - 2; i < a + k.breite + 2 && i + v < aus.size(); ++i)
                rest = std::max(rest, std::abs(double(aus[i + v]) - sauber[i]));
        }
        const double minderung = stoer::db(grundspitze * 10 / rest);
        std::printf("[ figures ] blanker, %s: click peaks down %.1f dB\n", f.name, minderung);
        EXPECT_GE(minderung, 20.0);
        EXPECT_GE(austasterstufe.getastet(), std::int32_t(k.anfang.size() * 9 / 10));
    }
}

// Loud steady signals are never taken for impulses: the output is the input, delayed.
TEST_F(Austaster, SteadySignalsPassUntouched)
{
    constexpr std::size_t n = 40 * blocklen;
    struct Fall { const char* name; std::vector<double> signal; };
    const Fall faelle[] = {
        {"full-scale tone", stoer::traeger(1000, 32767, n).signal},
        {"full-scale low tone", stoer::traeger(210, 32767, n).signal},
        {"keyed tone", stoer::summe(stoer::getastet(700, 32000, n, 8).ton.signal, stoer::rauschen(n, 20, 9))},
        {"noise", stoer::rauschen(n, 3000, 10)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        SetUp();
        austasterstufe.setzean(true);
        const auto ein = proben(f.signal);
        const auto aus = tasten(ein);
        EXPECT_EQ(austasterstufe.getastet(), 0);
        EXPECT_TRUE(std::equal(ein.begin(), ein.end() - v, aus.begin() + v));
    }
}

// A higher threshold lets clicks that are only 15 dB above the background through.
TEST_F(Austaster, ThresholdDecidesWhatCountsAsAnImpulse)
{
    constexpr std::size_t n = 20 * blocklen;
    const auto grund = stoer::traeger(500, 2000, n).signal;
    const auto k = stoer::klicks(n, 2000 * 5.6, 50, 0.3, 11);
    const auto ein = proben(stoer::summe(grund, k.signal));
    austasterstufe.setzean(true);
    austasterstufe.setzeschwelle(24);
    tasten(ein);
    EXPECT_EQ(austasterstufe.getastet(), 0);
    SetUp();
    austasterstufe.setzean(true);
    austasterstufe.setzeschwelle(10);
    tasten(ein);
    EXPECT_GE(austasterstufe.getastet(), std::int32_t(k.anfang.size() * 9 / 10));
}

// Switching on and off between blocks: the blanker takes up with the history it kept while
// off, and off passes blocks untouched again.
TEST_F(Austaster, SwitchingBetweenBlocks)
{
    constexpr std::size_t n = 12 * blocklen;
    const auto ein = proben(stoer::rauschen(n, 1000, 12));
    std::vector<std::int32_t> aus(n);
    for (std::size_t b = 0; b < n; b += blocklen) {
        austasterstufe.setzean((b / blocklen) % 4 >= 2);
        std::copy_n(ein.begin() + b, blocklen, blocks.workblock);
        austasterstufe.austasten(blocks.workblock);
        std::copy_n(blocks.workblock, blocklen, aus.begin() + b);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const bool an = (i / blocklen) % 4 >= 2;
        ASSERT_EQ(aus[i], an ? ein[i - v] : ein[i]) << i;
    }
}

} // namespace
