#pragma once
// Noise blanker: finds impulses (clicks) in the captured block against the level of the
// signal around them and fills the hit samples by linear prediction from both sides. Runs before the
// filter chain, which would smear an impulse over many samples. The block leaves delayed by
// austasterverzug samples: the look-ahead that tells a click from the onset of a real signal.
#include <cstdint>

#include "kern/blocks.h"
#include "kern/relaxed.h"
#include "kern/uebersetzbar.h"
#include "stufen/stufe.h"
#include "stufen/zusatz/praediktion.h"

constexpr int austasterverzug = 96;     // samples of look-ahead (8.7 ms)
constexpr int austastervorlauf = 256;   // samples of history the predictor learns from
constexpr int austasterordnung = 16;
constexpr int austasterschwellemin = 10, austasterschwellemax = 40; // dB
constexpr int austasterpuffer = austastervorlauf + austasterverzug + blocklen;

struct Taustaster {
    // [0, vorlauf): samples already given out (repaired); [vorlauf, vorlauf + verzug): waiting;
    // then the newest block.
    double puffer[austasterpuffer] = {};
    std::uint8_t treffer[austasterpuffer] = {};  // to be filled
    std::uint8_t kandidat[austasterpuffer] = {}; // stood above the threshold
    std::int64_t zeit = 0;    // absolute index of puffer[0]
    std::int64_t laufanfang = -1, laufletzter = -1; // current run of samples above threshold
    int ende = austasterpuffer; // the buffer's samples in use: the newest block ends here
    relaxed<std::int32_t> getastet{0}; // impulses blanked since the start
};

class Taustasterstufe final : public Tstufe {
public:
    const char* name() const noexcept override { return "austaster"; }
    void verarbeiten(Tblocks& b) noexcept override { austasten(b.workblock, b.laenge); }
    void zuruecksetzen() noexcept override;
    int verzoegerung() const noexcept override { return an_ ? austasterverzug : 0; }
    void grundeinstellung() noexcept override
    {
        an_ = false;
        schwelle_ = 18;
    }
    bool an() const noexcept override { return an_; }
    const char* titel() const noexcept override { return UEBERSETZBAR("Toptions", "Störaustaster"); }
    char taste() const noexcept override { return 'K'; }
    Tstufenmarke marke() const noexcept override
    {
        return {UEBERSETZBAR("Marken", "SA"), UEBERSETZBAR("Marken", "Der Störaustaster ist an.")};
    }

    void austasten(std::int32_t* block, int laenge = blocklen) noexcept; // one block (or its first laenge) in place
    // Settings, from any thread.
    void setzean(bool an) noexcept { an_ = an; }
    void setzeschwelle(std::int32_t db) noexcept { schwelle_ = db; } // dB, clamped when used
    std::int32_t schwelle() const noexcept { return schwelle_; }
    std::int32_t getastet() const noexcept { return z_.getastet; } // impulses since the start

private:
    Taustaster z_{};
    relaxed<bool> an_{false};
    relaxed<std::int32_t> schwelle_{18};
};

extern Taustasterstufe austasterstufe; // the chain's
