#pragma once
// The display timer on a recording: audio time stands in for the 150 ms wall clock. A tick
// follows every block that ends at or past the next multiple of 150 ms of audio.
#include <cstdint>

class Tanzeigetakt {
public:
    // Call after each block with the samples consumed so far; true when a tick is due now.
    bool nachblock(std::int64_t samples);
    std::int64_t takte() const { return takte_; }

private:
    std::int64_t takte_ = 0; // ticks given so far; tick k+1 falls due at (k+1) x 150 ms
};

// The level screen's work on one tick: spectra, smoothing "Mittel", signal-to-noise figures,
// and the screen's lower limits on the levels and ratios.
void pegelschirmtakt();

// A passband measuring run over ticks, as the panel runs one (messlauf, messtakt).
void zfmessstart();                    // zfkurve = 1.0, messtakt = 0, messlauf = true
void zfmesstakt(bool transformiert);   // one tick; `transformiert`: fftupdate already ran in it
void zfmessende();                     // ends a run early with what it has: smoothing, cut-offs
int zfspitzenbin();                    // the peak bin of zfkurve as the cut-off search finds it
