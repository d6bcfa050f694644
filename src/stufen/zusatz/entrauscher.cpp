#include "stufen/zusatz/entrauscher.h"

#include <algorithm>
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

struct Tentrauscherzustand {
    bool lief = false;       // switched on in the previous block
    long rahmen = 0;         // spectra since the fresh start
    int unterzaehler = 0;    // spectra in the current sub-window
    int unterindex = 0;      // sub-window being filled
    double ein[nf] = {};     // the last nf input samples
    double aus[nf] = {};     // overlap-add sum, its first nh samples complete
    double zeit[nf] = {};
    std::complex<double> spek[nk] = {};
    double glattleistung[nk] = {};            // smoothed power S
    double unterminimum[unterfenster][nk] = {}; // minimum of S in each sub-window
    double aktminimum[nk] = {};               // minimum of S in the sub-window being filled
    double rauschen[nk] = {};                 // noise power estimate
    double praesenz[nk] = {};                 // smoothed speech presence 0..1
    double altgewinn[nk] = {};                // gain of the previous spectrum
    double altgamma[nk] = {};                 // a-posteriori SNR of the previous spectrum
    double gewinn[nk] = {};                   // gain for this spectrum
    double anteil[nk] = {};                   // how far it follows the speech gain, 0..1
    bool ton[nk] = {};                        // a steady tone: passes
    double snrdb = 10;                        // long-term SNR of the speech, dB
    double verhaeltnis = 1.3;                 // whole spectrum's power over its floor, smoothed
    double mittel[nk] = {};                   // mean power, for the steadiness
    double streuung[nk] = {};                 // mean squared deviation from it
};

Tentrauscherstufe entrauscherstufe;

