/*
 * Builds the test material: reads mono 16-bit WAV speech, makes seeded white or pink noise at unit
 * rms, and mixes it at a chosen SNR against the speech's whole-file rms. Sets are filled by
 * materialanhaengen, which names each clean/noisy pair and advances a caller-held seed so every
 * mixture gets its own noise. durchdenzyklus pushes a signal block by block through the program's
 * processing cycle under whatever settings the caller made, for example sprachbandpass.
 * speexentrauscht runs Speex's denoiser as a comparison.
 */
#include "sprachmaterial.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>

#include <sndfile.h>
#include <speex/speex_preprocess.h>

#include "stufen/filter/filterdesign.h"
#include "kern/blocks.h"
#include "kern/settings.h"
#include "lauf/signalweg.h"
#include "lauf/cycle.h"
#include "stufen/kette.h"

namespace {

const std::filesystem::path ordner = OHRWALD_SPRACHE_DIR;

// Standard normal values from the standard's fully specified engine and our own Box-Muller,
// so a seed gives the same noise with every library.
class Normal {
public:
    // mt19937's output sequence for a seed is fixed by the standard, but the library's
    // distributions are not, hence the Box-Muller below.
    explicit Normal(std::uint32_t seed) : gen_(seed) {}
    double operator()()
    {
        // Each pair of uniforms yields two independent normals, and the sine one is kept for the
        // next call.
        if (hat_) {
            hat_ = false;
            return zweiter_;
        }
        double u1;
        // u1 = 0 is drawn again, since log(0) is minus infinity.
        do u1 = gleich();
        while (u1 <= 0.0);
        const double u2 = gleich();
        const double r = std::sqrt(-2.0 * std::log(u1));
        zweiter_ = r * std::sin(2 * std::numbers::pi * u2);
        hat_ = true;
        return r * std::cos(2 * std::numbers::pi * u2);
    }

private:
    // Dividing the 32-bit output by 2^32 keeps the largest value just below 1.
    double gleich() { return gen_() / 4294967296.0; } // [0, 1)
    std::mt19937 gen_;
    double zweiter_ = 0;
    bool hat_ = false;
};

double effektiv(const std::vector<double>& x)
{
    double s = 0;
    for (double v : x) s += v * v;
    return x.empty() ? 0.0 : std::sqrt(s / static_cast<double>(x.size()));
}

} // namespace

std::vector<std::string> sprachdateien()
{
    std::vector<std::string> namen;
    std::error_code ec;
    // A missing folder sets ec and yields an empty list instead of throwing. Sorting keeps the set
    // order, and so each file's seeds, the same on every system.
    for (const auto& e : std::filesystem::directory_iterator(ordner, ec))
        if (e.path().extension() == ".wav") namen.push_back(e.path().stem().string());
    std::sort(namen.begin(), namen.end());
    return namen;
}

std::vector<double> sprache(const std::string& name)
{
    return sprachdatei(ordner / (name + ".wav"));
}

std::vector<double> sprachdatei(const std::filesystem::path& pfad)
{
    SF_INFO info{};
    SNDFILE* sf = sf_open(pfad.c_str(), SFM_READ, &info);
    if (!sf) return {};
    std::vector<double> x;
    // Only mono files at the program's sample rate are read. Any other format, an open failure or
    // a short read yields an empty vector.
    if (info.channels == 1 && info.samplerate == samplerate) {
        std::vector<short> s(static_cast<std::size_t>(info.frames));
        if (sf_readf_short(sf, s.data(), info.frames) == info.frames) x.assign(s.begin(), s.end());
    }
    sf_close(sf);
    return x;
}

std::vector<double> rauschen(Rauschart art, std::size_t n, std::uint32_t seed)
{
    Normal normal(seed);
    std::vector<double> x(n);
    if (art == Rauschart::weiss) {
        for (double& v : x) v = normal();
    } else {
        // Three poles and zeros spread over the band approximate a 1/f power slope within
        // about 0.5 dB; the first samples let the filter settle.
        constexpr double b[4] = {0.049922035, -0.095993537, 0.050612699, -0.004408786};
        constexpr double a[4] = {1.0, -2.494956002, 2.017265875, -0.522189400};
        double xs[4] = {}, ys[4] = {};
        // 20000 samples, about 1.8 s at 11025 Hz, are filtered and thrown away before output
        // starts.
        const std::size_t vorlauf = 20000;
        for (std::size_t i = 0; i < n + vorlauf; ++i) {
            // Rotating right by one moves the histories on, so indices 1..3 hold the previous
            // three values when the new sample goes into index 0.
            std::rotate(xs, xs + 3, xs + 4);
            std::rotate(ys, ys + 3, ys + 4);
            xs[0] = normal();
            ys[0] = b[0] * xs[0] + b[1] * xs[1] + b[2] * xs[2] + b[3] * xs[3] - a[1] * ys[1] - a[2] * ys[2] - a[3] * ys[3];
            if (i >= vorlauf) x[i - vorlauf] = ys[0];
        }
    }
    // Unit rms lets mischen set the noise level with a single factor. An empty or all-zero vector
    // is left unscaled.
    const double e = effektiv(x);
    if (e > 0)
        for (double& v : x) v /= e;
    return x;
}

