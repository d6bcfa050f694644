// The level control on weak stations, on the second speech set (pruefmaterial.h): speech at
// -45 dBFS active level over white noise, through the cycle with only the level control on at
// its default target. The tuned half and the held-back half must both show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pruefmaterial.h"
#include "sprachmaterial.h"

#include "kern/blocks.h"
#include "kern/denormals.h"
#include "stufen/pegel/rauschreduktion.h"
#include "stufen/zusatz/regelung.h"

namespace {

class Regelpruef : public ::testing::Test {
protected:
    void SetUp() override { flushdenormals(); }
};

// Per half and SNR: the speech's lift, averaged over the files, is at least 12 dB, no file
// stays below 10 dB (the lift is bounded by the speech's own peaks against the target), the
// pauses' gain rises no more than 6 dB beyond the speech's, and within no pause does the gain
// climb more than 3 dB over where the speech left it.
TEST_F(Regelpruef, LiftsAWeakStationWithoutPumpingThePauses)
{
    for (Pruefteil teil : {Pruefteil::abgleich, Pruefteil::zurueck}) {
        const std::vector<std::string> namen = pruefdateien(teil);
        ASSERT_FALSE(namen.empty()) << pruefteilname(teil);
        std::uint32_t seed = teil == Pruefteil::abgleich ? 500 : 600;
        double summe[3] = {};
        for (const std::string& name : namen) {
            const std::vector<double> sauber = pruefsprache(teil, name);
            int i = 0;
            for (double snr : {18.0, 12.0, 6.0}) {
                SCOPED_TRACE(std::string(pruefteilname(teil)) + " " + name + " " + std::to_string(int(snr)) + " dB");
                const Tanhebung h = regelpruefen(regelprobe(sauber, -45.0, snr, ++seed));
                std::printf("[ figures ] level control, %s %s at %.0f dB SNR: speech lifted %+.1f dB, pauses %+.1f dB beyond, "
                            "rising in a pause by up to %.1f dB\n",
                            pruefteilname(teil), name.c_str(), snr, h.sprache, h.pausen, h.anstieg);
                EXPECT_GE(h.sprache, 10.0);
                EXPECT_LE(h.pausen, 6.0);
                EXPECT_LE(h.anstieg, 3.0);
                summe[i++] += h.sprache;
            }
        }
        for (int i = 0; i < 3; ++i) {
            std::printf("[ figures ] level control, %s at %d dB SNR: mean lift %+.1f dB\n", pruefteilname(teil), 18 - 6 * i,
                        summe[i] / double(namen.size()));
            EXPECT_GE(summe[i] / double(namen.size()), 12.0) << pruefteilname(teil) << " " << 18 - 6 * i << " dB SNR";
        }
    }
}

// A quiet but clean station (noise 30 dB below the speech): the mean power over a syllable's
// time still holds the speech for a while after it stops, yet the gain does not climb on into
// the pause. The short-term power's own tail lets it rise up to 3.6 dB into a gap, as it did
// before weak stations were lifted; trusting the mean alone gave 5.5 dB.
TEST_F(Regelpruef, GainDoesNotClimbIntoThePausesOfAQuietCleanStation)
{
    std::uint32_t seed = 700;
    for (Pruefteil teil : {Pruefteil::abgleich, Pruefteil::zurueck})
        for (const std::string& name : pruefdateien(teil)) {
            SCOPED_TRACE(std::string(pruefteilname(teil)) + " " + name);
            const Tanhebung h = regelpruefen(regelprobe(pruefsprache(teil, name), -45.0, 30.0, ++seed));
            std::printf("[ figures ] level control, %s %s at 30 dB SNR: speech lifted %+.1f dB, rising in a pause by up "
                        "to %.1f dB\n",
                        pruefteilname(teil), name.c_str(), h.sprache, h.anstieg);
            EXPECT_LE(h.anstieg, 4.0);
        }
}

// Noise alone at the weak station's noise level, white or pink, several seeds: the lift for
// weak signals does not take it for one, and the gain stays within 3 dB.
TEST_F(Regelpruef, NoiseAloneAtAWeakStationsLevelIsNotLifted)
{
    for (Rauschart art : {Rauschart::weiss, Rauschart::rosa})
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE((art == Rauschart::weiss ? "white, seed " : "pink, seed ") + std::to_string(seed));
            Tregelprobe p;
            p.eingang = rauschen(art, 10 * samplerate, 70 + seed);
            for (double& v : p.eingang) v *= 32767 * std::pow(10.0, -51.0 / 20);
            p.sprache.assign(p.eingang.size(), 0.0);
            std::vector<double> faktor;
            regelungsstufe.setzean(false);
            regelungsstufe.zuruecksetzen();
            ::rausch = {};
            std::fill(std::begin(::rausch.sperrfaktor), std::end(::rausch.sperrfaktor), 1.0);
            regelungsstufe.setzean(true);
            double hoechst = 0;
            for (std::size_t s = 0; s + blocklen <= p.eingang.size(); s += blocklen) {
                for (int i = 0; i < blocklen; ++i) blocks.workblock[i] = std::int32_t(std::lrint(p.eingang[s + i]));
                regelungsstufe.regeln(blocks.workblock);
                for (double g : regelungsstufe.zustand().faktor) hoechst = std::max(hoechst, g);
            }
            regelungsstufe.setzean(false);
            EXPECT_LT(20 * std::log10(hoechst), 3.0);
        }
}

} // namespace
