#pragma once
// Interference for tests of the stages that remove it: carriers, a drifting whistle, a keyed
// tone, clicks with jitter and noise, all at 11025 Hz on the 16-bit sample scale, plus a tone
// level that follows a known phase. Deterministic: the same seed gives the same samples.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace stoer {

constexpr double fs = 11025.0;
constexpr double zweipi = 2.0 * std::numbers::pi;

// A tone with its running phase (rad), so that its level can be measured where it drifts.
struct Tton {
    std::vector<double> signal;
    std::vector<double> phase;
};

inline Tton traeger(double f, double amp, std::size_t n, double phase0 = 0.0)
{
    Tton t{std::vector<double>(n), std::vector<double>(n)};
    for (std::size_t i = 0; i < n; ++i) {
        t.phase[i] = zweipi * f * double(i) / fs + phase0;
        t.signal[i] = amp * std::sin(t.phase[i]);
    }
    return t;
}

// A whistle whose frequency swings sinusoidally by +-hub Hz around f0 once per periode seconds.
inline Tton pfeifton(double f0, double hub, double periode, double amp, std::size_t n)
{
    Tton t{std::vector<double>(n), std::vector<double>(n)};
    double phi = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        t.phase[i] = phi;
        t.signal[i] = amp * std::sin(phi);
        const double f = f0 + hub * std::sin(zweipi * double(i) / (fs * periode));
        phi += zweipi * f / fs;
    }
    return t;
}

// A tone keyed on and off at random lengths in [anmin, anmax] and [ausmin, ausmax] seconds,
// with 5 ms raised-cosine edges. `taste` is the keying envelope 0..1.
struct Tgetastet {
    Tton ton;
    std::vector<double> taste;
};

inline Tgetastet getastet(double f, double amp, std::size_t n, unsigned seed, double anmin = 0.08,
                          double anmax = 0.35, double ausmin = 0.08, double ausmax = 0.3)
{
    Tgetastet g{traeger(f, amp, n), std::vector<double>(n, 0.0)};
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> an(anmin, anmax), aus(ausmin, ausmax);
    const std::size_t rampe = std::size_t(0.005 * fs);
    std::size_t i = std::size_t(aus(gen) * fs);
    while (i < n) {
        const std::size_t lang = std::size_t(an(gen) * fs);
        for (std::size_t k = 0; k < lang && i + k < n; ++k) {
            const std::size_t rand = std::min(k, lang - 1 - k);
            g.taste[i + k] = rand >= rampe ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * double(rand) / double(rampe));
        }
        i += lang + std::size_t(aus(gen) * fs);
    }
    for (std::size_t k = 0; k < n; ++k) g.ton.signal[k] *= g.taste[k];
    return g;
}

// Clicks of `breite` seconds (a Hann-shaped burst of random-sign samples, peak `amp`) at `rate`
// per second, each displaced from its regular place by up to +-jitter of the spacing.
// `anfang` holds each click's first sample.
struct Tklicks {
    std::vector<double> signal;
    std::vector<std::size_t> anfang;
    std::size_t breite = 0;
};

inline Tklicks klicks(std::size_t n, double amp, double rate, double jitter, unsigned seed,
                      double breite = 0.001)
{
    Tklicks k{std::vector<double>(n, 0.0), {}, std::size_t(std::lround(breite * fs))};
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> versatz(-jitter, jitter);
    std::bernoulli_distribution vorzeichen(0.5);
    const double abstand = fs / rate;
    for (double t = abstand / 2; t + abstand * jitter + double(k.breite) < double(n); t += abstand) {
        const std::size_t a = std::size_t(std::lround(t + versatz(gen) * abstand));
        k.anfang.push_back(a);
        // Odd width puts the peak of the Hann shape on one sample.
        for (std::size_t j = 0; j < k.breite; ++j) {
            const double w = 0.5 - 0.5 * std::cos(zweipi * double(j + 1) / double(k.breite + 1));
            const double s = j == k.breite / 2 ? 1.0 : (vorzeichen(gen) ? 1.0 : -1.0);
            k.signal[a + j] += amp * w * s;
        }
    }
    return k;
}

inline std::vector<double> rauschen(std::size_t n, double rms, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> g(0.0, rms);
    std::vector<double> v(n);
    for (auto& x : v) x = g(gen);
    return v;
}

inline std::vector<double> summe(std::vector<double> a, const std::vector<double>& b)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] += b[i];
    return a;
}

// Amplitude of the component that follows `phase` over [von, bis): the signal is turned down
// by that phase and averaged under a Hann window. For a fixed frequency this is one DFT bin.
template <class V>
double tonpegel(const V& x, const std::vector<double>& phase, std::size_t von, std::size_t bis)
{
    std::complex<double> s{};
    double wsum = 0.0;
    const double n = double(bis - von);
    for (std::size_t i = von; i < bis; ++i) {
        const double w = 0.5 - 0.5 * std::cos(zweipi * (double(i - von) + 0.5) / n);
        s += w * double(x[i]) * std::polar(1.0, -phase[i]);
        wsum += w;
    }
    return 2.0 * std::abs(s) / wsum;
}

inline double db(double verhaeltnis) { return 20.0 * std::log10(verhaeltnis); }

template <class V>
double spitze(const V& x, std::size_t von, std::size_t bis)
{
    double m = 0.0;
    for (std::size_t i = von; i < bis && i < x.size(); ++i) m = std::max(m, std::abs(double(x[i])));
    return m;
}

template <class V>
double effektiv(const V& x, std::size_t von, std::size_t bis)
{
    double s = 0.0;
    for (std::size_t i = von; i < bis; ++i) s += double(x[i]) * double(x[i]);
    return std::sqrt(s / double(std::max<std::size_t>(1, bis - von)));
}

} // namespace stoer
