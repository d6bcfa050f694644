// The level control on weak stations from the second speech set (pruefmaterial.h): speech at
// -45 dBFS active level over white noise at 18, 12 and 6 dB SNR, through the cycle with only
// the level control on at its default target. Per file: the speech's lift and how far the
// pauses rose beyond it. Tuned half and held-back half separately, each with its own seeds.
#include <algorithm>
#include <cstdio>

#include "pruefmaterial.h"

#include "kern/denormals.h"

int main()
{
    flushdenormals();
    for (Pruefteil teil : {Pruefteil::abgleich, Pruefteil::zurueck}) {
        std::printf("\n%s\n\n| file | lift 18 dB | pauses | lift 12 dB | pauses | lift 6 dB | pauses |\n"
                    "|---|---|---|---|---|---|---|\n",
                    pruefteilname(teil));
        std::uint32_t seed = teil == Pruefteil::abgleich ? 500 : 600;
        double summe[3] = {}, tiefst[3] = {1e9, 1e9, 1e9}, pausen[3] = {-1e9, -1e9, -1e9}, anstieg = 0;
        int anzahl = 0;
        for (const std::string& name : pruefdateien(teil)) {
            const std::vector<double> sauber = pruefsprache(teil, name);
            std::printf("| %s |", name.c_str());
            int i = 0;
            for (double snr : {18.0, 12.0, 6.0}) {
                const Tanhebung h = regelpruefen(regelprobe(sauber, -45.0, snr, ++seed));
                std::printf(" %+.1f | %+.1f |", h.sprache, h.pausen);
                summe[i] += h.sprache;
                tiefst[i] = std::min(tiefst[i], h.sprache);
                pausen[i] = std::max(pausen[i], h.pausen);
                anstieg = std::max(anstieg, h.anstieg);
                ++i;
            }
            ++anzahl;
            std::printf("\n");
            std::fflush(stdout);
        }
        std::printf("| mean |");
        for (int i = 0; i < 3; ++i) std::printf(" %+.1f | |", summe[i] / anzahl);
        std::printf("\n| worst |");
        for (int i = 0; i < 3; ++i) std::printf(" %+.1f | %+.1f |", tiefst[i], pausen[i]);
        std::printf("\n\nThe most the gain rose within one pause: %+.1f dB\n", anstieg);
    }
}
