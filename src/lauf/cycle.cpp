#include "lauf/cycle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kern/anzeigewerte.h"
#include "kern/rnd.h"
#include "stufen/kette.h"

namespace {
std::int16_t sat16(std::int32_t v)
{
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

bool amrand(std::int32_t v)
{
    return v <= -32768 || v >= 32767;
}
} // namespace

void fetchblock(std::int32_t n)
{
    const std::int16_t* in = ring.inbuffers[n];
    const int laenge = blocks.laenge;
    for (int i = 0; i < laenge; ++i) {
        blocks.rawblock[i] = in[i];
        blocks.workblock[i] = in[i];
    }
}

// Saturates rather than wrapping: a wrapped sample is a full-scale crack of the wrong sign.
// The click lasts a whole block; on parts of blocks it goes on over the parts that follow.
void storeblock(std::int32_t n)
{
    const bool click = blocks.clickflag;
    if (click) {
        klickton();
        blocks.klickpos = 0;
    }
    const int laenge = blocks.laenge;
    const int klickvon = blocks.klickpos;
    const int klickbis = std::min(blocklen - klickvon, laenge); // samples of this cycle with click
    const double faktor = blocks.ausgangsfaktor;
    std::int16_t* out = ring.outbuffers[n];
    std::uint32_t amlimit = 0; // for the display's clipping mark
    for (int i = 0; i < laenge; ++i) {
        std::int32_t v = sat16(rnd(blocks.workblock[i] * faktor));
        if (i < klickbis) v = sat16(v + sat16(blocks.clickblock[klickvon + i]));
        amlimit += amrand(v);
        out[i] = static_cast<std::int16_t>(v);
    }
    blocks.klickpos = klickvon + std::max(klickbis, 0);
    blocks.clickflag = false;
    if (amlimit) anzeigewerte.uebersteuert = anzeigewerte.uebersteuert + amlimit;
}

// A buzz at a quarter of the sample rate under a raised-cosine swell: +A, +A, 0, -A.
void klickton()
{
    for (int i = 0; i < blocklen; ++i) {
        const int phase = i % 4;
        const double sign = phase < 2 ? -1.0 : (phase == 2 ? 0.0 : 1.0);
        blocks.clickblock[i] = rnd((std::cos(2.0 + i * std::numbers::pi / 1024.0) - 1.0) * sign * 1000.0);
    }
}

// A/B: the captured block is played instead of the processed one, output gain unchanged. The
// chain works on beside it, so either way is instant; the block that switches fades from the
// one to the other, so neither way clicks. Not switched, nothing is touched.
void umgehung(Tblocks& b) noexcept
{
    const bool jetzt = b.umgehen;
    if (!jetzt && !b.umgangen) return;
    const std::int32_t* neu = jetzt ? b.rawblock : b.workblock;
    const int laenge = b.laenge;
    if (jetzt == b.umgangen) {
        std::copy_n(neu, laenge, b.workblock);
    } else {
        const std::int32_t* alt = jetzt ? b.workblock : b.rawblock;
        for (int i = 0; i < laenge; ++i) {
            const double w = (i + 0.5) / laenge; // share of the new
            b.workblock[i] = rnd(alt[i] + (neu[i] - alt[i]) * w);
        }
    }
    b.umgangen = jetzt;
}

void processblock()
{
    const std::int32_t n = ring.ringindex;
    fetchblock(n);
    ketteverarbeiten(blocks);
    umgehung(blocks);
    storeblock(n);
}

double ausgangsfaktorfuerstufe(std::int32_t stufe)
{
    return std::ldexp(1.0, stufe - 9);
}
