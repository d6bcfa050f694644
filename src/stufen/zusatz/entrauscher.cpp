#include "stufen/zusatz/entrauscher.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>

#include <fftw3.h>

#include "kern/blocks.h"
#include "kern/rnd.h"

namespace {

constexpr int nf = entrauscherfenster;
constexpr int nh = entrauscherschritt;
constexpr int nk = nf / 2 + 1;
constexpr double rahmenrate = double(samplerate) / nh; // spectra per second

// Per-spectrum factor of a one-pole smoother with time constant tau seconds.
double glatt(double tau) { return std::exp(-1.0 / (rahmenrate * tau)); }

// Minimum statistics: the floor is the least smoothed power of the last unterfenster windows
// of fensterrahmen spectra each, 0.74 s, so a noise that rises is followed within that.
constexpr int unterfenster = 4;
constexpr int fensterrahmen = 16;

} // namespace

// The per-bin values are floats in plain arrays, so that the loops over the bins run four bins
// at a time; the transform's buffers are aligned for FFTW's vector code.
struct Tentrauscherzustand {
    bool lief = false;       // switched on in the previous block
    long rahmen = 0;         // spectra since the fresh start
    int unterzaehler = 0;    // spectra in the current sub-window
    int unterindex = 0;      // sub-window being filled
    double ein[nf] = {};     // the last nf input samples
    double aus[nf] = {};     // overlap-add sum, its first nh samples complete
    alignas(64) double zeit[nf] = {};
    alignas(64) std::complex<double> spek[nk] = {};
    float leistung[nk] = {};                  // this spectrum's power
    float glattleistung[nk] = {};             // smoothed power S
    float unterminimum[unterfenster][nk] = {}; // minimum of S in each sub-window
    float aktminimum[nk] = {};                // minimum of S in the sub-window being filled
    float minimum[nk] = {};                   // minimum over all of them
    float rauschen[nk] = {};                  // noise power estimate
    float praesenz[nk] = {};                  // smoothed speech presence 0..1
    float altquadrat[nk] = {};                // squared gain of the previous spectrum
    float altgamma[nk] = {};                  // a-posteriori SNR of the previous spectrum
    float gewinn[nk] = {};                    // gain for this spectrum
    float anteil[nk] = {};                    // how far it follows the speech gain, 0..1
    float mittel[nk] = {};                    // mean power, for the steadiness
    float streuung[nk] = {};                  // mean squared deviation from it
    double snrdb = 10;                        // long-term SNR of the speech, dB
    double verhaeltnis = 1.3;                 // whole spectrum's power over its floor, smoothed
};

Tentrauscherstufe entrauscherstufe;

