/*
 * Runs the cycle on memory instead of the sound card, splitting a long buffer into cycles of
 * blocks.laenge samples.
 */
#include "lauf/blockdriver.h"

#include <algorithm>

#include "lauf/cycle.h"

const std::int16_t* blockvorort(int n)
{
    const std::int32_t slot = ring.ringindex;
    // Zeroing the tail keeps samples left from an earlier block out of a short last cycle.
    std::fill(ring.inbuffers[slot] + std::min(n, blocks.laenge), ring.inbuffers[slot] + blocks.laenge, std::int16_t{0});
    processblock();
    ring.ringindex = (slot + 1) % ringslots;
    return ring.outbuffers[slot];
}

void blockschritt(const std::int16_t* in, int n, std::int16_t* out)
{
    std::copy(in, in + n, ring.inbuffers[ring.ringindex]);
    const std::int16_t* aus = blockvorort(n);
    std::copy(aus, aus + n, out);
}

std::int64_t verarbeitung(const std::int16_t* in, std::size_t n, std::int16_t* out, const Tnachblock& nachblock)
{
    std::int64_t bloecke = 0;
    const std::size_t laenge = static_cast<std::size_t>(blocks.laenge);
    // Example: n 2500 with laenge 1024 gives cycles of 1024, 1024 and 452 samples, and the last
    // nachblock call sees 3072.
    for (std::size_t pos = 0; pos < n; pos += laenge) {
        const int len = static_cast<int>(std::min<std::size_t>(laenge, n - pos));
        blockschritt(in + pos, len, out + pos);
        ++bloecke;
        if (nachblock && !nachblock(bloecke, static_cast<std::int64_t>(pos + laenge))) break;
    }
    return bloecke;
}