namespace {

struct Tplaene {
    fftw_plan hin = nullptr, rueck = nullptr;
    double fenster[nf] = {}; // square-root Hann, for analysis and synthesis
    double skala = 1.0;      // makes analysis x synthesis x overlap add up to one
};
Tplaene plaene;

// Plans are made when the program loads, long before any audio thread runs.
const bool geplant = (entrauscherbereiten(), true);

// Gain from an a-priori SNR: a Wiener gain softened by the exponent, which keeps more of a
// band's energy than the Wiener gain itself (the ear judges band levels, not waveforms).
double gewinn(double xi) { return std::pow(xi / (1 + xi), 0.75); }

void spektrumbearbeiten(Tentrauscherzustand& ez, std::int32_t db)
{
    const double smooth = glatt(0.03);    // power smoothing for the floor and the presence
    const double praesenzglatt = 0.2;     // per spectrum: presence follows within a few
    const double rauschglatt = glatt(0.7);
    const double ddalpha = 0.85;          // decision-directed weight of the previous estimate
    const double ximin = std::pow(10.0, -25.0 / 10.0);
    // The noise never above 1.6 x the tracked minimum in poor reception, 1.2 x where the
    // speech stands 14 dB or more above it: there a lower estimate spares the weak parts
    // of the speech, and the little noise left is masked by the speech.
    const double lage = std::clamp((ez.snrdb - 10.0) / 4.0, 0.0, 1.0);
    const double minbias = 1.6 - 0.4 * lage;
    const double delta = 5.0;             // speech where the power is 5 x the minimum
    const double qmax = 0.9;              // largest a-priori probability of speech absence
    const double gmin = std::pow(10.0, -std::clamp<std::int32_t>(db, entrauscherdbmin, entrauscherdbmax) / 20.0);
    const bool erster = ez.rahmen == 0;
    double summeleistung = 0, summerauschen = 0, summeboden = 0;

    for (int k = 0; k < nk; ++k) {
        const double p = std::norm(ez.spek[k]);
        // Power smoothed over five bins (weights 1 2 3 2 1) and in time.
        double summe = 0, gewichte = 0;
        for (int d = -2; d <= 2; ++d) {
            const int j = k + d;
            if (j < 0 || j >= nk) continue;
            summe += (3 - std::abs(d)) * std::norm(ez.spek[j]);
            gewichte += 3 - std::abs(d);
        }
        const double pf = summe / gewichte;

        // A noise's power scatters from spectrum to spectrum about as much as its mean; a
        // steady tone's hardly at all. A tone is not noise: it passes.
        const double stetig = glatt(0.3);
        ez.mittel[k] = stetig * ez.mittel[k] + (1 - stetig) * p;
        ez.streuung[k] = stetig * ez.streuung[k] + (1 - stetig) * (p - ez.mittel[k]) * (p - ez.mittel[k]);
        const bool ton = ez.streuung[k] < 0.05 * ez.mittel[k] * ez.mittel[k];
        double& s = ez.glattleistung[k];
        if (erster) {
            s = pf;
            ez.aktminimum[k] = pf;
            for (auto& u : ez.unterminimum) u[k] = pf;
            ez.rauschen[k] = p;
            ez.altgewinn[k] = 1.0;
            ez.altgamma[k] = 1.0;
            ez.mittel[k] = p;
            ez.streuung[k] = p * p;
        } else {
            s = smooth * s + (1 - smooth) * pf;
        }
        ez.aktminimum[k] = std::min(ez.aktminimum[k], s);
        double smin = ez.aktminimum[k];
        for (const auto& u : ez.unterminimum) smin = std::min(smin, u[k]);

        // Speech where the smoothed power stands well above the floor; the noise follows the
        // power only as far as speech is absent, and stays between the floor and a little
        // above it (so a noise that rose is taken up as soon as the floor has followed).
        const double anwesend = s > delta * smin ? 1.0 : 0.0;
        ez.praesenz[k] = praesenzglatt * ez.praesenz[k] + (1 - praesenzglatt) * anwesend;
        const double ad = rauschglatt + (1 - rauschglatt) * ez.praesenz[k];
        ez.rauschen[k] = ad * ez.rauschen[k] + (1 - ad) * p;
        const double lambda = std::max(std::clamp(ez.rauschen[k], smin, minbias * smin), 1e-10);
        summeleistung += p;
        summerauschen += lambda;
        summeboden += 1.6 * smin;

        // Decision-directed a-priori SNR, then a second step on this spectrum's own estimate,
        // which removes the first step's lag at onsets.
        const double gamma = std::min(p / lambda, 1e4);
        const double xi1 = std::max(ximin, ddalpha * ez.altgewinn[k] * ez.altgewinn[k] * ez.altgamma[k]
                                               + (1 - ddalpha) * std::max(gamma - 1.0, 0.0));
        const double g1 = gewinn(xi1);
        const double xi = std::max(ximin, g1 * g1 * gamma);
        const double g = gewinn(xi);
        ez.altgewinn[k] = g;
        ez.altgamma[k] = gamma;

        // Weighted by the probability of speech: towards the floor where there is none, so
        // the pauses hold a steady, quiet rest instead of twittering tones. Never below the
        // floor, not even inside speech: deeper holes there are heard as warbling.
        const double q = std::min(qmax, 1 - ez.praesenz[k]);
        const double v = xi * gamma / (1 + xi);
        const double pspr = 1.0 / (1.0 + q / (1 - q) * (1 + xi) * std::exp(-std::min(v, 500.0)));
        ez.gewinn[k] = g;
        ez.anteil[k] = pspr;
        ez.ton[k] = ton;
    }
    // In a spectrum of noise alone the bins' speech probabilities still flicker, and each
    // flicker would lift its bin out of the floor for one spectrum: a twittering tone. Where
    // the whole spectrum, over 0.12 s, stands no higher above 1.6 x the tracked minimum than
    // noise alone does (below 1.5 x), the gains stay at the floor; from 1.7 x on they are
    // the speech's own.
    const double vglatt = glatt(0.12);
    ez.verhaeltnis = vglatt * ez.verhaeltnis + (1 - vglatt) * summeleistung / std::max(summeboden, 1e-10);
    const double sprache = std::clamp((ez.verhaeltnis - 1.5) / 0.2, 0.0, 1.0);
    for (int k = 0; k < nk; ++k) {
        const double a = ez.anteil[k] * sprache;
        ez.gewinn[k] = ez.ton[k] ? 1.0 : std::max(std::pow(ez.gewinn[k], a) * std::pow(gmin, 1 - a), gmin);
    }
    // The long-term SNR from the spectra that hold speech (well above the noise), over ~2 s.
    if (!erster && summeleistung > 3 * summerauschen) {
        const double a = glatt(2.0);
        ez.snrdb = a * ez.snrdb + (1 - a) * 10 * std::log10(summeleistung / summerauschen);
    }
    // Applied after the loop: the smoothing above reads the neighbours as they came in.
    for (int k = 0; k < nk; ++k) ez.spek[k] *= ez.gewinn[k];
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
    double zeit[nf];
    fftw_complex spek[nk];
    plaene.hin = fftw_plan_dft_r2c_1d(nf, zeit, spek, FFTW_ESTIMATE | FFTW_UNALIGNED);
    plaene.rueck = fftw_plan_dft_c2r_1d(nf, spek, zeit, FFTW_ESTIMATE | FFTW_UNALIGNED | FFTW_DESTROY_INPUT);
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
