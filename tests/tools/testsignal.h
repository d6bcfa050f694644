#pragma once
// Test inputs made in the test: sine files written with libsndfile, a single-bin measure.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <sndfile.h>

inline std::vector<double> sinus(double f, double amp, double rate, std::size_t n, double phase = 0.0)
{
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = amp * std::sin(2 * std::numbers::pi * f * i / rate + phase);
    return v;
}

// Writes interleaved frames (values on the 16-bit scale) as 16-bit PCM in `format`.
inline bool schreibe(const std::string& path, int format, int rate, int channels, const std::vector<double>& frames)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!sf) return false;
    std::vector<short> s(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) s[i] = static_cast<short>(std::lrint(frames[i]));
    const bool ok = sf_write_short(sf, s.data(), static_cast<sf_count_t>(s.size())) == static_cast<sf_count_t>(s.size());
    return sf_close(sf) == 0 && ok;
}

struct Tgelesen {
    SF_INFO info{};
    std::vector<short> samples;
    bool ok = false;
};

inline Tgelesen lies(const std::string& path)
{
    Tgelesen g;
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &g.info);
    if (!sf) return g;
    g.samples.resize(static_cast<std::size_t>(g.info.frames * g.info.channels));
    g.ok = sf_readf_short(sf, g.samples.data(), g.info.frames) == g.info.frames;
    sf_close(sf);
    return g;
}

// Amplitude of the component at frequency f (a direct single-bin DFT over the whole span).
template <class V>
double amplitude(const V& x, double f, double rate, std::size_t von = 0, std::size_t bis = 0)
{
    if (bis == 0) bis = x.size();
    double re = 0, im = 0;
    for (std::size_t i = von; i < bis; ++i) {
        const double w = 2 * std::numbers::pi * f * i / rate;
        re += x[i] * std::cos(w);
        im -= x[i] * std::sin(w);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(bis - von);
}
