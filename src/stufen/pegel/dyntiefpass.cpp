#include "stufen/pegel/rauschreduktion.h"

#include <cmath>
#include <numbers>

#include "kern/mehrbreit.h"
#include "kern/rnd.h"

namespace {

// tan(x) for 0 < x < pi/2 as the quotient of the sine and cosine series, within a few units
// in the last place of std::tan: plain arithmetic without branches, which the compiler runs
// on two or four samples at once. The cut-offs at rest, the limits, take std::tan's value.
inline double tanreihe(double x) noexcept
{
    const double q = x * x;
    const double s = x * (1.0 + q * (-1.0 / 6 + q * (1.0 / 120 + q * (-1.0 / 5040 + q * (1.0 / 362880 +
                     q * (-1.0 / 39916800 + q * (1.0 / 6227020800.0 + q * (-1.0 / 1307674368000.0 +
                     q * (1.0 / 355687428096000.0 + q * (-1.0 / 121645100408832000.0))))))))));
    const double c = 1.0 + q * (-0.5 + q * (1.0 / 24 + q * (-1.0 / 720 + q * (1.0 / 40320 + q * (-1.0 / 3628800 +
                     q * (1.0 / 479001600.0 + q * (-1.0 / 87178291200.0 + q * (1.0 / 20922789888000.0 +
                     q * (-1.0 / 6402373705728000.0 + q * (1.0 / 2432902008176640000.0))))))))));
    return s / c;
}

// The designs of one block, one per sample, worked out ahead of the recursion.
struct Tentwuerfe {
    double a1[blocklen], a2[blocklen], kehrwert[blocklen];
};
Tentwuerfe entwuerfe;

// The pre-warped limits exactly as a design for them reckons them.
constexpr double oben = 5000.0, unten = 500.0;
const double toben = std::tan(std::numbers::pi * oben / samplerate);
const double tunten = std::tan(std::numbers::pi * unten / samplerate);

// Built without trapping maths (see CMakeLists.txt): the compiler may then work out both sides
// of a choice and take one, and runs this loop on vectors. The values stay the same.
OHRWALD_AUCH_AVX2 void entwerfen(int laenge)
{
    for (int n = 0; n < laenge; ++n) {
        const double fc = dyngrenzfrq(rausch.grenzfaktor[n]);
        // The series for every sample, then the limits chosen over it: no branch in the loop.
        double t = tanreihe(std::numbers::pi * fc / samplerate);
        t = fc == oben ? toben : t;
        t = fc == unten ? tunten : t;
        const Tschritt a = schritt(tiefpassnennertan(t, 1.0, 0.7)); // as tiefpassnenner(fc)
        entwuerfe.a1[n] = a.a1;
        entwuerfe.a2[n] = a.a2;
        entwuerfe.kehrwert[n] = a.kehrwert;
    }
}

} // namespace

// Low-pass whose cut-off follows the treble control, redesigned at every sample; the
// memories carry over from sample to sample and block to block.
void dyntiefpass(std::int32_t* block, int laenge)
{
    entwerfen(laenge);
    Tgedaechtnis m = rausch.dyntp;
    for (int n = 0; n < laenge; ++n) {
        const Tschritt a{entwuerfe.a1[n], entwuerfe.a2[n], entwuerfe.kehrwert[n]};
        block[n] = rnd(sektion<Zaehler::tiefpass>(a, m, block[n]));
    }
    rausch.dyntp = m;
}

void dynverstaerkung(std::int32_t* block, int laenge)
{
    for (int n = 0; n < laenge; ++n)
        block[n] = rnd(block[n] * rausch.dynfaktor[n]);
}
