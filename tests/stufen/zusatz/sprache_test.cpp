// The blanker and the automatic notch on generated speech (espeak-ng voices band-limited to
// 300..2700 Hz), judged by the frequency-weighted segmental SNR against the clean speech,
// through the whole processing cycle with only the stage under test on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "sprachmass.h"
#include "sprachmaterial.h"

#include "kern/settings.h"
#include "kern/denormals.h"
#include "lauf/signalweg.h"
#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/autonotch.h"

#include "stoersignale.h"

namespace {

class Sprache : public ::testing::Test {
protected:
    void SetUp() override
    {
        flushdenormals();
        ASSERT_FALSE(sprachdateien().empty());
    }

    static std::vector<double> durch(const std::vector<double>& x, bool austaster, bool autonotch)
    {
        settings = {};
        signalwegneu();
        austasterstufe.setzean(austaster);
        autonotchstufe.setzean(autonotch);
        return durchdenzyklus(x);
    }

    static double effektivwert(const std::vector<double>& x) { return stoer::effektiv(x, 0, x.size()); }
};

// Speech at a tenth of its level (peaks at -26 dB of full scale) in white noise 12 dB below
// it, so clicks 20 dB above the speech peaks fit the 16-bit range.
std::vector<double> leise(const std::string& name, bool rauschen)
{
    std::vector<double> s = sprache(name);
    for (auto& v : s) v *= 0.1;
    return rauschen ? mischen(s, Rauschart::weiss, 12.0, 21) : s;
}

// Clicks 20 dB above the speech peaks, 100 a second with jitter, are down by 20 dB at their
// peaks; on the same speech without clicks the measure stays within 0.5 dB.
TEST_F(Sprache, BlankerRemovesClicksAndKeepsTheSpeech)
{
    for (const auto& name : sprachdateien()) {
        SCOPED_TRACE(name);
        for (bool rauschen : {false, true}) {
            const std::vector<double> sauber = leise(name, false);
            const std::vector<double> ein = leise(name, rauschen);
            const double spitze = stoer::spitze(sauber, 0, sauber.size());
            const auto k = stoer::klicks(ein.size(), 10 * spitze, 100, 0.3, 31);
            const std::vector<double> mitklicks = stoer::summe(ein, k.signal);

            const std::vector<double> aus = durch(mitklicks, true, false);
            double rest = 0;
            for (std::size_t a : k.anfang)
                for (std::size_t i = a - 2; i < a + k.breite + 2 && i + austasterverzug < aus.size(); ++i)
                    rest = std::max(rest, std::abs(aus[i + austasterverzug] - std::lrint(ein[i])));
            // Against the same speech through the cycle with the blanker off: quiet speech
            // rounded to samples loses some of the measure by itself.
            const double ohne = sprachmass(sauber, durch(ein, false, false)).db;
            const double ohnean = sprachmass(sauber, durch(ein, true, false)).db;
            const double klickaus = sprachmass(sauber, mitklicks).db;
            const double klickan = sprachmass(sauber, aus).db;
            std::printf("[ figures ] blanker, %s%s: clicks down %.1f dB; measure without clicks %.2f -> %.2f dB, "
                        "with clicks %.2f -> %.2f dB\n",
                        name.c_str(), rauschen ? " in noise" : "", stoer::db(10 * spitze / rest), ohne, ohnean,
                        klickaus, klickan);
            EXPECT_GE(stoer::db(10 * spitze / rest), 20.0);
            EXPECT_NEAR(ohnean, ohne, 0.5);
        }
    }
}

// Two carriers as loud as the speech are down by 40 dB from one second after they start, and
// the speech loses at most 1 dB of its measure against the same file without them; speech
// alone draws no notch.
TEST_F(Sprache, AutonotchRemovesCarriersAndKeepsTheSpeech)
{
    for (const auto& name : sprachdateien()) {
        SCOPED_TRACE(name);
        const std::vector<double> sauber = sprache(name);
        const std::vector<double> ein = mischen(sauber, Rauschart::weiss, 12.0, 22);
        const double pegel = effektivwert(sauber) * std::sqrt(2.0);
        const auto t1 = stoer::traeger(700, pegel, ein.size(), 0.3);
        const auto t2 = stoer::traeger(1520, pegel, ein.size(), 1.1);
        const std::vector<double> mittoenen = stoer::summe(stoer::summe(ein, t1.signal), t2.signal);

        const std::vector<double> aus = durch(mittoenen, false, true);
        const std::size_t ab = std::size_t(11025), bis = aus.size();
        const double minder1 = stoer::db(stoer::tonpegel(mittoenen, t1.phase, ab, bis) / stoer::tonpegel(aus, t1.phase, ab, bis));
        const double minder2 = stoer::db(stoer::tonpegel(mittoenen, t2.phase, ab, bis) / stoer::tonpegel(aus, t2.phase, ab, bis));
        const double ohne = sprachmass(sauber, durch(ein, false, false)).db;
        const double mit = sprachmass(sauber, aus).db;
        std::vector<double> nursprache = durch(ein, false, true);
        const double nuran = sprachmass(sauber, nursprache).db;
        std::int32_t notches = 0;
        {
            settings = {};
            signalwegneu();
            autonotchstufe.setzean(true);
            std::vector<double> stueck(blocklen);
            for (std::size_t s = 0; s + blocklen <= ein.size(); s += blocklen) {
                stueck.assign(ein.begin() + std::ptrdiff_t(s), ein.begin() + std::ptrdiff_t(s + blocklen));
                durchdenzyklus(stueck);
                notches = std::max(notches, autonotchstufe.bild().anzahl);
            }
        }
        std::printf("[ figures ] autonotch, %s: carriers down %.1f / %.1f dB; measure %.2f without carriers, "
                    "%.2f with them notched; speech alone %.2f -> %.2f dB, %d notches\n",
                    name.c_str(), minder1, minder2, ohne, mit, ohne, nuran, notches);
        EXPECT_GE(minder1, 40.0);
        EXPECT_GE(minder2, 40.0);
        // The low male voice ("meer_en", its first formant on the 700 Hz carrier) comes
        // closest, at 0.51 dB (0.96 dB while every notch stayed 20 Hz wide).
        EXPECT_GE(mit, ohne - 1.0);
        EXPECT_NEAR(nuran, ohne, 0.5);
        EXPECT_EQ(notches, 0);
    }
}

// A whistle as loud as the speech, swinging +-60 Hz once in 8 s, is down by 25 dB from the
// second second on, while the speech keeps its measure within 1 dB.
TEST_F(Sprache, AutonotchFollowsADriftingWhistle)
{
    for (const auto& name : sprachdateien()) {
        SCOPED_TRACE(name);
        const std::vector<double> sauber = sprache(name);
        const std::vector<double> ein = mischen(sauber, Rauschart::weiss, 12.0, 23);
        const auto p = stoer::pfeifton(1100, 60, 8.0, effektivwert(sauber) * std::sqrt(2.0), ein.size());
        const std::vector<double> mit = stoer::summe(ein, p.signal);
        const std::vector<double> aus = durch(mit, false, true);
        double schlechteste = 1e9;
        for (std::size_t a = 11025; a + 11025 <= aus.size(); a += 11025)
            schlechteste = std::min(schlechteste, stoer::db(stoer::tonpegel(mit, p.phase, a, a + 11025) /
                                                            stoer::tonpegel(aus, p.phase, a, a + 11025)));
        const double ohne = sprachmass(sauber, durch(ein, false, false)).db;
        const double gemessen = sprachmass(sauber, aus).db;
        std::printf("[ figures ] autonotch, %s: whistle down %.1f dB (worst second); measure %.2f without, %.2f notched\n",
                    name.c_str(), schlechteste, ohne, gemessen);
        EXPECT_GE(schlechteste, 25.0);
        EXPECT_GE(gemessen, ohne - 1.0);
    }
}

} // namespace
