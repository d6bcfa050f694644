#pragma once
// The filter chain: low-pass, high-pass and band filters over the cycle's workblock, in place,
// then the lock-ons and the band-filter redesign they ask for. Audio thread, once per block.
#include <cstdint>

#include "stufen/stufe.h"

void filterkette();

// The chain without the lock-ons, on a block in place: the cycle runs those beside the level
// trackers (pegelketteeinrastend), where they cost less.
void filterstufen(std::int32_t* block, int laenge = blocklen);

// The filters, in the chain's order; each runs only when filterstufen switches it on.
void tiefpass(std::int32_t* block, int laenge = blocklen);
void hochpass(std::int32_t* block, int laenge = blocklen);
void bandfilter1(std::int32_t* block, int laenge = blocklen);
void bandfilter2(std::int32_t* block, int laenge = blocklen);

// The filters as the chain's stage. Their memories are filterzustand (filterdaten.h), which
// the display reads for the lock-ons' centres; the designs are not state and stay.
class Tfilterstufe final : public Tstufe {
public:
    const char* name() const noexcept override { return "filter"; }
    void verarbeiten(Tblocks& b) noexcept override;
    void zuruecksetzen() noexcept override;
};

extern Tfilterstufe filterstufe; // the chain's

