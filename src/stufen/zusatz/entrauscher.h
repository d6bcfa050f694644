#pragma once
// Spectral noise reduction ("Entrauscher"): short-time spectra (384 samples, a third of that
// apart), a noise estimate that follows the power where speech is absent and is held near a
// tracked minimum (about 1 s window), gains from a two-step decision-directed a-priori SNR
// weighted by the probability of speech, never below the largest reduction the user allows.
// Where the speech stands far above the noise, the estimate keeps closer to the minimum, so
// less of the speech goes with the noise.
// Runs after the filter chain; delay 256 samples (23.2 ms).
#include <cstdint>

#include "stufen/stufe.h"

// Switched by settings.entrauscher; the floor of the gain by settings.entrauscherdb.

constexpr int entrauscherfenster = 384;                          // samples per spectrum
constexpr int entrauscherschritt = 128;                          // samples between spectra
constexpr int entrauscherverzug = entrauscherfenster - entrauscherschritt; // delay, samples
constexpr int entrauscherdbmin = 0, entrauscherdbmax = 40; // dB, the largest reduction's range

void entrauscherbereiten(); // UI thread, before the first block: transform plans (done at load too)
void entrauscher(std::int32_t* block); // audio thread: the block in place while switched on
void entrauscherneu();      // fresh state: noise learnt anew, history silent

// The stage in the chain.
class Tentrauscherstufe final : public Tstufe {
public:
    const char* name() const noexcept override { return "entrauscher"; }
    void vorbereiten() override;
    void verarbeiten(Tblocks& b) noexcept override;
    void zuruecksetzen() noexcept override;
    int verzoegerung() const noexcept override;
};
