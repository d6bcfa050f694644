#pragma once
// The dynamics chain: tone and noise reduction, levels, display copies, squelch. The click
// sound is the output conversion's (storeblock).
#include "stufen/stufe.h"

void pegelkette(Tblocks& b);

// The same, with the band filters' lock-ons run beside the trackers, sample by sample: the
// cycle's way after filterstufen(). Gives what filterkette() then pegelkette() give.
void pegelketteeinrastend(Tblocks& b);

// The lock-ons and the dynamics chain as one stage of the chain: the fused pass is the fast
// path. Its memories are the records the display reads (rausch, pegelmesser, ton; the lock-ons'
// in filterzustand).
class Tpegelstufe final : public Tstufe {
public:
    const char* name() const noexcept override { return "pegel"; }
    void verarbeiten(Tblocks& b) noexcept override;
    void zuruecksetzen() noexcept override;
};

extern Tpegelstufe pegelstufe; // the chain's

