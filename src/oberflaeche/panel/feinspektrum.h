#pragma once
// The spectrum window's own analysis: a 4096-point transform of input and output, advanced by
// one block (1024 samples, three quarters overlap), for about 2.7 Hz per bin. Runs on the UI
// thread from the blocks the block ring hands over; never on the audio thread.
#include <cstdint>
#include <vector>

#include "kern/blocks.h"

constexpr int feinpunkte = 4096;
constexpr int feinbins = feinpunkte / 2 + 1;                  // 0 .. 5512.5 Hz
constexpr double feinbinbreite = double(samplerate) / feinpunkte; // Hz per bin
constexpr double nyquist = samplerate / 2.0;
constexpr float feinboden = -160.0f; // dBFS given to a bin with nothing in it
constexpr int feinvoll = feinpunkte / blocklen; // blocks until a transform holds no silence from before

struct fftw_plan_s;

class Tfeinspektrum {
public:
    Tfeinspektrum();
    ~Tfeinspektrum();
    Tfeinspektrum(const Tfeinspektrum&) = delete;
    Tfeinspektrum& operator=(const Tfeinspektrum&) = delete;

    // The next block pair: the history moves on by one block and both transforms are redone.
    void block(const std::int32_t ein[blocklen], const std::int32_t aus[blocklen]);
    // Back to silence (history and smoothing).
    void leeren();

    // Level per bin in dB relative to full scale (32767): a sine of amplitude A on a bin
    // reads 20 log10(A / 32767). `ein`/`aus`: the latest transform; `*glatt`: averaged over
    // a few transforms for a steadier trace.
    const std::vector<float>& ein() const noexcept { return db_[0]; }
    const std::vector<float>& aus() const noexcept { return db_[1]; }
    const std::vector<float>& einglatt() const noexcept { return glatt_[0]; }
    const std::vector<float>& ausglatt() const noexcept { return glatt_[1]; }
    std::uint64_t bloecke() const noexcept { return bloecke_; }

private:
    void transformieren(int kanal);

    std::vector<double> verlauf_[2]; // the last feinpunkte samples of each channel
    std::vector<double> fenster_;
    std::vector<float> db_[2], glatt_[2];
    double* eingabe_ = nullptr;
    void* ausgabe_ = nullptr; // fftw_complex[feinbins]
    fftw_plan_s* plan_ = nullptr;
    std::uint64_t bloecke_ = 0;
};
