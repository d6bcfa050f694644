#include "stufen/pegel/tonreduktion.h"

#include <cmath>
#include <numbers>

#include "kern/blocks.h"
#include "kern/rnd.h"
#include "kern/settings.h"

Tton ton{};

namespace {

// Where the library's cosine changes sign near pi/2, 3 pi/2, 5 pi/2 and 7 pi/2: the last
// double before each change. Found by asking the cosine itself at start-up, so the sign
// taken from them is the sign of std::cos bit for bit; without them every sample asks it.
struct Tcosnullstellen {
    double grenze[4] = {};
    bool da = false;

    Tcosnullstellen()
    {
        constexpr int weite = 64; // ulps searched on each side of k pi / 2
        for (int i = 0; i < 4; ++i) {
            const double mitte = (2 * i + 1) * (std::numbers::pi / 2.0);
            const bool links = i % 2 == 0; // cosine positive below pi/2, 5 pi/2
            double x = mitte;
            for (int s = 0; s < weite; ++s) x = std::nextafter(x, 0.0);
            if ((std::cos(x) > 0.0) != links) return;
            int wechsel = 0;
            for (int s = 0; s < 2 * weite; ++s) {
                const double weiter = std::nextafter(x, 100.0);
                const bool jetzt = std::cos(weiter) > 0.0;
                if (std::cos(weiter) == 0.0) return;
                if (jetzt != (std::cos(x) > 0.0)) {
                    if (++wechsel > 1) return;
                    grenze[i] = x;
                }
                x = weiter;
            }
            if (wechsel != 1) return;
        }
        da = true;
    }
};

const Tcosnullstellen cosnullstellen;

} // namespace

double coszeichen(double phase) noexcept
{
    const Tcosnullstellen& z = cosnullstellen;
    if (z.da && phase >= 0.0 && phase <= z.grenze[3]) {
        // Counted, not branched: the quadrant changes every few samples.
        const int k = (phase > z.grenze[0]) + (phase > z.grenze[1]) + (phase > z.grenze[2]);
        return (k & 1) ? -1.0 : 1.0;
    }
    return std::cos(phase) > 0.0 ? 1.0 : (std::cos(phase) < 0.0 ? -1.0 : 0.0);
}

// A reference oscillator marks every second period of the tone; per position in that span
// the pattern averages the signal (10 % per span), and the pattern is subtracted. Whatever
// repeats with the tone cancels; the rest leaves scaled by 0.9.
void tonreduktion(std::int32_t* __restrict block, int laenge)
{
    constexpr double zweipi = 2.0 * std::numbers::pi;
    Tton& t = ton;
    for (int n = 0; n < laenge; ++n) {
        const double f = settings.tonfrequenz;
        const double phase = zweipi * f * t.zaehler / samplerate + t.phasenversatz;
        if (phase > zweipi) {
            t.phasenversatz = phase - zweipi;
            t.zaehler = 0;
        }
        ++t.zaehler;
        // Positions past the pattern all behave alike; stopping the count there keeps it finite.
        if (t.position <= tonmusterlaenge) ++t.position;
        // Only the sign of the cosine counts: an upward zero crossing toggles the parity.
        const double c = coszeichen(phase);
        if (t.altcos < 0.0 && c > 0.0) {
            t.paritaet = (t.paritaet + 1) % 2;
            if (t.paritaet == 0) t.position = 1;
        }
        t.altcos = c;
        if (t.position <= tonmusterlaenge) {
            double& muster = t.tonmuster[t.position - 1];
            const std::int32_t x = block[n];
            muster = 0.9 * muster + 0.1 * x;
            // Exact in double; saturates where the 32-bit difference would overflow.
            block[n] = rnd(static_cast<double>(x) - rnd(muster));
        }
    }
    settings.tonanzeige = settings.tonfrequenz;
}
