#include "stufen/zusatz/austaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "kern/rnd.h"

Taustasterstufe austasterstufe;

namespace {

constexpr int vorlauf = austastervorlauf;
constexpr int verzug = austasterverzug;
constexpr int ordnung = austasterordnung;
constexpr int impulsmax = 33;  // samples: a run above threshold longer than 3 ms is a signal
constexpr int luecke = 8;      // samples below threshold that end a run
constexpr int rand = 5;        // samples filled on each side of a run (the click's skirts)
constexpr int abstand = 8;     // samples between a sample and the stretches it is judged by
constexpr int fenster = 32;    // samples in each of those stretches (2.9 ms)
constexpr double pegelmin = 16.0; // a level below this counts as this (near silence)
// Detection runs abstand + fenster samples behind the newest, so the stretch after is at hand.
constexpr int nachlauf = abstand + fenster;
constexpr int erkanfang = vorlauf + verzug - nachlauf;
static_assert(verzug > impulsmax + luecke + rand + 1 + nachlauf, "a run must be decided before it leaves");
static_assert(impulsmax + luecke + 2 * rand < luemax, "a gap must fit the filler");
static_assert(verzug >= impulsmax + rand + ordnung, "the backward predictor needs its samples");
static_assert(vorlauf >= nachlauf, "the stretch before must lie in the buffer");

// The level a sample is judged by: the mean magnitude of the stretch before it (samples
// already taken for impulses left out) or of the stretch after it, whichever is higher.
// The onset of a real signal has its level after it, a click has neither.
double umgebung(const Taustaster& z, int i)
{
    double vor = 0.0, nach = 0.0;
    int anzahl = 0;
    for (int k = i - nachlauf; k < i - abstand; ++k)
        if (!z.kandidat[k]) {
            vor += std::abs(z.puffer[k]);
            ++anzahl;
        }
    for (int k = i + abstand + 1; k <= i + nachlauf; ++k) nach += std::abs(z.puffer[k]);
    return std::max({anzahl ? vor / anzahl : 0.0, nach / fenster, pegelmin});
}

// Decides sample i (buffer index): a run of samples standing above their surroundings that
// ends within impulsmax is an impulse, marked with its skirts for filling. `sicher` is a
// threshold known to lie at or below faktor * umgebung(z, i) * fenster: a sample whose
// magnitude times fenster stays at or under it is no candidate, without adding up its
// surroundings (nearly every sample of noise or speech).
void erkennen(Taustaster& z, int i, double faktor, double sicher)
{
    const double betrag = std::abs(z.puffer[i]);
    const std::int64_t t = z.zeit + i;
    const bool kand = betrag * fenster > sicher && betrag > faktor * umgebung(z, i);
    z.kandidat[i] = kand;
    if (kand) {
        if (z.laufanfang < 0) z.laufanfang = t;
        z.laufletzter = t;
    }
    if (z.laufanfang >= 0 && t - z.laufletzter > luecke) {
        if (z.laufletzter - z.laufanfang <= impulsmax) {
            const int von = std::max<int>(vorlauf, int(z.laufanfang - z.zeit) - rand);
            const int bis = int(z.laufletzter - z.zeit) + rand;
            for (int k = von; k <= bis; ++k) z.treffer[k] = 1;
            z.getastet = z.getastet + 1;
        }
        z.laufanfang = -1;
    }
}

void fuellen(Taustaster& z, int von, int bis)
{
    double a[ordnung + 1];
    if (!praediktor(z.puffer + von - vorlauf, vorlauf, ordnung, a)) {
        for (int k = von; k <= bis; ++k) z.puffer[k] = 0.0;
        return;
    }
    bool rechts = bis + ordnung < z.ende;
    for (int k = bis + 1; rechts && k <= bis + ordnung; ++k)
        rechts = !z.treffer[k] && !z.kandidat[k];
    luefuellen(z.puffer, von, bis, a, ordnung, rechts);
}

// The newest `laenge` samples in after the history; the buffer then ends after them.
void weiterschieben(Taustaster& z, const std::int32_t* block, int laenge)
{
    constexpr int bleibt = vorlauf + verzug;
    const int alt = z.ende - bleibt; // the previous block's length
    std::memmove(z.puffer, z.puffer + alt, bleibt * sizeof(double));
    std::memmove(z.treffer, z.treffer + alt, bleibt);
    std::memmove(z.kandidat, z.kandidat + alt, bleibt);
    z.zeit += alt;
    z.ende = bleibt + laenge;
    for (int n = 0; n < laenge; ++n) {
        z.puffer[bleibt + n] = block[n];
        z.treffer[bleibt + n] = 0;
        z.kandidat[bleibt + n] = 0;
    }
}

} // namespace

// Off: the history still follows the input, so that switching on starts with it in place;
// the block itself is not touched.
void Taustasterstufe::austasten(std::int32_t* block, int laenge) noexcept
{
    Taustaster& z = z_;
    weiterschieben(z, block, laenge);
    if (!an_) {
        z.laufanfang = -1;
        return;
    }
    const double faktor = std::pow(10.0, std::clamp<std::int32_t>(schwelle_, austasterschwellemin, austasterschwellemax) / 20.0);
    // The stretch after each sample, summed as it slides: an estimate of what umgebung adds
    // up afresh, in a different order, so it may differ by rounding (a few units in the last
    // place of the largest sum, bounded far below `fehler`). Taken that much lower and
    // rounded down once more, it stays at or below the exact level's product with faktor.
    double nach = 0.0, groesste = 0.0;
    for (int k = erkanfang + abstand + 1; k <= erkanfang + nachlauf; ++k) nach += std::abs(z.puffer[k]);
    for (int i = erkanfang; i < erkanfang + laenge; ++i) {
        if (i > erkanfang) nach += std::abs(z.puffer[i + nachlauf]) - std::abs(z.puffer[i + abstand]);
        groesste = std::max(groesste, nach);
        const double fehler = 1e-11 * groesste;
        erkennen(z, i, faktor, faktor * (nach - fehler) * (1.0 - 1e-12));
    }
    // Gaps that start in the part given out now; one reaching past it is filled whole.
    for (int i = vorlauf; i < vorlauf + laenge; ++i) {
        if (!z.treffer[i]) continue;
        int bis = i;
        while (bis + 1 < z.ende && z.treffer[bis + 1] && bis + 1 - i < luemax - 1) ++bis;
        fuellen(z, i, bis);
        for (int k = i; k <= bis; ++k) z.treffer[k] = 0;
        i = bis;
    }
    for (int n = 0; n < laenge; ++n) block[n] = rnd(z.puffer[vorlauf + n]);
}

void Taustasterstufe::zuruecksetzen() noexcept { std::construct_at(&z_); }
