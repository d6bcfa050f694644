#pragma once
// Sample-rate conversion with libsoxr at high quality, mono, float64, fed in pieces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kern/rnd.h"

class Tresampler {
public:
    Tresampler(double vonrate, double nachrate);
    ~Tresampler();
    Tresampler(const Tresampler&) = delete;
    Tresampler& operator=(const Tresampler&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Converts n samples and appends what comes out to `out`.
    void process(const double* in, std::size_t n, std::vector<double>& out);
    // Drains the filter's tail; call once after the last piece.
    void finish(std::vector<double>& out);

private:
    void run(const double* in, std::size_t n, std::vector<double>& out);
    void* soxr_ = nullptr;
    double ratio_;
    std::string error_;
};

// Length of `frames` samples at `vonrate` after conversion to `nachrate`.
long long resampledlength(long long frames, double vonrate, double nachrate);

// Whole-signal conversion, output trimmed or zero-padded to resampledlength().
bool resampleall(const std::vector<double>& in, double vonrate, double nachrate, std::vector<double>& out,
                 std::string& error);

// A converted value back to a 16-bit sample: nearest, clipped to the sample range.
inline std::int16_t auf16(double v)
{
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(rnd(v), -32768, 32767));
}
