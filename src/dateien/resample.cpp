/*
 * Wraps a libsoxr converter for mono float64 samples. The constructor creates it at high quality
 * and keeps any creation error in error_. process() feeds pieces and finish() drains the tail,
 * both through run(), which appends to the caller's vector. After an error ok() is false and run()
 * does nothing. resampleall converts a whole vector and trims or pads it to resampledlength, so
 * piecewise and whole conversions end at one length.
 */
#include "dateien/resample.h"

#include <cmath>

#include <soxr.h>

Tresampler::Tresampler(double vonrate, double nachrate) : ratio_(nachrate / vonrate)
{
    soxr_error_t err = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ, 0);
    soxr_ = soxr_create(vonrate, nachrate, 1, &err, &io, &q, nullptr);
    if (err) error_ = std::string("resampler: ") + err;
}

Tresampler::~Tresampler()
{
    if (soxr_) soxr_delete(static_cast<soxr_t>(soxr_));
}

void Tresampler::run(const double* in, std::size_t n, std::vector<double>& out)
{
    if (!ok()) return;
    auto* s = static_cast<soxr_t>(soxr_);
    std::size_t given = 0;
    for (;;) {
        // Room for the rest of the input plus slack, e.g. 1000 samples at ratio 0.25 give 250 +
        // 1024 = 1274; out is then shrunk to what soxr wrote.
        const std::size_t room = static_cast<std::size_t>(std::ceil((n - given) * ratio_)) + 1024;
        const std::size_t old = out.size();
        out.resize(old + room);
        std::size_t idone = 0, odone = 0;
        soxr_error_t err = soxr_process(s, in ? in + given : nullptr, in ? n - given : 0, &idone,
                                        out.data() + old, room, &odone);
        out.resize(old + odone);
        if (err) {
            error_ = std::string("resampler: ") + err;
            return;
        }
        given += idone;
        // Input: done once all is taken and the output had room to spare. Flush: done when dry.
        if (in ? (given >= n && odone < room) : odone == 0) return;
    }
}

void Tresampler::process(const double* in, std::size_t n, std::vector<double>& out)
{
    // An empty vector's data() may be null, which run() would take as the end-of-input flush.
    if (n > 0) run(in, n, out);
}

void Tresampler::finish(std::vector<double>& out) { run(nullptr, 0, out); }

long long resampledlength(long long frames, double vonrate, double nachrate)
{
    // Nearest whole sample, e.g. 10 frames from 44100 to 11025 Hz: 2.5 rounds to 3.
    return std::llround(static_cast<double>(frames) * nachrate / vonrate);
}

bool resampleall(const std::vector<double>& in, double vonrate, double nachrate, std::vector<double>& out,
                 std::string& error)
{
    out.clear();
    if (vonrate == nachrate) {
        out = in;
        return true;
    }
    Tresampler r(vonrate, nachrate);
    r.process(in.data(), in.size(), out);
    r.finish(out);
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    // Padded with zeros or cut, whatever the filter's delay left.
    out.resize(static_cast<std::size_t>(resampledlength(static_cast<long long>(in.size()), vonrate, nachrate)), 0.0);
    return true;
}
