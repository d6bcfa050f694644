/*
 * Turns 16-bit samples into RMS and peak dBFS, at once with pegelvon or piece by piece with
 * Tpegelsumme, and builds the single JSON object for --stats, writing non-finite figures as null.
 */
#include "werkzeug/stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

void Tpegelsumme::dazu(const std::int16_t* samples, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const std::int16_t s = samples[i];
        summe_ += static_cast<double>(s) * s;
        // The cast to int makes -32768 give 32768, that is 0 dBFS.
        spitze_ = std::max(spitze_, std::abs(static_cast<int>(s)));
    }
    anzahl_ += n;
}

Tpegel Tpegelsumme::pegel() const
{
    Tpegel p;
    // With no samples or only zeros rms is 0 and log10 gives -inf.
    const double rms = anzahl_ == 0 ? 0.0 : std::sqrt(summe_ / static_cast<double>(anzahl_));
    p.rmsdbfs = 20.0 * std::log10(rms / 32768.0);
    p.peakdbfs = 20.0 * std::log10(spitze_ / 32768.0);
    return p;
}

Tpegel pegelvon(const std::vector<std::int16_t>& samples)
{
    Tpegelsumme s;
    s.dazu(samples.data(), samples.size());
    return s.pegel();
}

namespace {
std::string zahl(double v, int stellen)
{
    if (!std::isfinite(v)) return "null";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", stellen, v);
    return buf;
}
std::string genau(double v)
{
    if (!std::isfinite(v)) return "null";
    char buf[64];
    // 17 significant digits let a double read back exactly.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}
} // namespace

std::string statsjson(const Tstatistik& s)
{
    // Example: 10 audio seconds in 0.5 s gives 20.0; zero processing time gives infinity, written
    // as null.
    const double mal = s.rechensekunden > 0.0 ? s.audiosekunden / s.rechensekunden : INFINITY;
    std::string j = "{";
    j += "\"blocks\": " + std::to_string(s.bloecke);
    j += ", \"audio_seconds\": " + zahl(s.audiosekunden, 6);
    j += ", \"processing_seconds\": " + zahl(s.rechensekunden, 6);
    j += ", \"times_real_time\": " + zahl(mal, 1);
    j += ", \"input_rms_dbfs\": " + zahl(s.ein.rmsdbfs, 2);
    j += ", \"input_peak_dbfs\": " + zahl(s.ein.peakdbfs, 2);
    j += ", \"output_rms_dbfs\": " + zahl(s.aus.rmsdbfs, 2);
    j += ", \"output_peak_dbfs\": " + zahl(s.aus.peakdbfs, 2);
    j += ", \"pegelein\": " + genau(s.pegelein);
    j += ", \"pegelaus\": " + genau(s.pegelaus);
    j += "}";
    return j;
}
