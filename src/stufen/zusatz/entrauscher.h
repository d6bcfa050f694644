#pragma once
// Spectral noise reduction ("Entrauscher"): short-time spectra (384 samples, a third of that
// apart), a noise estimate that follows the power where speech is absent and is held near a
// tracked minimum (about 1 s window), gains from a two-step decision-directed a-priori SNR
// weighted by the probability of speech, never below the largest reduction the user allows.
// Where the speech stands far above the noise, the estimate keeps closer to the minimum, so
// less of the speech goes with the noise.
// Runs after the filter chain; delay 256 samples (23.2 ms).
#include <cstdint>

#include <memory>

#include "kern/relaxed.h"
#include "kern/uebersetzbar.h"
#include "stufen/stufe.h"

constexpr int entrauscherfenster = 384;                          // samples per spectrum
constexpr int entrauscherschritt = 128;                          // samples between spectra
constexpr int entrauscherverzug = entrauscherfenster - entrauscherschritt; // delay, samples
constexpr int entrauscherdbmin = 0, entrauscherdbmax = 40; // dB, the largest reduction's range

void entrauscherbereiten(); // UI thread, before the first block: transform plans (done at load too)
struct Tentrauscherzustand;

class Tentrauscherstufe final : public Tstufe {
public:
    Tentrauscherstufe();
    ~Tentrauscherstufe() override;
    const char* name() const noexcept override { return "entrauscher"; }
    void vorbereiten() override;
    void verarbeiten(Tblocks& b) noexcept override { entrauscher(b.workblock, b.laenge); }
    void zuruecksetzen() noexcept override; // noise learnt anew, history silent
    int verzoegerung() const noexcept override { return an_ ? entrauscherverzug : 0; }
    void grundeinstellung() noexcept override
    {
        an_ = false;
        db_ = 20;
    }
    bool an() const noexcept override { return an_; }
    const char* titel() const noexcept override { return UEBERSETZBAR("Toptions", "Entrauscher"); }
    char taste() const noexcept override { return 'E'; }
    Tstufenmarke marke() const noexcept override
    {
        return {UEBERSETZBAR("Marken", "ER"), UEBERSETZBAR("Marken", "Der Entrauscher ist an.")};
    }

    void entrauscher(std::int32_t* block, int laenge = blocklen) noexcept; // one block (a multiple of its step) in place while switched on
    // Settings, from any thread.
    void setzean(bool an) noexcept { an_ = an; }
    void setzedb(std::int32_t db) noexcept { db_ = db; } // largest reduction, clamped when used
    std::int32_t db() const noexcept { return db_; }

private:
    std::unique_ptr<Tentrauscherzustand> z_; // large: on the heap, made with the object
    relaxed<bool> an_{false};
    relaxed<std::int32_t> db_{20};
};

extern Tentrauscherstufe entrauscherstufe; // the chain's

