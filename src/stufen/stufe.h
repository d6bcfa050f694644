#pragma once
// A processing stage: one object that owns its state and works on the cycle's blocks in place.
//   vorbereiten    UI thread, before the run or between runs: may allocate (plans, buffers)
//   verarbeiten    audio thread, once per block: no allocation, lock, I/O or wait
//   zuruecksetzen  back to the fresh state, as at program start (tests, benchmarks)
//   verzoegerung   samples by which the stage, as now set, delays the sound
// A stage switched off leaves the block untouched, so with every newer stage off the chain
// gives the original output bit for bit. The chain that runs them is stufen/kette.h.
#include "kern/blocks.h"

class Tstufe {
public:
    virtual ~Tstufe() = default;
    virtual const char* name() const noexcept = 0;
    virtual void vorbereiten() {}
    virtual void verarbeiten(Tblocks& b) noexcept = 0;
    virtual void zuruecksetzen() noexcept = 0;
    virtual int verzoegerung() const noexcept { return 0; }
};
