#pragma once
// The shared sample blocks of one processing cycle and the ten-slot block ring.
#include <cstdint>

#include "kern/relaxed.h"

constexpr int blocklen = 1024;
constexpr int ringslots = 10;
constexpr int samplerate = 11025;
// The low-delay mode runs the cycle on parts of a block: this many samples, or twice that.
constexpr int teilblockmin = 128;

struct Tblocks {
    std::int32_t rawblock[blocklen] = {};   // captured block, untouched after the input conversion
    std::int32_t workblock[blocklen] = {};  // processed in place by every stage
    std::int32_t clickblock[blocklen] = {}; // one block of click sound
    relaxed<bool> clickflag;                // set by the panel, cleared by the output conversion
    relaxed<double> ausgangsfaktor{0.0};    // output gain, 0 until the dialog sets it
    relaxed<bool> umgehen;                  // A/B: the captured sound is heard (set by the panel)
    bool umgangen = false;                  // audio thread: the last block was the captured one
    // Meters and display copies left out, for a run nobody watches (the file tool without its
    // level figures); the sound is the same either way.
    bool ohneanzeige = false;
    // Samples of this cycle, from the start of each block array: a whole block, or in the
    // low-delay mode a part of one (a multiple of teilblockmin). Set by whoever runs the cycle.
    int laenge = blocklen;
    int klickpos = blocklen; // audio thread: the click's samples given out so far
};

struct Tring {
    std::int16_t inbuffers[ringslots][blocklen] = {};  // capture slots
    std::int16_t outbuffers[ringslots][blocklen] = {}; // playback slots
    relaxed<std::int32_t> ringindex{0};                // slot the next cycle processes
};

extern Tblocks blocks;
extern Tring ring;
