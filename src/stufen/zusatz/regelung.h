#pragma once
// Level control ("Regelung"): brings the speech's peak envelope to a target level. A look-ahead
// of regelungvorlauf samples lets the gain come down before a peak reaches the output, so a
// sudden loud signal neither overshoots nor clips; the gain rises slowly after a hang, and only
// while the signal stands well above its noise floor, so pauses keep the gain of the speech
// around them. A weak station, whose speech never stands that far above the noise, still lifts
// the gain through its mean power over a syllable's time. Runs after the squelch, before the
// output gain.
#include <cstdint>

#include "kern/blocks.h"
#include "kern/relaxed.h"
#include "kern/uebersetzbar.h"
#include "stufen/stufe.h"


constexpr int regelungvorlauf = 64;       // look-ahead, samples (5.8 ms): the stage's delay
constexpr double regelunghoechstdb = 30;  // largest gain, dB
constexpr int agczielmin = -30, agczielmax = -6; // dBFS, the target's range

struct Tregelung {
    double faktor[blocklen] = {};         // gain applied to each output sample of the block
    // State, fresh at start and when switched on.
    bool lief = false;
    double verlauf[regelungvorlauf] = {}; // the look-ahead: input waiting for its output time
    int pos = 0;
    double spitze = 0;                    // peak envelope of the input, sample units
    long halten = 0;                      // samples left before the envelope may fall
    double kurz = 0;                      // short-term mean square of the input
    double boden = 0;                     // noise floor of that mean square
    double unterboden[4] = {};            // its minimum in each of the last sub-windows
    double aktboden = 0;
    double mittel = 0;                    // mean square over a syllable's time (0.2 s)
    double mittelboden = 0;               // its floor, found as the short-term power's
    double untermittel[4] = {};
    double aktmittel = 0;
    double altboden = 0, altmittel = 0;   // the least of the finished sub-windows
    long unterzaehler = 0;
    long anlauf = 0;                      // samples since the fresh start, up to 0.6 s
    int unterindex = 0;
    double gewinn = 1;                    // current gain, as a factor
    long offen = 0;                       // samples the squelch has been open, up to 0.6 s
};
class Tregelungsstufe final : public Tstufe {
public:
    const char* name() const noexcept override { return "regelung"; }
    void verarbeiten(Tblocks& b) noexcept override { regeln(b.workblock, b.laenge); }
    void zuruecksetzen() noexcept override;
    int verzoegerung() const noexcept override { return an_ ? regelungvorlauf : 0; }
    void grundeinstellung() noexcept override
    {
        an_ = false;
        ziel_ = -16;
    }
    bool an() const noexcept override { return an_; }
    const char* titel() const noexcept override { return UEBERSETZBAR("Toptions", "Regelung"); }
    char taste() const noexcept override { return 'R'; }
    Tstufenmarke marke() const noexcept override
    {
        return {UEBERSETZBAR("Marken", "AGC"), UEBERSETZBAR("Marken", "Die Regelung ist an.")};
    }

    void regeln(std::int32_t* block, int laenge = blocklen) noexcept; // one block in place while switched on
    // Settings, from any thread.
    void setzean(bool an) noexcept { an_ = an; }
    void setzeziel(std::int32_t dbfs) noexcept { ziel_ = dbfs; } // clamped when used
    std::int32_t ziel() const noexcept { return ziel_; }
    const Tregelung& zustand() const noexcept { return r_; }

private:
    Tregelung r_{};
    relaxed<bool> an_{false};
    relaxed<std::int32_t> ziel_{-16};
};

extern Tregelungsstufe regelungsstufe; // the chain's
