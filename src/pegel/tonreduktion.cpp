#include "pegel/tonreduktion.h"

#include <cmath>
#include <numbers>

#include "globvar/blocks.h"
#include "globvar/rnd.h"
#include "globvar/settings.h"

Tton ton{};

// A reference oscillator marks every second period of the tone; per position in that span
// the pattern averages the signal (10 % per span), and the pattern is subtracted. Whatever
// repeats with the tone cancels; the rest leaves scaled by 0.9.
void tonreduktion()
{
    constexpr double zweipi = 2.0 * std::numbers::pi;
    Tton& t = ton;
    for (int n = 0; n < blocklen; ++n) {
        const double f = settings.tonfrequenz;
        const double phase = zweipi * f * t.zaehler / samplerate + t.phasenversatz;
        if (phase > zweipi) {
            t.phasenversatz = phase - zweipi;
            t.zaehler = 0;
        }
        ++t.zaehler;
        // Positions past the pattern all behave alike; stopping the count there keeps it finite.
        if (t.position <= tonmusterlaenge) ++t.position;
        const double c = std::cos(phase);
        if (t.altcos < 0.0 && c > 0.0) {
            t.paritaet = (t.paritaet + 1) % 2;
            if (t.paritaet == 0) t.position = 1;
        }
        t.altcos = c;
        if (t.position <= tonmusterlaenge) {
            double& muster = t.tonmuster[t.position - 1];
            const std::int32_t x = blocks.workblock[n];
            muster = 0.9 * muster + 0.1 * x;
            // Exact in double; saturates where the 32-bit difference would overflow.
            blocks.workblock[n] = rnd(static_cast<double>(x) - rnd(muster));
        }
    }
    settings.tonanzeige = settings.tonfrequenz;
}
