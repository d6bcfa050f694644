// The automatic notch on the second speech set (pruefmaterial.h): speech at 15 dB SNR with two
// steady carriers and a wobbling whistle, each as loud as the speech, through the cycle with
// only the notch on. The tuned half and the held-back half must both show it.
#include <gtest/gtest.h>

#include <cstdio>

#include "pruefmaterial.h"

#include "kern/denormals.h"

namespace {

// Carriers at least 35 dB down from 1 s on, the whistle at least 25 dB down in every second
// after the first, the speech's measure at most 1 dB below that of the same file without the
// tones (both notched); speech alone draws no notch and keeps its measure.
TEST(Notchpruef, RemovesCarriersAndAWhistleAndSparesTheSpeech)
{
    flushdenormals();
    for (Pruefteil teil : {Pruefteil::abgleich, Pruefteil::zurueck}) {
        const std::vector<std::string> namen = pruefdateien(teil);
        ASSERT_FALSE(namen.empty()) << pruefteilname(teil);
        std::uint32_t seed = teil == Pruefteil::abgleich ? 300 : 400;
        for (const std::string& name : namen) {
            const std::vector<double> sauber = pruefsprache(teil, name);
            for (int k = 0; k < 2; ++k) {
                ++seed;
                SCOPED_TRACE(std::string(pruefteilname(teil)) + " " + name + " seed " + std::to_string(seed));
                const Tnotchergebnis e = notchpruefen(notchprobe(sauber, 15.0, seed));
                std::printf("[ figures ] autonotch, %s %s seed %u: carriers down %.1f / %.1f dB, whistle %.1f dB; measure "
                            "%.2f -> %.2f dB (loss %.2f); bands of 730 / 1300 / 1870 Hz lose %.2f / %.2f / %.2f dB\n",
                            pruefteilname(teil), name.c_str(), seed, e.unten730, e.unten1870, e.untenpfiff, e.ohnetoene,
                            e.mittoenen, e.ohnetoene - e.mittoenen, e.kosten[0], e.kosten[1], e.kosten[2]);
                EXPECT_GE(e.unten730, 35.0);
                EXPECT_GE(e.unten1870, 35.0);
                EXPECT_GE(e.untenpfiff, 25.0);
                EXPECT_LE(e.ohnetoene - e.mittoenen, 1.0);
                EXPECT_EQ(e.notchesallein, 0);
                EXPECT_NEAR(e.ohnetoene, e.aus, 0.1);
            }
        }
    }
}

} // namespace
