// Run: build/bench/resampler_bench. The variable-ratio resamplers Debian offers, as the playback uses one: mono at 11025 Hz,
// requests of 256 samples, the ratio moved every request by a few ppm around +1000 ppm. Time
// per request and share of a core, and the quality on a 1 kHz tone: the residual after fitting
// the tone at the frequency the ratio gives, in dB below the tone.
#include <benchmark/benchmark.h>

#include <samplerate.h>
#include <soxr.h>
#include <speex/speex_resampler.h>
#include <zita-resampler/vresampler.h>

#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr double fs = 11025;
constexpr int anfrage = 256;
constexpr double ton = 1000;

// The loop's ratio for request k: +1000 ppm and a wobble of a few ppm, as its jitter gives.
double ratio(int k)
{
    return 1.0 + 1000e-6 + 3e-6 * std::sin(0.05 * k);
}

struct Tquelle {
    std::vector<float> x;
    std::size_t pos = 0;
    Tquelle() : x(1 << 20)
    {
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = float(0.5 * std::sin(2 * M_PI * ton / fs * double(i)));
    }
    const float* jetzt() const { return x.data() + pos; }
    std::size_t rest() const { return x.size() - pos; }
};

// The residual after fitting the tone whose phase `phase` gives for each output sample (the
// input position it stands for), in dB below the tone. The resampler's own delay is a constant
// phase, which the fit takes up.
double restdb(const std::vector<float>& y, const std::vector<double>& phase)
{
    const std::size_t a = 4096, n = y.size() - a;
    double cc = 0, ss = 0, cs = 0, yc = 0, ys = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double c = std::cos(phase[a + i]), s = std::sin(phase[a + i]);
        cc += c * c; ss += s * s; cs += c * s; yc += y[a + i] * c; ys += y[a + i] * s;
    }
    const double det = cc * ss - cs * cs;
    const double A = (yc * ss - ys * cs) / det, B = (ys * cc - yc * cs) / det;
    double rest = 0, sig = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double f = A * std::cos(phase[a + i]) + B * std::sin(phase[a + i]);
        rest += (y[a + i] - f) * (y[a + i] - f);
        sig += f * f;
    }
    return 10 * std::log10(rest / sig);
}

using Tlauf = std::function<void(Tquelle&, float*, int, double)>; // n outputs at the ratio

// Quality, apart from the timing: 60 s at a steady +1000 ppm set anew every request, and 60 s
// at the wobbling ratio, each against the tone the ratio should give.
void guete(benchmark::State& state, Tlauf lauf, bool wackeln)
{
    Tquelle q;
    std::vector<float> aus(anfrage), y;
    std::vector<double> phase;
    double pos = 0;
    const int n = int(60 * fs / anfrage);
    for (int k = 0; k < n; ++k) {
        const double v = wackeln ? ratio(k) : 1.0 + 1000e-6;
        lauf(q, aus.data(), anfrage, v);
        y.insert(y.end(), aus.begin(), aus.end());
        for (int j = 0; j < anfrage; ++j, pos += v) phase.push_back(2 * M_PI * ton / fs * pos);
    }
    state.counters[wackeln ? "Rest_wackelnd_dB" : "Rest_dB"] = restdb(y, phase);
}

void messen(benchmark::State& state, Tlauf lauf)
{
    Tquelle q;
    std::vector<float> aus(anfrage);
    int k = 0;
    for (auto _ : state) {
        lauf(q, aus.data(), anfrage, ratio(k++));
        benchmark::DoNotOptimize(aus.data());
        if (q.rest() < 8192) q.pos = 0;
    }
    // Share of one core: the time per request over the request's duration.
    state.counters["Kern_%"] = benchmark::Counter(double(state.iterations()) * anfrage / fs / 100.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    guete(state, lauf, false);
    guete(state, lauf, true);
}


void zita(benchmark::State& state)
{
    VResampler r;
    r.setup(1.0, 1, 32);
    r.reset();
    messen(state, [&](Tquelle& q, float* aus, int n, double v) {
        r.set_rratio(1.0 / v);
        r.out_data = aus;
        r.out_count = unsigned(n);
        r.inp_data = const_cast<float*>(q.jetzt());
        r.inp_count = unsigned(q.rest());
        const unsigned vorher = r.inp_count;
        r.process();
        q.pos += vorher - r.inp_count;
    });
}
BENCHMARK(zita);

void soxr(benchmark::State& state)
{
    soxr_error_t fehler = nullptr;
    const soxr_quality_spec_t qs = soxr_quality_spec(SOXR_HQ, SOXR_VR);
    soxr_t s = soxr_create(1.01, 1.0, 1, &fehler, nullptr, &qs, nullptr);
    if (fehler) {
        state.SkipWithError(fehler);
        return;
    }
    soxr_set_io_ratio(s, 1.0, 0);
    messen(state, [&](Tquelle& q, float* aus, int n, double v) {
        soxr_set_io_ratio(s, v, std::size_t(n));
        std::size_t fertig = 0;
        while (fertig < std::size_t(n)) {
            std::size_t idone = 0, odone = 0;
            soxr_process(s, q.jetzt(), 64, &idone, aus + fertig, std::size_t(n) - fertig, &odone);
            q.pos += idone;
            fertig += odone;
        }
    });
    soxr_delete(s);
}
BENCHMARK(soxr);

void samplerate(benchmark::State& state, int art)
{
    int fehler = 0;
    SRC_STATE* s = src_new(art, 1, &fehler);
    messen(state, [&](Tquelle& q, float* aus, int n, double v) {
        long fertig = 0;
        while (fertig < n) {
            SRC_DATA d{};
            d.data_in = q.jetzt();
            d.input_frames = 64;
            d.data_out = aus + fertig;
            d.output_frames = n - fertig;
            d.src_ratio = 1.0 / v;
            src_process(s, &d);
            q.pos += std::size_t(d.input_frames_used);
            fertig += d.output_frames_gen;
        }
    });
    src_delete(s);
}
BENCHMARK_CAPTURE(samplerate, sinc_fastest, SRC_SINC_FASTEST);
BENCHMARK_CAPTURE(samplerate, sinc_medium, SRC_SINC_MEDIUM_QUALITY);

void speex(benchmark::State& state)
{
    int fehler = 0;
    // The ratio as a fraction of whole numbers: in_rate / out_rate at ppm resolution.
    constexpr spx_uint32_t nenner = 11025000;
    SpeexResamplerState* s = speex_resampler_init_frac(1, nenner, nenner, 11025, 11025, 5, &fehler);
    speex_resampler_skip_zeros(s);
    messen(state, [&](Tquelle& q, float* aus, int n, double v) {
        speex_resampler_set_rate_frac(s, spx_uint32_t(std::lround(nenner * v)), nenner, 11025, 11025);
        spx_uint32_t fertig = 0;
        while (fertig < spx_uint32_t(n)) {
            spx_uint32_t ein = 64, raus = spx_uint32_t(n) - fertig;
            speex_resampler_process_float(s, 0, q.jetzt(), &ein, aus + fertig, &raus);
            q.pos += ein;
            fertig += raus;
            if (ein == 0 && raus == 0) break;
        }
    });
    speex_resampler_destroy(s);
}
BENCHMARK(speex);

} // namespace
