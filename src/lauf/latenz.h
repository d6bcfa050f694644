#pragma once
// The live sound's delay as a setting: the samples of each playback request to the sound
// device. A new block waits one and three quarters to two requests for playback and the
// sound server buffers about one more, so a smaller request saves about three times its
// length of delay and leaves less room for a late block.
#include <cstdint>

#include "kern/relaxed.h"

enum Tlatenz : std::int32_t { latenzniedrig = 0, latenznormal = 1, latenzsicher = 2 };

inline constexpr const char* latenznamen[] = {"niedrig", "normal", "sicher"};

// 128, 256 or 512 samples (11.6, 23.2, 46.4 ms); a value out of range counts as "sicher".
constexpr int wiedergabeanfrage(std::int32_t latenz) noexcept
{
    return latenz == latenzniedrig ? 128 : (latenz == latenznormal ? 256 : 512);
}

// The setting; the sound device reads it each time it opens.
struct Tlatenzwahl {
    relaxed<std::int32_t> latenz{latenzniedrig};
};

extern Tlatenzwahl latenzwahl;
