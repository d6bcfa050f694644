#pragma once
// A processing stage: one object that owns its state and works on the cycle's blocks in place.
//   vorbereiten    UI thread, before the run or between runs: may allocate (plans, buffers)
//   verarbeiten    audio thread, once per block: no allocation, lock, I/O or wait
//   zuruecksetzen  back to the fresh state, as at program start (tests, benchmarks)
//   verzoegerung   samples by which the stage, as now set, delays the sound
//   grundeinstellung  its settings back to those of the program's start (off)
//   an, marke      whether it is switched on, and the tag the panel shows while it is
// A stage's parameters are its own relaxed values, set through its setters from any thread;
// the settings table's rows (einstellungen/optionsmodell.cpp) call them.
// A stage switched off leaves the block untouched, so with every newer stage off the chain
// gives the original output bit for bit. The chain that runs them is stufen/kette.h.
#include "kern/blocks.h"

// A stage's tag in the panel's name line (two to four letters) and the sentence of its
// tooltip: German, translated in the context "Marken". No tag: nullptr.
struct Tstufenmarke {
    const char* zeichen = nullptr;
    const char* bedeutung = nullptr;
};

class Tstufe {
public:
    virtual ~Tstufe() = default;
    virtual const char* name() const noexcept = 0;
    virtual void vorbereiten() {}
    virtual void verarbeiten(Tblocks& b) noexcept = 0;
    virtual void zuruecksetzen() noexcept = 0;
    virtual int verzoegerung() const noexcept { return 0; }
    virtual void grundeinstellung() noexcept {} // its settings as at program start
    virtual bool an() const noexcept { return true; }
    virtual Tstufenmarke marke() const noexcept { return {}; }
    // The caption of its group on the settings dialog's page of stages, German, translated in
    // the context "Toptions"; the group holds the rows whose ohrwald.toml table is name().
    // nullptr: the stage has no such group (the original stages have theirs on fixed pages).
    virtual const char* titel() const noexcept { return nullptr; }
    // The panel's key that switches it on and off (an upper-case letter); 0: none.
    virtual char taste() const noexcept { return 0; }
};
