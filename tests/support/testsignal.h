#pragma once
// Test inputs made in the test: sine files written with libsndfile, a single-bin measure.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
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

// Writes mono 32-bit float samples (full scale 1.0) as a WAV, NaN and infinity as they are.
inline bool schreibefloat(const std::string& path, int rate, const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!sf) return false;
    const bool ok = sf_write_float(sf, samples.data(), static_cast<sf_count_t>(samples.size())) ==
                    static_cast<sf_count_t>(samples.size());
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

// White noise through fourth-order Butterworth edges at `unten` and `oben` Hz (RBJ sections).
inline std::vector<double> bandrauschen(double unten, double oben, double sigma, std::size_t n, unsigned seed)
{
    struct Bq {
        double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double step(double x)
        {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1; x1 = x; y2 = y1; y1 = y;
            return y;
        }
    };
    const auto bq = [](bool hoch, double f, double q) {
        const double w = 2 * std::numbers::pi * f / 11025, c = std::cos(w), al = std::sin(w) / (2 * q), a0 = 1 + al;
        const double k = hoch ? (1 + c) / 2 : (1 - c) / 2;
        return Bq{k / a0, (hoch ? -2 : 2) * k / a0, k / a0, -2 * c / a0, (1 - al) / a0};
    };
    Bq f[4] = {bq(true, unten, 0.5412), bq(true, unten, 1.3066), bq(false, oben, 0.5412), bq(false, oben, 1.3066)};
    std::mt19937 gen(seed);
    std::normal_distribution<double> normal(0.0, sigma);
    std::vector<double> v(n);
    for (auto& x : v) {
        x = normal(gen);
        for (auto& b : f) x = b.step(x);
    }
    return v;
}
