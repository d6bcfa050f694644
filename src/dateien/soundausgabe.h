#pragma once
// The processed samples (mono, 11025 Hz) on their way into the output file, piece by piece;
// at another rate through a resampler fed in pieces. The file ends up the same as a
// conversion of the whole signal at once gives (see resample16).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dateien/resample.h"
#include "dateien/soundfile.h"

class Tsoundausgabe {
public:
    Tsoundausgabe(Tsoundwriter& writer, int rate);

    bool schreiben(const std::int16_t* samples, std::size_t n, std::string& error);
    // After the last piece: the resampler's tail, and at another rate exactly `frames` samples
    // in all (the recording's own length), padded with zeros where the conversion fell short.
    bool ende(long long frames, std::string& error);

private:
    bool abgeben(long long bis, std::string& error); // writes what is held, up to sample `bis`

    Tsoundwriter& writer_;
    int rate_;
    std::unique_ptr<Tresampler> resampler_;
    long long eingang_ = 0, geschrieben_ = 0;
    std::vector<double> stueck_, konvertiert_;
    std::vector<std::int16_t> halt_; // converted, not yet written
};
