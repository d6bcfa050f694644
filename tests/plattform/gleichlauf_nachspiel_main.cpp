// Replays a live run's device timing (OHRWALD_TAKTSPUR=file) through the clock loop and prints,
// second by second, the loop's ratio against the clocks' mismatch measured from the timing.
//   gleichlaufnachspiel SPUR [TEIL [huelle|uhr|roh [RESERVE]]]
//   (huelle, the default: the fill from the capture's clock, as the live path reckons it
//   (Taufnahmeuhr); uhr: from the blocks' due times by Tblockuhr; roh: from the blocks' moments,
//   as the live path with OHRWALD_AUFNAHMEUHR=0.
//   RESERVE as the live path keeps it: 128 playing straight into the server.)
// NACHSPIEL_LAUT=1 also names each time the queue ran dry and each block more than 120 ms late;
// NACHSPIEL_UHR=1 prints each block as "U seconds ms ns": how far after its due time it came,
// and that due time.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gleichlauf_nachspiel.h"

int main(int argc, char** argv)
{
    using namespace gleichlaufspur;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SPUR [TEIL [huelle|uhr|roh [RESERVE]]]\n", argv[0]);
        return 2;
    }
    std::vector<Tereignis> e;
    if (!lesen(argv[1], e) || e.empty()) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    const int teil = argc > 2 ? std::atoi(argv[2]) : 1024;
    const std::string art = argc > 3 ? argv[3] : "huelle";
    const Tuhrart uhr = art == "uhr" ? Tuhrart::mittel : art == "roh" ? Tuhrart::roh : Tuhrart::huelle;
    const int reserve = argc > 4 ? std::atoi(argv[4]) : -1;
    const Tnachspiel r = nachspielen(e, 11025, teil, uhr, reserve);
    const double dauer = r.anfragen.empty() ? 0 : r.anfragen.back().t;
    std::printf("# %.0f s, capture %.3f/s, playback %.3f/s, mismatch %+.1f ppm; jumps %llu, switches %llu, dry %llu\n",
                dauer, r.aufnahmerate, r.wiedergaberate, r.abstandppm, (unsigned long long)r.spruenge,
                (unsigned long long)r.wechsel, (unsigned long long)r.leerlaeufe);
    std::printf("# queue before a request from 30 s on: mean %.1f, fewest %.0f samples\n", r.schlangemittel, r.schlangemin);
    std::printf("# t  ratio_ppm  mismatch_ppm(20s)  error  fill  events\n");
    std::size_t i = 0;
    double schlimmst = 0;
    for (int s = 0; s + 1 <= static_cast<int>(dauer); ++s) {
        double summe = 0, fmin = 1e9, fmax = -1e9;
        int n = 0, sp = 0, we = 0, le = 0;
        for (; i < r.anfragen.size() && r.anfragen[i].t < s + 1; ++i) {
            const Tanfrage& a = r.anfragen[i];
            summe += a.ppm;
            fmin = std::min(fmin, a.fuellung);
            fmax = std::max(fmax, a.fuellung);
            ++n;
            sp += a.sprung;
            we += a.wechsel;
            le += a.leer;
        }
        if (n == 0) continue;
        const double ab = abstand(e, std::max(0.0, s - 10.0), std::min(dauer, s + 10.0));
        const double ppm = summe / n;
        if (s >= 30) schlimmst = std::max(schlimmst, std::abs(ppm - ab));
        std::printf("%4d %8.1f %8.1f %+7.1f %6.0f..%-6.0f%s%s%s\n", s, ppm, ab, ppm - ab, fmin, fmax,
                    sp ? " JUMP" : "", we ? " SWITCH" : "", le ? " DRY" : "");
    }
    std::printf("# worst 1-s error after 30 s: %.1f ppm\n", schlimmst);
    return 0;
}
