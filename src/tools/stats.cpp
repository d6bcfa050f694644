/*
 * Turns sample buffers and run figures into one statistics line: pegelvon gives the RMS and peak
 * level in dBFS of 16-bit samples, and statsjson writes every figure as a JSON object, with
 * non-finite numbers as null.
 */
#include "tools/stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

Tpegel pegelvon(const std::vector<std::int16_t>& samples)
{
    double summe = 0.0;
    int spitze = 0;
    for (std::int16_t s : samples) {
        summe += static_cast<double>(s) * s;
        spitze = std::max(spitze, std::abs(static_cast<int>(s)));
    }
    Tpegel p;
    const double rms = samples.empty() ? 0.0 : std::sqrt(summe / static_cast<double>(samples.size()));
    // Full scale is 32768. An empty or all-zero buffer gives log10(0) = -infinity, which prints as
    // null. A peak of 16384 gives 20·log10(0.5) ≈ -6.02 dBFS.
    p.rmsdbfs = 20.0 * std::log10(rms / 32768.0);
    p.peakdbfs = 20.0 * std::log10(spitze / 32768.0);
    return p;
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
    // Seventeen significant digits let a double be read back exactly.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}
} // namespace

std::string statsjson(const Tstatistik& s)
{
    // With zero processing time the ratio is infinite and is printed as null.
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
