#pragma once
// One processing cycle: capture slot -> filter chain -> dynamics chain -> playback slot.
// Any producer can fill ring.inbuffers[n], run the cycle for slot n and read ring.outbuffers[n].
#include <cstdint>

#include "kern/blocks.h"

void fetchblock(std::int32_t n);  // capture slot n -> rawblock, workblock
void storeblock(std::int32_t n);  // workblock x gain (+ click) -> playback slot n
void klickton();                  // fills clickblock
void processblock();
void umgehung(Tblocks& b) noexcept; // A/B: the captured block in place of the processed one              // one cycle for slot ring.ringindex

// Output step s = 0..10 (10 loudest) as a gain: 2^(s - 9).
double ausgangsfaktorfuerstufe(std::int32_t stufe);
