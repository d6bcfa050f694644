/*
 * Hands processed samples at samplerate to a Tsoundwriter: straight through when the file's rate
 * matches, otherwise through a Tresampler. Converted samples wait in halt_ and are written only up
 * to a few samples below the converted length so far. Call schreiben() for each piece, then ende()
 * once; ende() drains the resampler and writes exactly the requested total, zero-padded.
 */
#include "dateien/soundausgabe.h"

#include <algorithm>

#include "kern/blocks.h"

Tsoundausgabe::Tsoundausgabe(Tsoundwriter& writer, int rate) : writer_(writer), rate_(rate)
{
    if (rate_ != samplerate) resampler_ = std::make_unique<Tresampler>(samplerate, rate_);
}

bool Tsoundausgabe::abgeben(long long bis, std::string& error)
{
    // Never past `bis`: whatever lies beyond stays held for a later call.
    const auto k = std::min<long long>(static_cast<long long>(halt_.size()), bis - geschrieben_);
    if (k <= 0) return true;
    if (!writer_.write(halt_.data(), static_cast<std::size_t>(k), error)) return false;
    halt_.erase(halt_.begin(), halt_.begin() + static_cast<std::ptrdiff_t>(k));
    geschrieben_ += k;
    return true;
}

bool Tsoundausgabe::schreiben(const std::int16_t* samples, std::size_t n, std::string& error)
{
    if (!resampler_) return writer_.write(samples, n, error);
    if (!resampler_->ok()) {
        error = resampler_->error();
        return false;
    }
    stueck_.assign(samples, samples + n);
    konvertiert_.clear();
    resampler_->process(stueck_.data(), stueck_.size(), konvertiert_);
    for (double v : konvertiert_) halt_.push_back(auf16(v));
    eingang_ += static_cast<long long>(n);
    // The end trims to the recording's length, which rounding may put a few samples below
    // the converted length so far: those stay held until then.
    const long long rand = rate_ / samplerate + 2;
    return abgeben(resampledlength(eingang_, samplerate, rate_) - rand, error);
}

bool Tsoundausgabe::ende(long long frames, std::string& error)
{
    // At the cycle's own rate each piece went straight to the file and `frames` is not applied.
    if (!resampler_) return true;
    konvertiert_.clear();
    resampler_->finish(konvertiert_);
    if (!resampler_->ok()) {
        error = resampler_->error();
        return false;
    }
    for (double v : konvertiert_) halt_.push_back(auf16(v));
    const long long laenge = std::max(0LL, frames);
    // Converted samples count only up to the requested length; anything held beyond it is dropped
    // by the assign below.
    const long long inhalt = std::min(resampledlength(eingang_, samplerate, rate_), laenge);
    if (!abgeben(inhalt, error)) return false;
    halt_.assign(static_cast<std::size_t>(std::max(0LL, laenge - geschrieben_)), 0);
    return abgeben(laenge, error);
}