namespace {

struct Tplaene {
    fftw_plan hin = nullptr, rueck = nullptr;
    double fenster[nf] = {}; // square-root Hann, for analysis and synthesis
    double skala = 1.0;      // makes analysis x synthesis x overlap add up to one
    float glattgewicht[nk] = {}; // 1 / the weights of the five-bin smoothing at each bin
};
Tplaene plaene;

// Smoothing factors, worked out when the program loads (not on the audio thread's first
// spectrum, where a guarded static would be initialised).
struct Tkonstanten {
    float smooth = float(glatt(0.03));
    float rauschglatt = float(glatt(1.0));
    float stetig = float(glatt(0.3));
    float ximin = float(std::pow(10.0, -25.0 / 10.0));
    double vglatt = glatt(0.12);
    double snrglatt = glatt(2.0);
};
const Tkonstanten konst;

// Plans are made when the program loads, long before any audio thread runs.
const bool geplant = (entrauscherbereiten(), true);

// 2^x and log2(x) to about 1e-6, in plain arithmetic the compiler runs four bins at a time
// (the library's pow and exp, one call per bin, took most of the stage's time).
// Branch-free minimum and maximum (std::min and std::max take references and keep the
// compiler from running the loops four bins at a time).
inline float mn(float a, float b) { return a < b ? a : b; }
inline float mx(float a, float b) { return a > b ? a : b; }

inline float hoch2(float x)
{
    x = mx(mn(x, 126.0f), -126.0f);
    int n = static_cast<int>(x);
    n -= x < static_cast<float>(n);
    const float f = x - static_cast<float>(n);
    const float p = 1.0f + f * (0.69314720f + f * (0.24022657f + f * (0.05550357f + f * (0.00961832f + f * (0.00133335f + f * 0.00015469f)))));
    return p * std::bit_cast<float>((n + 127) << 23);
}
inline float log2(float x) // x > 0, normal
{
    const std::int32_t b = std::bit_cast<std::int32_t>(x);
    const float e = static_cast<float>((b >> 23) - 127);
    // m in [sqrt(1/2), sqrt(2)): log2(m) = 2 atanh(t) / ln 2 with t = (m - 1) / (m + 1).
    float m = std::bit_cast<float>((b & 0x007fffff) | 0x3f800000);
    const bool gross = m > 1.41421356f;
    m = gross ? 0.5f * m : m;
    const float t = (m - 1.0f) / (m + 1.0f), t2 = t * t;
    const float l = t * (2.88539008f + t2 * (0.96179669f + t2 * (0.57707801f + t2 * (0.41219858f + t2 * 0.32059415f))));
    return l + e + (gross ? 1.0f : 0.0f);
}

// The gain from an a-priori SNR xi is the Wiener gain r = xi / (1 + xi) softened by the
// exponent 3/4, which keeps more of a band's energy than the Wiener gain itself (the ear
// judges band levels, not waveforms). Its square r^1.5 takes one root; the gain itself is
// only ever needed as a logarithm.
inline float wiener(float xi) { return xi / (1.0f + xi); }
inline float gewinnquadrat(float r) { return r * std::sqrt(r); }
constexpr float gewinnexponent = 0.75f;

void spektrumbearbeiten(Tentrauscherzustand& ez, std::int32_t db)
{
    const float smooth = konst.smooth;        // power smoothing for the floor and the presence
    constexpr float praesenzglatt = 0.2f;     // per spectrum: presence follows within a few
    const float rauschglatt = konst.rauschglatt;
    const float stetig = konst.stetig;
    constexpr float ddalpha = 0.85f;          // decision-directed weight of the previous estimate
    const float ximin = konst.ximin;
    // The noise never above 1.6 x the tracked minimum in poor reception, the minimum itself
    // where the speech stands 14 dB or more above it: there a lower estimate spares the weak
    // parts of the speech, and the little noise left is masked by the speech.
    const double lage = std::clamp((ez.snrdb - 10.0) / 4.0, 0.0, 1.0);
    const float minbias = float(1.6 - 0.6 * lage);
    constexpr float delta = 5.0f;             // speech where the power is 5 x the minimum
    constexpr float qmax = 0.9f;              // largest a-priori probability of speech absence
    const float lgmin = -float(std::clamp<std::int32_t>(db, entrauscherdbmin, entrauscherdbmax)) / 20.0f * 3.32192809f;
    const float gmin = hoch2(lgmin);
    constexpr float log2e = 1.44269504f;

    for (int k = 0; k < nk; ++k) ez.leistung[k] = float(std::norm(ez.spek[k]));
    const float* p = ez.leistung;
    if (ez.rahmen == 0) {
        for (int k = 0; k < nk; ++k) {
            ez.rauschen[k] = p[k];
            ez.altquadrat[k] = 1.0f;
            ez.altgamma[k] = 1.0f;
            ez.mittel[k] = p[k];
            ez.streuung[k] = p[k] * p[k];
        }
    }
    // Power smoothed over five bins (weights 1 2 3 2 1) and in time; the bins beyond the
    // ends count as nothing, and their weights not at all.
    alignas(16) float pf[nk];
    alignas(16) float lambda[nk];
    alignas(16) float vorfaktor[nk];
    alignas(16) float apriori[nk];
    const auto wert = [&](int k) { return k >= 0 && k < nk ? p[k] : 0.0f; };
    for (int k : {0, 1, nk - 2, nk - 1})
        pf[k] = (wert(k - 2) + 2 * wert(k - 1) + 3 * p[k] + 2 * wert(k + 1) + wert(k + 2)) * plaene.glattgewicht[k];
    for (int k = 2; k < nk - 2; ++k) pf[k] = (p[k - 2] + 2 * p[k - 1] + 3 * p[k] + 2 * p[k + 1] + p[k + 2]) * (1.0f / 9);
    if (ez.rahmen == 0) {
        std::copy(pf, pf + nk, ez.glattleistung);
        std::copy(pf, pf + nk, ez.aktminimum);
        for (auto& u : ez.unterminimum) std::copy(pf, pf + nk, u);
    }
    for (int k = 0; k < nk; ++k) {
        ez.glattleistung[k] = smooth * ez.glattleistung[k] + (1 - smooth) * pf[k];
        ez.aktminimum[k] = mn(ez.aktminimum[k], ez.glattleistung[k]);
        float smin = ez.aktminimum[k];
        for (const auto& u : ez.unterminimum) smin = mn(smin, u[k]);
        ez.minimum[k] = smin;
    }
    for (int k = 0; k < nk; ++k) {
        // A noise's power scatters from spectrum to spectrum about as much as its mean; a
        // steady tone's hardly at all. A tone is not noise: it passes.
        ez.mittel[k] = stetig * ez.mittel[k] + (1 - stetig) * p[k];
        const float abw = p[k] - ez.mittel[k];
        ez.streuung[k] = stetig * ez.streuung[k] + (1 - stetig) * abw * abw;
    }
    for (int k = 0; k < nk; ++k) {

        // Speech where the smoothed power stands well above the floor; the noise follows the
        // power only as far as speech is absent, and stays between the floor and a little
        // above it (so a noise that rose is taken up as soon as the floor has followed).
        const float smin = ez.minimum[k];
        const float anwesend = ez.glattleistung[k] > delta * smin ? 1.0f : 0.0f;
        ez.praesenz[k] = praesenzglatt * ez.praesenz[k] + (1 - praesenzglatt) * anwesend;
        const float ad = rauschglatt + (1 - rauschglatt) * ez.praesenz[k];
        ez.rauschen[k] = ad * ez.rauschen[k] + (1 - ad) * p[k];
        lambda[k] = mx(mx(mn(ez.rauschen[k], minbias * smin), smin), 1e-10f);
    }
    // Short loops, each on arrays: the processor overlaps their iterations far better than
    // those of one long loop.
    for (int k = 0; k < nk; ++k) {
        const float l = lambda[k];
        // Decision-directed a-priori SNR, then a second step on this spectrum's own estimate,
        // which removes the first step's lag at onsets.
        const float gamma = mn(p[k] / l, 1e4f);
        const float xi1 = mx(ximin, ddalpha * ez.altquadrat[k] * ez.altgamma[k]
                                        + (1 - ddalpha) * mx(gamma - 1.0f, 0.0f));
        const float xi = mx(ximin, gewinnquadrat(wiener(xi1)) * gamma);
        const float r = wiener(xi);
        ez.altquadrat[k] = gewinnquadrat(r);
        ez.altgamma[k] = gamma;
        apriori[k] = xi;
        ez.gewinn[k] = r;
    }
    for (int k = 0; k < nk; ++k) {
        const float xi = apriori[k], r = ez.gewinn[k], gamma = ez.altgamma[k];

        // Weighted by the probability of speech: towards the floor where there is none, so
        // the pauses hold a steady, quiet rest instead of twittering tones. Never below the
        // floor, not even inside speech: deeper holes there are heard as warbling.
        const float q = mn(qmax, 1 - ez.praesenz[k]);
        const float v = mn(r * gamma, 500.0f);
        ez.anteil[k] = -v * log2e; // the exponent for now: 2^x below, in a short loop of its own
        vorfaktor[k] = q / (1 - q) * (1 + xi);
    }
    for (int k = 0; k < nk; ++k) ez.anteil[k] = 1.0f / (1.0f + vorfaktor[k] * hoch2(ez.anteil[k]));
    // Sums in four lanes, in a fixed order.
    float teil[3][4] = {};
    int k = 0;
    for (; k + 4 <= nk; k += 4)
        for (int j = 0; j < 4; ++j) {
            teil[0][j] += p[k + j];
            teil[1][j] += lambda[k + j];
            teil[2][j] += ez.minimum[k + j];
        }
    for (; k < nk; ++k) {
        teil[0][0] += p[k];
        teil[1][0] += lambda[k];
        teil[2][0] += ez.minimum[k];
    }
    const double summeleistung = double(teil[0][0] + teil[0][1]) + double(teil[0][2] + teil[0][3]);
    const double summerauschen = double(teil[1][0] + teil[1][1]) + double(teil[1][2] + teil[1][3]);
    const double summeboden = 1.6 * (double(teil[2][0] + teil[2][1]) + double(teil[2][2] + teil[2][3]));
    // In a spectrum of noise alone the bins' speech probabilities still flicker, and each
    // flicker would lift its bin out of the floor for one spectrum: a twittering tone. Where
    // the whole spectrum, over 0.12 s, stands no higher above 1.6 x the tracked minimum than
    // noise alone does (below 1.5 x), the gains stay at the floor; from 1.7 x on they are
    // the speech's own.
    const double vglatt = konst.vglatt;
    ez.verhaeltnis = vglatt * ez.verhaeltnis + (1 - vglatt) * summeleistung / std::max(summeboden, 1e-10);
    const float sprache = float(std::clamp((ez.verhaeltnis - 1.5) / 0.2, 0.0, 1.0));
    for (int k = 0; k < nk; ++k) {
        const float a = ez.anteil[k] * sprache;
        ez.gewinn[k] = a * gewinnexponent * log2(mx(ez.gewinn[k], 1e-30f)) + (1 - a) * lgmin; // log2 of the gain
    }
    for (int k = 0; k < nk; ++k) {
        const bool ton = ez.streuung[k] < 0.05f * ez.mittel[k] * ez.mittel[k];
        ez.gewinn[k] = ton ? 1.0f : mx(hoch2(ez.gewinn[k]), gmin);
    }
    // The long-term SNR from the spectra that hold speech (well above the noise), over ~2 s.
    if (ez.rahmen > 0 && summeleistung > 3 * summerauschen) {
        const double a = konst.snrglatt;
        ez.snrdb = a * ez.snrdb + (1 - a) * 10 * std::log10(summeleistung / summerauschen);
    }
    // Applied after the loop: the smoothing above reads the neighbours as they came in.
    for (int k = 0; k < nk; ++k) ez.spek[k] *= double(ez.gewinn[k]);
    if (++ez.unterzaehler == fensterrahmen) {
        ez.unterzaehler = 0;
        std::copy(std::begin(ez.aktminimum), std::end(ez.aktminimum), ez.unterminimum[ez.unterindex]);
        ez.unterindex = (ez.unterindex + 1) % unterfenster;
        std::copy(std::begin(ez.glattleistung), std::end(ez.glattleistung), ez.aktminimum);
    }
    ++ez.rahmen;
}

// One step of nh samples: x in, the sample from entrauscherverzug earlier out.
void schritt(Tentrauscherzustand& ez, std::int32_t* x, std::int32_t db)
{
    std::copy(ez.ein + nh, ez.ein + nf, ez.ein);
    for (int i = 0; i < nh; ++i) ez.ein[nf - nh + i] = x[i];
    for (int i = 0; i < nf; ++i) ez.zeit[i] = ez.ein[i] * plaene.fenster[i];
    fftw_execute_dft_r2c(plaene.hin, ez.zeit, reinterpret_cast<fftw_complex*>(ez.spek));
    spektrumbearbeiten(ez, db);
    fftw_execute_dft_c2r(plaene.rueck, reinterpret_cast<fftw_complex*>(ez.spek), ez.zeit);
    for (int i = 0; i < nf; ++i) ez.aus[i] += ez.zeit[i] * plaene.fenster[i] * plaene.skala;
    for (int i = 0; i < nh; ++i) x[i] = rnd(ez.aus[i]);
    std::copy(ez.aus + nh, ez.aus + nf, ez.aus);
    std::fill(ez.aus + nf - nh, ez.aus + nf, 0.0);
}

} // namespace