std::vector<double> mischen(const std::vector<double>& sauber, Rauschart art, double snrdb, std::uint32_t seed)
{
    std::vector<double> r = rauschen(art, sauber.size(), seed);
    // Speech with rms 1000 at 6 dB SNR gives a factor of 1000·10^-0.3 ≈ 501. The noise is as long
    // as the speech.
    const double faktor = effektiv(sauber) * std::pow(10.0, -snrdb / 20.0);
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = sauber[i] + faktor * r[i];
    return r;
}

void materialanhaengen(std::vector<Tmaterial>& satz, const std::string& name, const std::vector<double>& sauber,
                       std::initializer_list<double> snrs, std::uint32_t& seed)
{
    // Order is white first, then pink, with each SNR inside. The seed is incremented before use,
    // so materialsatz, starting at 1000, gives its first file seeds 1001..1006.
    for (Rauschart art : {Rauschart::weiss, Rauschart::rosa})
        for (double snr : snrs) {
            Tmaterial m;
            // int() truncates, so SNRs of 2.5 and 2 dB would get the same name.
            m.name = name + (art == Rauschart::weiss ? " weiss " : " rosa ") + std::to_string(int(snr)) + " dB";
            m.art = art;
            m.snrdb = snr;
            m.sauber = sauber;
            m.verrauscht = mischen(sauber, art, snr, ++seed);
            satz.push_back(std::move(m));
        }
}

std::vector<Tmaterial> materialsatz()
{
    std::vector<Tmaterial> satz;
    std::uint32_t seed = 1000;
    for (const std::string& name : sprachdateien()) materialanhaengen(satz, name, sprache(name), {0.0, 6.0, 12.0}, seed);
    return satz;
}

bool wavschreiben(const std::string& pfad, const std::vector<double>& x)
{
    SF_INFO info{};
    info.samplerate = samplerate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open(pfad.c_str(), SFM_WRITE, &info);
    if (!sf) return false;
    std::vector<short> s(x.size());
    // Rounding, then clamping to the 16-bit range, makes overs saturate instead of wrapping.
    for (std::size_t i = 0; i < x.size(); ++i) s[i] = static_cast<short>(std::clamp(std::lrint(x[i]), -32768L, 32767L));
    const bool ok = sf_write_short(sf, s.data(), static_cast<sf_count_t>(s.size())) == static_cast<sf_count_t>(s.size());
    // The file is closed even when the write fell short, and both must succeed.
    return sf_close(sf) == 0 && ok;
}

void sprachbandpass()
{
    // Starting from cleared settings and the chain's base setup keeps earlier tests' choices out
    // of this one.
    settings = {};
    kettegrundeinstellung();
    settings.hpaktiv = true;
    settings.hpgrenzfrq = 250;
    settings.hpordnung = 2;
    settings.tpaktiv = true;
    settings.tpgrenzfrq = 3000;
    settings.tpordnung = 2;
    signalwegneu();
    filterupdate();
}

std::vector<double> durchdenzyklus(const std::vector<double>& x)
{
    std::vector<double> aus;
    aus.reserve(x.size() + blocklen);
    blocks.ausgangsfaktor = 1.0;
    // Every block is written to and read from the ring slot that was current when the call began.
    const std::int32_t slot = ring.ringindex;
    for (std::size_t s = 0; s < x.size(); s += blocklen) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(blocklen); ++i) {
            // The last block is zero-padded, and the output is cut back to the input length, so
            // any delay of the cycle stays in the result.
            const double v = s + i < x.size() ? x[s + i] : 0.0;
            ring.inbuffers[slot][i] = static_cast<std::int16_t>(std::clamp(std::lrint(v), -32768L, 32767L));
        }
        processblock();
        aus.insert(aus.end(), ring.outbuffers[slot], ring.outbuffers[slot] + blocklen);
    }
    aus.resize(x.size());
    return aus;
}

std::vector<double> speexentrauscht(const std::vector<double>& x, int unterdrueckungdb, int rahmen)
{
    SpeexPreprocessState* st = speex_preprocess_state_init(rahmen, samplerate);
    int an = 1, aus = 0;
    // Only denoising is switched on; AGC, VAD and dereverberation stay off, so the level is not
    // changed by anything other than the suppression.
    speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_DENOISE, &an);
    speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &unterdrueckungdb);
    speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_AGC, &aus);
    speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_VAD, &aus);
    speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_DEREVERB, &aus);
    std::vector<double> y;
    y.reserve(x.size() + static_cast<std::size_t>(rahmen));
    std::vector<spx_int16_t> puffer(static_cast<std::size_t>(rahmen));
    for (std::size_t s = 0; s < x.size(); s += static_cast<std::size_t>(rahmen)) {
        for (std::size_t i = 0; i < puffer.size(); ++i) {
            const double v = s + i < x.size() ? x[s + i] : 0.0;
            puffer[i] = static_cast<spx_int16_t>(std::clamp(std::lrint(v), -32768L, 32767L));
        }
        // Speex works in place, so the buffer holds the output after the call.
        speex_preprocess_run(st, puffer.data());
        y.insert(y.end(), puffer.begin(), puffer.end());
    }
    speex_preprocess_state_destroy(st);
    y.resize(x.size());
    return y;
}
