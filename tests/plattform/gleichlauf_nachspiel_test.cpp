// The replay of recorded device timing: a trace written as the program writes it, read back and
// played through the loop, gives the loop's behaviour on that timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "gleichlauf_nachspiel.h"

namespace {

namespace fs = std::filesystem;
using namespace gleichlaufspur;

class Nachspiel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ordner_ = fs::temp_directory_path() / ("ohrwald_nachspiel_" + std::to_string(::getpid()));
        fs::create_directories(ordner_);
    }
    void TearDown() override { fs::remove_all(ordner_); }

    // Blocks of 1024 `ppm` fast against requests of 128, both with a little jitter, as lines of
    // the trace; entries of other kinds in between, as the program writes them.
    std::string schreiben(double ppm, double sekunden)
    {
        const std::string datei = (ordner_ / "spur.txt").string();
        std::ofstream f(datei);
        const double fb = 11025.0 * (1 + ppm * 1e-6);
        const std::int64_t null = 5'000'000'000;
        std::int64_t k = 0, m = 0;
        while (true) {
            const double tb = double((k + 1) * 1024) / fb + 0.0007 * ((k * 7919) % 13) / 13.0;
            const double tr = double((m + 1) * 128) / 11025.0 + 0.0004 * ((m * 104729) % 11) / 11.0;
            if (std::min(tb, tr) > sekunden) break;
            if (tb <= tr) {
                f << "0 " << null + static_cast<std::int64_t>(tb * 1e9) << " 1024 0.000\n";
                ++k;
            } else {
                const std::int64_t ns = null + static_cast<std::int64_t>(tr * 1e9);
                f << "1 " << ns << " 128 0.000\n3 " << ns << " 0 1300.0\n3 " << ns << " 0 0.0\n";
                ++m;
            }
        }
        return datei;
    }

    fs::path ordner_;
};

TEST_F(Nachspiel, ReadsOnlyBlocksAndRequestsInTimeOrder)
{
    const std::string datei = (ordner_ / "klein.txt").string();
    std::ofstream(datei) << "1 2000 128 0.0\n3 2000 0 1300.0\n0 1000 1024 0.0\nkaputt\n2 2500 0 0\n";
    std::vector<Tereignis> e;
    ASSERT_TRUE(lesen(datei, e));
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].art, 0);
    EXPECT_EQ(e[0].ns, 1000);
    EXPECT_EQ(e[1].art, 1);
    EXPECT_EQ(e[1].n, 128u);
    EXPECT_FALSE(lesen((ordner_ / "fehlt.txt").string(), e));
}

// The mismatch read from the timing, and the loop locked onto it in the replay, as in the live
// path; the same with the fill reckoned from the blocks' due times or from the capture's clock.
TEST_F(Nachspiel, TheLoopLocksOntoTheRecordedMismatch)
{
    for (const double ppm : {600.0, -600.0}) {
        SCOPED_TRACE(ppm);
        std::vector<Tereignis> e;
        ASSERT_TRUE(lesen(schreiben(ppm, 60), e));
        EXPECT_NEAR(abstand(e, 5, 55), ppm, 5);
        for (const Tuhrart uhr : {Tuhrart::roh, Tuhrart::mittel, Tuhrart::huelle}) {
            SCOPED_TRACE(uhr == Tuhrart::huelle ? "capture's clock" : uhr == Tuhrart::mittel ? "due times" : "moments");
            const Tnachspiel r = nachspielen(e, 11025, 1024, uhr);
            EXPECT_NEAR(r.abstandppm, ppm, 5);
            EXPECT_EQ(r.leerlaeufe, 0u);
            EXPECT_EQ(r.wechsel, 1u);
            ASSERT_FALSE(r.anfragen.empty());
            double summe = 0;
            int n = 0;
            for (const Tanfrage& a : r.anfragen)
                if (a.t >= 40 && a.t < 59) {
                    summe += a.ppm;
                    ++n;
                }
            ASSERT_GT(n, 0);
            EXPECT_NEAR(summe / n, ppm, 20);
        }
    }
}

// Blocks that come a fragment late now and then, as a sound server hands over its capture:
// their due times run on a line to well under a millisecond, and a block far off starts the
// clock afresh from it.
TEST(Blockuhr, SmoothsAFragmentsJitterAndStartsAfreshAfterAStall)
{
    Tblockuhr uhr;
    uhr.einstellen(11025, 1024);
    const double periode = 1024 / (11025.0 * (1 + 800e-6));
    double schlimmst = 0;
    std::int64_t letzte = 0;
    for (int k = 0; k < 2000; ++k) {
        const double wahr = 1.0 + k * periode;
        // Complete only with the next 20-ms fragment of the server's.
        const double ankunft = std::ceil(wahr / 0.02) * 0.02;
        const std::int64_t faellig = uhr.block(static_cast<std::int64_t>(ankunft * 1e9));
        if (k > 600) schlimmst = std::max(schlimmst, std::abs(double(faellig) * 1e-9 - (wahr + 0.01)));
        letzte = faellig;
    }
    EXPECT_LT(schlimmst, 0.002);
    // Half a second without blocks, then one: due when it came.
    const auto spaet = letzte + static_cast<std::int64_t>((periode + 0.5) * 1e9);
    EXPECT_EQ(uhr.block(spaet), spaet);
    EXPECT_EQ(Tblockuhr::fortschritt(spaet, 0, 11025, 1024), 0.0);
    EXPECT_NEAR(Tblockuhr::fortschritt(spaet + 10'000'000, spaet, 11025, 1024), 110.25, 1e-6);
    EXPECT_EQ(Tblockuhr::fortschritt(spaet - 100'000'000, spaet, 11025, 1024), -512.0);
}

} // namespace
