// The automatic notch on the second speech set (pruefmaterial.h): speech at 15 dB SNR with two
// carriers and a wobbling whistle, each as loud as the speech. Per file: the tones' drop, the
// speech measure without and with the tones (both notched), and what the band of each tone lost.
// Tuned half and held-back half separately, each with its own noise seeds.
// Usage: notchtabelle [dB the tones are louder than the speech]
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "pruefmaterial.h"
#include "sprachmaterial.h"

#include "kern/denormals.h"

int main(int argc, char** argv)
{
    flushdenormals();
    // Optional: the tones this many dB louder than the speech.
    const double lauter = argc > 1 ? std::atof(argv[1]) : 0.0;
    for (Pruefteil teil : {Pruefteil::abgleich, Pruefteil::zurueck}) {
        std::printf("\n%s\n\n| file | seed | 730 down | 1870 down | whistle down | measure off | no tones | with tones | loss | "
                    "notches on speech | band 730 | band 1300 | band 1870 |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n",
                    pruefteilname(teil));
        double verlust = 0, schlechtester = -1e9, u1 = 1e9, u2 = 1e9, up = 1e9;
        int anzahl = 0;
        std::uint32_t seed = teil == Pruefteil::abgleich ? 300 : 400;
        for (const std::string& name : pruefdateien(teil)) {
            const std::vector<double> sauber = pruefsprache(teil, name);
            for (int k = 0; k < 2; ++k) {
                ++seed;
                const Tnotchergebnis e = notchpruefen(notchprobe(sauber, 15.0, seed, lauter));
                const double v = e.ohnetoene - e.mittoenen;
                std::printf("| %s | %u | %.1f | %.1f | %.1f | %.2f | %.2f | %.2f | %.2f | %d | %.2f | %.2f | %.2f |\n",
                            name.c_str(), seed, e.unten730, e.unten1870, e.untenpfiff, e.aus, e.ohnetoene, e.mittoenen, v,
                            e.notchesallein, e.kosten[0], e.kosten[1], e.kosten[2]);
                std::fflush(stdout);
                verlust += v;
                schlechtester = std::max(schlechtester, v);
                u1 = std::min(u1, e.unten730);
                u2 = std::min(u2, e.unten1870);
                up = std::min(up, e.untenpfiff);
                ++anzahl;
            }
        }
        std::printf("| worst | | %.1f | %.1f | %.1f | | | | %.2f (mean %.2f) | | | | |\n", u1, u2, up, schlechtester,
                    verlust / anzahl);
    }
}
