#pragma once
// States the audio thread reports to the display's marks: written once per block, read by the
// display timer. Nothing here changes the sound.
#include <cstdint>

#include "kern/relaxed.h"

struct Tanzeigewerte {
    // Output samples that hit the 16-bit limits, counted since start (wraps). The display
    // compares it with the count it saw last.
    relaxed<std::uint32_t> uebersteuert{0};
    relaxed<bool> sperrezu; // the squelch holds the output below half its gain
};

extern Tanzeigewerte anzeigewerte;
