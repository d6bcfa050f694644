#pragma once
// Tone reduction: learns the waveform that repeats every two periods of the tone at
// settings.tonfrequenz and subtracts it from the block it is given.
#include <cstdint>

#include "kern/blocks.h"

constexpr int tonmusterlaenge = 1998;

struct Tton {
    std::int32_t zaehler = 0;      // samples since the oscillator phase last wrapped
    double phasenversatz = 0.0;    // rad
    double altcos = 0.0;           // sign of the cosine of the previous sample's phase (+-1, 0 at start)
    std::int32_t paritaet = 0;     // toggles at every upward zero crossing
    std::int32_t position = 0;     // 1 at the start of a two-period span
    double tonmuster[tonmusterlaenge] = {}; // learned pattern, position p at index p - 1
};

extern Tton ton;

void tonreduktion(std::int32_t* block, int laenge = blocklen);

// The sign of std::cos(phase) as +1, -1 or 0, bit for bit, but without the cosine for phases
// in 0 .. 7 pi / 2, the range the oscillator runs in.
double coszeichen(double phase) noexcept;