void entrauscherbereiten()
{
    if (plaene.hin) return;
    for (int i = 0; i < nf; ++i) plaene.fenster[i] = std::sqrt(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / nf));
    // Hann windows overlapping by nf / nh sum to nf / (2 nh); the inverse transform adds nf.
    plaene.skala = 1.0 / (nf * (nf / (2.0 * nh)));
    for (int k = 0; k < nk; ++k) {
        int gewichte = 0;
        for (int d = -2; d <= 2; ++d)
            if (k + d >= 0 && k + d < nk) gewichte += 3 - std::abs(d);
        plaene.glattgewicht[k] = 1.0f / float(gewichte);
    }
    // Planned on aligned buffers (the state's are aligned alike), so FFTW may use its vector
    // code: four times faster than a plan for any alignment. FFTW_ESTIMATE picks the same
    // plan on every run, so the output does not change from one run to the next.
    alignas(64) static double zeit[nf];
    alignas(64) static fftw_complex spek[nk];
    plaene.hin = fftw_plan_dft_r2c_1d(nf, zeit, spek, FFTW_ESTIMATE);
    plaene.rueck = fftw_plan_dft_c2r_1d(nf, spek, zeit, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    (void)geplant;
}

Tentrauscherstufe::Tentrauscherstufe() : z_(std::make_unique<Tentrauscherzustand>()) {}
Tentrauscherstufe::~Tentrauscherstufe() = default;

void Tentrauscherstufe::entrauscher(std::int32_t* block, int laenge) noexcept
{
    Tentrauscherzustand& ez = *z_;
    if (!an_) {
        ez.lief = false;
        return;
    }
    if (!ez.lief) {
        zuruecksetzen();
        ez.lief = true;
    }
    const std::int32_t db = db_;
    for (int s = 0; s + nh <= laenge; s += nh) schritt(ez, block + s, db);
}

// In place: no block-sized temporary on the audio thread.
void Tentrauscherstufe::zuruecksetzen() noexcept { std::construct_at(z_.get()); }
void Tentrauscherstufe::vorbereiten() { entrauscherbereiten(); }
