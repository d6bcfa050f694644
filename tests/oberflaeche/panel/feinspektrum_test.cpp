// The spectrum window's analysis and waterfall picture, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "oberflaeche/panel/feinspektrum.h"
#include "oberflaeche/panel/wasserfall.h"

namespace {

// Blocks of a sine of amplitude a at hz, continuing from sample `start`.
void sinusblock(std::int32_t b[blocklen], double hz, double a, long start)
{
    for (int i = 0; i < blocklen; ++i)
        b[i] = static_cast<std::int32_t>(std::lround(a * std::sin(2 * std::numbers::pi * hz * double(start + i) / samplerate)));
}

int spitze(const std::vector<float>& db)
{
    return static_cast<int>(std::max_element(db.begin(), db.end()) - db.begin());
}

struct Tonfall {
    double hz, amplitude;
};

class Feinspektrum : public ::testing::TestWithParam<Tonfall> {};

// A tone on or between bins peaks within one bin of its frequency, at its level within the
// Hann window's scalloping loss (1.42 dB), in the output channel as in the input channel.
TEST_P(Feinspektrum, ToneGivesItsPeakWithinOneBinAtItsLevel)
{
    const Tonfall t = GetParam();
    Tfeinspektrum f;
    std::int32_t ein[blocklen], aus[blocklen];
    for (int k = 0; k < 4; ++k) {
        sinusblock(ein, t.hz, t.amplitude, k * blocklen);
        sinusblock(aus, t.hz, t.amplitude / 10, k * blocklen);
        f.block(ein, aus);
    }
    const double soll = 20 * std::log10(t.amplitude / 32767);
    const int bin = spitze(f.ein());
    EXPECT_LE(std::abs(bin - t.hz / feinbinbreite), 1.0) << t.hz << " Hz peaks in bin " << bin;
    EXPECT_NEAR(f.ein()[static_cast<std::size_t>(bin)], soll, 1.45);
    EXPECT_GE(f.ein()[static_cast<std::size_t>(bin)], soll - 1.45);
    EXPECT_LE(std::abs(spitze(f.aus()) - t.hz / feinbinbreite), 1.0);
    EXPECT_NEAR(f.aus()[static_cast<std::size_t>(bin)], f.ein()[static_cast<std::size_t>(bin)] - 20.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Toene, Feinspektrum,
                         ::testing::Values(Tonfall{1000 * feinbinbreite, 32000}, Tonfall{1234.5, 8000},
                                           Tonfall{100.0, 3000}, Tonfall{796.7, 20000},
                                           Tonfall{5000.0, 16000}, Tonfall{371.5 * feinbinbreite, 1000}));

// Against a direct DFT of the last four blocks, windowed by hand.
TEST(FeinspektrumReferenz, MatchesADirectTransformOfTheLastFourBlocks)
{
    Tfeinspektrum f;
    std::vector<double> alles;
    std::int32_t ein[blocklen], aus[blocklen] = {};
    unsigned zufall = 12345;
    for (int k = 0; k < 6; ++k) {
        for (int i = 0; i < blocklen; ++i) {
            zufall = zufall * 1103515245u + 12345u;
            const long n = k * blocklen + i;
            ein[i] = static_cast<std::int32_t>((zufall >> 16) % 2001) - 1000 +
                     static_cast<std::int32_t>(std::lround(5000 * std::sin(0.3 * double(n))));
            alles.push_back(ein[i]);
        }
        f.block(ein, aus);
    }
    const std::size_t start = alles.size() - feinpunkte;
    for (int bin : {1, 17, 300, 451, 1024, 2047}) {
        std::complex<double> x = 0;
        for (int n = 0; n < feinpunkte; ++n) {
            const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / feinpunkte);
            x += alles[start + static_cast<std::size_t>(n)] * w *
                 std::polar(1.0, -2 * std::numbers::pi * bin * n / feinpunkte);
        }
        const double db = 20 * std::log10(std::abs(x) * 4.0 / feinpunkte / 32767);
        EXPECT_NEAR(f.ein()[static_cast<std::size_t>(bin)], db, 1e-3) << "bin " << bin;
    }
    EXPECT_EQ(f.bloecke(), 6u);
}

TEST(FeinspektrumVerlauf, ToneStartingAfterSilenceReachesFullLevelWithTheFourthBlock)
{
    Tfeinspektrum f;
    std::int32_t ein[blocklen], stille[blocklen] = {};
    for (int k = 0; k < 4; ++k) f.block(stille, stille);
    EXPECT_EQ(*std::max_element(f.ein().begin(), f.ein().end()), feinboden) << "silence reads as the floor";
    const double hz = 800 * feinbinbreite;
    std::vector<float> stufen;
    for (int k = 0; k < 5; ++k) {
        sinusblock(ein, hz, 10000, k * blocklen);
        f.block(ein, stille);
        stufen.push_back(f.ein()[800]);
    }
    const double voll = 20 * std::log10(10000.0 / 32767);
    EXPECT_LT(stufen[0], voll - 6.0);
    EXPECT_LT(stufen[0], stufen[1]);
    EXPECT_NEAR(stufen[3], voll, 0.01);
    EXPECT_NEAR(stufen[4], voll, 0.01);
    f.leeren();
    EXPECT_EQ(f.ein()[800], feinboden);
    EXPECT_EQ(f.einglatt()[800], feinboden);
}

TEST(Spaltenpegel, EachColumnTakesTheHighestOfItsBinsAndNarrowColumnsTheNearest)
{
    std::vector<float> db(feinbins, -100.0f);
    db[1000] = -10.0f;
    // 500 columns: about four bins each; the peak shows in the column holding its frequency.
    const auto schmal = spaltenpegel(db, 500);
    const int spalte = static_cast<int>(1000 * feinbinbreite / nyquist * 500);
    EXPECT_EQ(schmal[static_cast<std::size_t>(spalte)], -10.0f);
    EXPECT_EQ(std::count(schmal.begin(), schmal.end(), -10.0f), 1);
    // 4000 columns: about two per bin; the peak shows in the columns whose middle is nearest.
    const auto breit = spaltenpegel(db, 4000);
    for (int c = 0; c < 4000; ++c) {
        const double mitte = (c + 0.5) / 4000 * nyquist;
        const bool nah = std::abs(mitte - 1000 * feinbinbreite) < feinbinbreite / 2;
        EXPECT_EQ(breit[static_cast<std::size_t>(c)] == -10.0f, nah) << "column " << c;
    }
}

TEST(Farbskala, RunsFromBlackToWhiteGettingBrighterAllTheWay)
{
    EXPECT_EQ(farbskala(0.0), qRgb(0, 0, 0));
    EXPECT_EQ(farbskala(-5.0), qRgb(0, 0, 0));
    EXPECT_EQ(farbskala(1.0), qRgb(255, 255, 255));
    EXPECT_EQ(farbskala(7.0), qRgb(255, 255, 255));
    EXPECT_EQ(farbskala(std::nan("")), qRgb(0, 0, 0));
    int vorher = -1;
    for (int i = 0; i <= 100; ++i) {
        const QRgb c = farbskala(i / 100.0);
        const int hell = 299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c); // luminance
        EXPECT_GE(hell, vorher) << i;
        vorher = hell;
    }
}

