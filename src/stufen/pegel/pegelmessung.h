#pragma once
// Level meters: peak envelopes and valley floors of input and output, and the two level
// values for the display (kopien.pegelein, kopien.pegelaus) in the mode settings.levelmodus.
#include "kern/blocks.h"

struct Tpegelmesser {
    double envein = 0.0, envaus = 0.0;     // peak envelopes of rawblock and workblock
    double floorein = 0.0, flooraus = 0.0; // their valley floors
    // The four trackers at every sample of the current block.
    double enveinblock[blocklen] = {};
    double envausblock[blocklen] = {};
    double flooreinblock[blocklen] = {};
    double floorausblock[blocklen] = {};
};

extern Tpegelmesser pegelmesser;

enum Levelmodus { spitze = 0, effektiv = 1, dynamik = 2 };

void pegelmessung(const std::int32_t* roh, const std::int32_t* block, int laenge = blocklen); // captured, processed

// Envelope over floor, with an envelope of exactly zero counting as no dynamics.
inline double dynamikverhaeltnis(double env, double floor) noexcept
{
    return env == 0.0 ? 1.0 : env / floor;
}
