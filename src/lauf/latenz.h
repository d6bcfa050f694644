#pragma once
// The live sound's delay as a setting: the samples of each playback request to the sound
// device. A new block waits one and three quarters to two requests for playback and the
// sound server buffers about one more, so a smaller request saves about three times its
// length of delay and leaves less room for a late block. "minimal" also runs the cycle on
// parts of a block, so a sample need not wait for its whole block to be captured.
#include <cstdint>

#include "kern/blocks.h"
#include "kern/relaxed.h"

enum Tlatenz : std::int32_t { latenzniedrig = 0, latenznormal = 1, latenzsicher = 2, latenzminimal = 3 };

inline constexpr const char* latenznamen[] = {"niedrig", "normal", "sicher", "minimal"};

// 128, 256 or 512 samples (11.6, 23.2, 46.4 ms), 128 for "minimal"; a value out of range
// counts as "sicher".
constexpr int wiedergabeanfrage(std::int32_t latenz) noexcept
{
    return latenz == latenzniedrig || latenz == latenzminimal ? 128 : (latenz == latenznormal ? 256 : 512);
}

// The samples one cycle runs on: a whole block, or the part of one in the low-delay mode.
inline constexpr int minimalteilblock = teilblockmin;
constexpr int teilblock(std::int32_t latenz) noexcept
{
    return latenz == latenzminimal ? minimalteilblock : blocklen;
}

// The setting; the sound device reads it each time it opens.
struct Tlatenzwahl {
    relaxed<std::int32_t> latenz{latenzniedrig};
};

extern Tlatenzwahl latenzwahl;

// What the listener waits: the sound devices' share (ms, as a device reports it; not positive
// while it knows none) and the stages' own delays (look-ahead, frame delay) as now switched.
double hoerverzoegerungms(double geraetems) noexcept;
