#pragma once
// A dynamics chain from the zero state, fed from a signal given per absolute sample index.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "kern/blocks.h"
#include "kern/kopien.h"
#include "kern/settings.h"
#include "stufen/pegel/pegelkette.h"
#include "stufen/pegel/pegelmessung.h"
#include "stufen/pegel/rauschreduktion.h"
#include "stufen/pegel/tonreduktion.h"
#include "kern/denormals.h"
#include "lauf/signalweg.h"

class Pegel : public ::testing::Test {
protected:
    void SetUp() override
    {
        flushdenormals(); // as on the audio thread
        settings = {};
        signalwegneu();
        t = 0;
    }

    // Puts the next block of the signal into rawblock and workblock.
    template <class F>
    void laden(F signal)
    {
        for (int n = 0; n < blocklen; ++n) {
            const std::int32_t v = signal(t + n);
            blocks.rawblock[n] = v;
            blocks.workblock[n] = v;
        }
        t += blocklen;
    }

    template <class F>
    void laufen(long bloecke, F signal)
    {
        for (long b = 0; b < bloecke; ++b) {
            laden(signal);
            pegelkette(blocks);
        }
    }

    // The block as the meters and the display saw it, before the squelch.
    const std::int32_t* workkopie()
    {
        std::int32_t roh[blocklen];
        kopienlesen(roh, kopie);
        return kopie;
    }

    long t = 0; // absolute index of the next sample
    std::int32_t kopie[blocklen] = {};
};

// Sampled sine, rounded to whole sample units.
inline auto sinus(double f, double a, double phase = 0.0)
{
    return [=](long i) {
        return static_cast<std::int32_t>(std::lround(a * std::sin(2.0 * std::numbers::pi * f * i / samplerate + phase)));
    };
}

inline auto konstant(std::int32_t v)
{
    return [=](long) { return v; };
}

// Magnitude of a biquad at f, evaluated directly from its transfer function.
inline double betragsgang(const double zaehler[3], const double nenner[3], double f)
{
    const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * f / samplerate);
    return std::abs((zaehler[0] + zaehler[1] * z + zaehler[2] * z * z) / (nenner[0] + nenner[1] * z + nenner[2] * z * z));
}

// Amplitude of the component at f in a block, by a Hann-windowed direct DFT.
inline double amplitude(const std::int32_t* x, double f)
{
    std::complex<double> s = 0.0;
    double wsum = 0.0;
    for (int n = 0; n < blocklen; ++n) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / blocklen);
        s += w * x[n] * std::polar(1.0, -2.0 * std::numbers::pi * f * n / samplerate);
        wsum += w;
    }
    return 2.0 * std::abs(s) / wsum;
}

// Gain of the 5 ms smoothing at 0 Hz, from its two constants.
inline double glattgewinn()
{
    return (200.0 / samplerate) / (1.0 - std::exp(-200.0 / samplerate));
}
