#pragma once
// How well processed speech keeps the clean speech: a frequency-weighted segmental SNR.
//
//   Tsprachmass m = sprachmass(sauber, verarbeitet);   // m.db: higher is better
//
// Both signals are on the 16-bit sample scale at 11025 Hz, `sauber` the clean speech and
// `verarbeitet` what came out of a stage (with its delay). The measure:
//  1. aligns `verarbeitet` to `sauber` in time by the peak of their cross-correlation, searching
//     delays of -maxversatz..+maxversatz samples (or takes the delay given to sprachmassbei);
//  2. cuts both into 352-sample frames (32 ms) with half overlap, Hann window, 1024-point spectra,
//     and keeps the frames whose clean energy is within 35 dB of the loudest clean frame;
//  3. per third-octave band (centres 1000 * 2^(j/3) Hz, j = -7..4: 198 to 3175 Hz, edges at
//     centre * 2^(+-1/6)) takes the band magnitudes X (clean) and Y (processed) as the root of
//     the summed bin powers;
//  4. scales every Y by the one least-squares gain g that minimises sum (X - g Y)^2 over all
//     kept frames and bands (fitted on magnitudes, so a filter's phase response costs nothing,
//     as it is not heard);
//  5. takes each band's SNR 10 * log10(X^2 / (X - g Y)^2) clamped to -10..35 dB, averages the
//     bands of a frame weighted by X^0.4, and the frames evenly.
// Frames of digital silence in the clean speech never count, so pauses do not enter; judge the
// noise left in the pauses with pausenpegel.
#include <cstddef>
#include <vector>

struct Tsprachmass {
    double db = 0;     // the measure, dB
    int versatz = 0;   // samples by which `verarbeitet` lags `sauber` (negative: leads)
    double gain = 0;   // least-squares gain applied to the processed band magnitudes
    int rahmen = 0;    // frames that counted
};

Tsprachmass sprachmass(const std::vector<double>& sauber, const std::vector<double>& verarbeitet,
                       int maxversatz = 1102);
Tsprachmass sprachmassbei(const std::vector<double>& sauber, const std::vector<double>& verarbeitet,
                          int versatz);

// Level in dB of full scale (32767) of the mean power of `signal` over the samples where the
// clean speech is silent: the 352-sample frames of `sauber` whose energy is more than 60 dB
// below its loudest frame, from sample `ab` on (skip a stage's learning time with it).
// `versatz` is the signal's lag behind `sauber`, as sprachmass reports it.
double pausenpegel(const std::vector<double>& sauber, const std::vector<double>& signal,
                   int versatz = 0, std::size_t ab = 0);

// Level in dB of full scale (32767) of the mean power of x[von..bis) (bis = 0: to the end).
double pegeldb(const std::vector<double>& x, std::size_t von = 0, std::size_t bis = 0);
