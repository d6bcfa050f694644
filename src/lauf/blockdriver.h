#pragma once
// Drives the processing cycle from memory the way the capture path drives it from the sound
// card: each block goes into capture slot ring.ringindex, processblock() runs, playback slot
// ring.ringindex is read, and ring.ringindex advances modulo 10.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "kern/blocks.h"

// One cycle on blocks.laenge samples (a block, or a part of one in the low-delay mode). `n`
// (<= blocks.laenge) samples in; a short block is padded with zeros, and only the first `n`
// output samples are copied out.
void blockschritt(const std::int16_t* in, int n, std::int16_t* out);

// The same cycle on samples the caller has already put into capture slot ring.ringindex (its
// first `n`): the rest of the slot is zeroed, and the processed samples are returned where
// they lie in the playback slot, valid until that slot comes round again.
const std::int16_t* blockvorort(int n);

// Called after every block with the blocks done and the samples consumed so far (including
// any padding); returning false stops the run.
using Tnachblock = std::function<bool(std::int64_t bloecke, std::int64_t samples)>;

// Runs `n` samples through the cycle into `out` (also n samples long). Returns the number of
// blocks run, which is less than ceil(n / blocklen) only if `nachblock` stopped the run.
std::int64_t verarbeitung(const std::int16_t* in, std::size_t n, std::int16_t* out, const Tnachblock& nachblock = {});