TEST(Wasserfall, NewRowsScrollInOnTopAndARedrawGivesTheSamePicture)
{
    Twasserfall w(50);
    w.bereich(-100, 0);
    w.groesse(300, 40, 2);
    for (int k = 0; k < 30; ++k) {
        std::vector<float> db(feinbins, -100.0f);
        db[static_cast<std::size_t>(100 + 20 * k)] = 0.0f; // a line that moves up in frequency
        w.zeile(db);
    }
    const QImage schritt = w.bild();
    ASSERT_EQ(schritt.size(), QSize(300, 40));
    // Newest row on top, two pixels per row: the newest peak in rows 0 and 1.
    const int spalte = static_cast<int>((100 + 20 * 29) * feinbinbreite / nyquist * 300);
    EXPECT_EQ(schritt.pixel(spalte, 0), qRgb(255, 255, 255));
    EXPECT_EQ(schritt.pixel(spalte, 1), qRgb(255, 255, 255));
    EXPECT_EQ(schritt.pixel(spalte, 2), qRgb(0, 0, 0));
    const int davor = static_cast<int>((100 + 20 * 28) * feinbinbreite / nyquist * 300);
    EXPECT_EQ(schritt.pixel(davor, 2), qRgb(255, 255, 255));
    // Redrawn whole from the history: the same picture.
    w.groesse(300, 40, 1);
    w.groesse(300, 40, 2);
    EXPECT_EQ(w.bild(), schritt);
    float db = 0;
    EXPECT_TRUE(w.pegel(0, 100 + 20 * 29, db));
    EXPECT_EQ(db, 0.0f);
    EXPECT_FALSE(w.pegel(30, 0, db)) << "only 30 rows were added";
    // A new range recolours everything.
    w.bereich(-100, 20);
    EXPECT_NE(w.bild().pixel(spalte, 0), qRgb(255, 255, 255));
    w.leeren();
    EXPECT_EQ(w.zeilen(), 0);
    EXPECT_EQ(w.bild().pixel(spalte, 0), qRgb(0, 0, 0));
}

} // namespace
