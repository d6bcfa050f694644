#pragma once
// The per-block copies for the display: written once per block by the dynamics chain on the
// audio thread, read by the display on the UI thread. Each element is a relaxed atomic, so
// a frame may show parts of two blocks but never a torn value or a data race.
#include <cstdint>

#include "kern/blocks.h"
#include "kern/relaxed.h"

struct Tkopien {
    relaxed<std::int32_t> rawkopie[blocklen];
    relaxed<std::int32_t> workkopie[blocklen];
    relaxed<double> pegelein{0.0};
    relaxed<double> pegelaus{0.0};
};

extern Tkopien kopien;

// Fills plain arrays from the copies, for code that works on a whole block.
void kopienlesen(std::int32_t raw[blocklen], std::int32_t work[blocklen]) noexcept;
