#include "dateien/demosignal.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "kern/blocks.h"
#include "kern/rnd.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double fs = samplerate;

// An RBJ cookbook biquad, enough to shape the noise and the voice.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }
};

Biquad makebiquad(char art, double f, double q)
{
    const double w = 2 * pi * f / fs, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    Biquad b;
    switch (art) {
    case 'l': b.b0 = (1 - c) / 2; b.b1 = 1 - c; b.b2 = (1 - c) / 2; break;
    case 'h': b.b0 = (1 + c) / 2; b.b1 = -(1 + c); b.b2 = (1 + c) / 2; break;
    default: b.b0 = alpha; b.b1 = 0; b.b2 = -alpha; break; // band-pass, peak gain 1
    }
    b.a1 = -2 * c;
    b.a2 = 1 - alpha;
    b.b0 /= a0; b.b1 /= a0; b.b2 /= a0; b.a1 /= a0; b.a2 /= a0;
    return b;
}

// Morse keying, 1 while the key is down; at w words per minute a dot lasts 1.2 / w s.
std::vector<bool> morsekey(const char* text, double dot, std::size_t n)
{
    static const char* codes[26] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
                                    ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
                                    "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
    std::vector<bool> key;
    const auto units = [&](int u, bool down) {
        const auto len = static_cast<std::size_t>(u * dot * fs);
        key.insert(key.end(), len, down);
    };
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') { units(4, false); continue; } // 7 with the letter gap before
        for (const char* s = codes[*p - 'A']; *s; ++s) {
            units(*s == '.' ? 1 : 3, true);
            units(1, false);
        }
        units(2, false);
    }
    key.resize(n, false);
    return key;
}

} // namespace

std::vector<std::int16_t> demosignal()
{
    const auto n = static_cast<std::size_t>(demosekunden * fs);
    std::vector<double> x(n, 0.0);

    // Band noise; everything passes the receiver's IF passband at the end.
    std::mt19937 gen(20240611);
    std::normal_distribution<double> normal(0.0, 1.0);
    for (auto& v : x) v = 1400.0 * normal(gen);

    // Telegraphy at 700 Hz, keyed with 5 ms raised-cosine edges, 0.5 .. 9.5 s.
    const auto cwstart = static_cast<std::size_t>(0.5 * fs), cwende = static_cast<std::size_t>(9.5 * fs);
    const auto key = morsekey("CQ DE OHRWALD K", 1.2 / 20, cwende - cwstart);
    const double rampe = 0.005 * fs;
    double huelle = 0.0;
    for (std::size_t i = cwstart; i < cwende; ++i) {
        huelle = std::clamp(huelle + (key[i - cwstart] ? 1.0 : -1.0) / rampe, 0.0, 1.0);
        const double weich = 0.5 - 0.5 * std::cos(pi * huelle);
        x[i] += 6000.0 * weich * std::sin(2 * pi * 700.0 * static_cast<double>(i) / fs);
    }

    // Voice band, 10 .. 19.5 s: a gliding glottal pulse train through three formant
    // resonators that move from vowel to vowel, in syllables of about a quarter second.
    const double vokale[5][3] = {{730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010},
                                 {570, 840, 2410},  {300, 870, 2240}};
    const auto vstart = static_cast<std::size_t>(10.0 * fs), vende = vstart + static_cast<std::size_t>(36 * 0.26 * fs);
    std::vector<double> stimme(vende - vstart, 0.0);
    double glottis = 0.0, vorher = 0.0;
    Biquad f1, f2, f3;
    int vokal = -1;
    for (std::size_t i = vstart; i < vende; ++i) {
        const double t = static_cast<double>(i - vstart) / fs;
        const int silbe = static_cast<int>(t / 0.26);
        if (silbe != vokal) {
            vokal = silbe;
            const auto* v = vokale[(silbe * 3) % 5];
            const Biquad a = makebiquad('b', v[0], 6), b = makebiquad('b', v[1], 8), c = makebiquad('b', v[2], 10);
            // Keep the resonators' memories so the vowel changes without a click.
            f1.b0 = a.b0; f1.b2 = a.b2; f1.a1 = a.a1; f1.a2 = a.a2;
            f2.b0 = b.b0; f2.b2 = b.b2; f2.a1 = b.a1; f2.a2 = b.a2;
            f3.b0 = c.b0; f3.b2 = c.b2; f3.a1 = c.a1; f3.a2 = c.a2;
        }
        const double pitch = 125.0 + 25.0 * std::sin(2 * pi * 0.7 * t) + 10.0 * std::sin(2 * pi * 3.1 * t);
        glottis += pitch / fs;
        if (glottis >= 1.0) glottis -= 1.0;
        // The step of a falling sawtooth: one pulse per period, all harmonics equally strong.
        const double saege = 1.0 - 2.0 * glottis;
        const double puls = saege - vorher;
        vorher = saege;
        const double klang = f1.step(puls) + 0.8 * f2.step(puls) + 0.5 * f3.step(puls);
        // Syllables with a pause after every seventh, each under a half-sine swell.
        const double silbenhuelle = silbe % 8 == 7 ? 0.0 : std::sin(pi * std::fmod(t, 0.26) / 0.26);
        stimme[i - vstart] = silbenhuelle * klang;
    }
    double stimmspitze = 1e-9;
    for (double v : stimme) stimmspitze = std::max(stimmspitze, std::abs(v));
    for (std::size_t i = vstart; i < vende; ++i) x[i] += 12000.0 / stimmspitze * stimme[i - vstart];

    // Heterodyne whistle drifting slowly around 1500 Hz, its phase integrated from the drift.
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / fs;
        const double f = 1500.0 + 60.0 * std::sin(2 * pi * t / 26.0 - 0.4);
        phase += 2 * pi * f / fs;
        x[i] += 3000.0 * std::sin(phase);
    }

    // The IF passband of an SSB receiver, 300..2700 Hz, fourth order on each side.
    Biquad hp1 = makebiquad('h', 300, 0.54), hp2 = makebiquad('h', 300, 1.31);
    Biquad lp1 = makebiquad('l', 2700, 0.54), lp2 = makebiquad('l', 2700, 1.31);
    for (auto& v : x) v = lp2.step(lp1.step(hp2.step(hp1.step(v))));

    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(rnd(x[i]), -32768, 32767));
    return out;
}

const std::vector<std::pair<std::string, std::string>>& demoeinstellungen()
{
    static const std::vector<std::pair<std::string, std::string>> werte = {
        {"bf1aktiv", "1"},      {"bf1sperre", "1"},      {"bf1einrasten", "1"}, {"bf1mittefrq", "1500"},
        {"bf1breite", "0.03"},  {"hpaktiv", "1"},        {"hpgrenzfrq", "250"}, {"tpaktiv", "1"},
        {"tpgrenzfrq", "2800"}, {"dynverstaktiv", "1"},  {"rauschpegel", "-30"}, {"digaus", "9"},
    };
    return werte;
}
