/*
 * Drives the live cycle from a buffer: verarbeitung cuts it into blocklen pieces, and blockschritt
 * puts each one into the ring's current capture slot, zero-padded, runs processblock, copies that
 * slot's output back and then advances the ring.
 */
#include "tools/blockdriver.h"

#include <algorithm>

#include "waveiounit/cycle.h"

void blockschritt(const std::int16_t* in, int n, std::int16_t* out)
{
    const std::int32_t slot = ring.ringindex;
    std::int16_t* capture = ring.inbuffers[slot];
    std::copy(in, in + n, capture);
    std::fill(capture + n, capture + blocklen, std::int16_t{0});
    processblock();
    std::copy(ring.outbuffers[slot], ring.outbuffers[slot] + n, out);
    ring.ringindex = (slot + 1) % ringslots;
}

std::int64_t verarbeitung(const std::int16_t* in, std::size_t n, std::int16_t* out, const Tnachblock& nachblock)
{
    std::int64_t bloecke = 0;
    for (std::size_t pos = 0; pos < n; pos += blocklen) {
        const int len = static_cast<int>(std::min<std::size_t>(blocklen, n - pos));
        blockschritt(in + pos, len, out + pos);
        ++bloecke;
        // The callback's sample count is whole blocks, padding included; if it returns false, the
        // loop stops after this block.
        if (nachblock && !nachblock(bloecke, static_cast<std::int64_t>(pos) + blocklen)) break;
    }
    return bloecke;
}
