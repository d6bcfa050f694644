/*
 * Computes the measure described in the header, plus two level helpers. sprachmass finds the lag
 * with one FFT cross-correlation and hands it to sprachmassbei. sprachmassbei windows the frames
 * of both signals, sums bin powers into twelve third-octave bands and fits one gain over all kept
 * band magnitudes. It then averages the clamped band SNRs, first within each frame and then over
 * the frames. pausenpegel reuses the same frame energies with its own threshold, and pegeldb is a
 * plain level over a sample range.
 */
#include "sprachmass.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include <fftw3.h>

namespace {

// 352 samples at 11025 Hz is about 32 ms, and the step of 176 gives half overlap; the 1024-point
// transform zero-pads each frame.
constexpr int rahmenlaenge = 352;
constexpr int rahmenschritt = rahmenlaenge / 2;
constexpr int nfft = 1024;
constexpr double abtastrate = 11025.0;
constexpr double vollaussteuerung = 32767.0;

// Reads outside x as zero, so a lag that pushes a frame past either end of the processed signal
// pads with silence instead of indexing out of range.
double wert(const std::vector<double>& x, long i)
{
    return i >= 0 && i < static_cast<long>(x.size()) ? x[static_cast<std::size_t>(i)] : 0.0;
}

// Periodic Hann: the denominator is the frame length, not one less.
double hann(int i)
{
    return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / rahmenlaenge);
}

// Energy of each half-overlapping frame of x, Hann-windowed.
std::vector<double> rahmenenergien(const std::vector<double>& x)
{
    std::vector<double> e;
    // Only whole frames count, so a tail shorter than 352 samples is dropped. For example, 1000
    // samples give frames at 0, 176, 352 and 528, because the next one would end at 1056.
    for (std::size_t s = 0; s + rahmenlaenge <= x.size(); s += rahmenschritt) {
        double sum = 0;
        for (int i = 0; i < rahmenlaenge; ++i) {
            const double v = x[s + i] * hann(i);
            sum += v * v;
        }
        e.push_back(sum);
    }
    return e;
}

// r[k] = sum x[n] * y[n + k] for k = -m..m, through one zero-padded transform.
int korrelationsmaximum(const std::vector<double>& x, const std::vector<double>& y, int m)
{
    std::size_t l = 1;
    while (l < x.size() + y.size() + static_cast<std::size_t>(m)) l *= 2;
    const std::size_t nb = l / 2 + 1;
    std::vector<double> a(l, 0.0), b(l, 0.0), r(l);
    std::copy(x.begin(), x.end(), a.begin());
    std::copy(y.begin(), y.end(), b.begin());
    std::vector<std::complex<double>> fa(nb), fb(nb);
    const int n = static_cast<int>(l);
    fftw_plan pa = fftw_plan_dft_r2c_1d(n, a.data(), reinterpret_cast<fftw_complex*>(fa.data()), FFTW_ESTIMATE);
    fftw_plan pb = fftw_plan_dft_r2c_1d(n, b.data(), reinterpret_cast<fftw_complex*>(fb.data()), FFTW_ESTIMATE);
    fftw_execute(pa);
    fftw_execute(pb);
    // conj(X)·Y in frequency is sum x[n] y[n+k] in time. FFTW's c2r output is unnormalised, scaled
    // by l, which does not move the peak.
    for (std::size_t k = 0; k < nb; ++k) fa[k] = std::conj(fa[k]) * fb[k];
    fftw_plan pr = fftw_plan_dft_c2r_1d(n, reinterpret_cast<fftw_complex*>(fa.data()), r.data(), FFTW_ESTIMATE);
    fftw_execute(pr);
    fftw_destroy_plan(pa);
    fftw_destroy_plan(pb);
    fftw_destroy_plan(pr);
    int best = 0;
    double bestwert = -1e300;
    for (int k = -m; k <= m; ++k) {
        // Negative lags sit at the top of the circular result; for example k = -3 reads r[n - 3].
        const double v = r[static_cast<std::size_t>(k >= 0 ? k : n + k)];
        // The strict comparison keeps the most negative lag among equal peaks.
        if (v > bestwert) {
            bestwert = v;
            best = k;
        }
    }
    return best;
}

struct Tband {
    int von, bis; // bins [von, bis)
};

std::vector<Tband> terzbaender()
{
    std::vector<Tband> b;
    for (int j = -7; j <= 4; ++j) {
        // For j = -7 the centre is about 198.4 Hz and the edges about 176.8 and 222.7 Hz, which
        // map to bins ceil(16.42) = 17 and ceil(20.69) = 21, so bins 17..20. Taking the ceiling on
        // both edges makes neighbouring bands meet without sharing a bin.
        const double mitte = 1000.0 * std::pow(2.0, j / 3.0);
        const double unten = mitte * std::pow(2.0, -1.0 / 6.0), oben = mitte * std::pow(2.0, 1.0 / 6.0);
        b.push_back({static_cast<int>(std::ceil(unten * nfft / abtastrate)),
                     static_cast<int>(std::ceil(oben * nfft / abtastrate))});
    }
    return b;
}

} // namespace

Tsprachmass sprachmass(const std::vector<double>& sauber, const std::vector<double>& verarbeitet, int maxversatz)
{
    // An empty input returns the default measure: db 0 with no frames counted.
    if (sauber.empty() || verarbeitet.empty()) return {};
    return sprachmassbei(sauber, verarbeitet, korrelationsmaximum(sauber, verarbeitet, maxversatz));
}

Tsprachmass sprachmassbei(const std::vector<double>& sauber, const std::vector<double>& verarbeitet, int versatz)
{
    Tsprachmass m;
    m.versatz = versatz;
    const std::vector<double> energie = rahmenenergien(sauber);
    if (energie.empty()) return m;
    // 10^-3.5 puts the cut 35 dB below the loudest frame's energy.
    const double schwelle = *std::max_element(energie.begin(), energie.end()) * std::pow(10.0, -3.5);
    const std::vector<Tband> baender = terzbaender();

    // Band magnitudes of every counted frame, clean and processed.
    std::vector<double> bx, by;
    // Both plans read this one buffer. Only the first 352 entries are ever written, so the rest
    // stays zero padding.
    std::vector<double> zeit(nfft, 0.0);
    std::vector<std::complex<double>> spx(nfft / 2 + 1), spy(nfft / 2 + 1);
    fftw_plan px = fftw_plan_dft_r2c_1d(nfft, zeit.data(), reinterpret_cast<fftw_complex*>(spx.data()), FFTW_ESTIMATE);
    fftw_plan py = fftw_plan_dft_r2c_1d(nfft, zeit.data(), reinterpret_cast<fftw_complex*>(spy.data()), FFTW_ESTIMATE);
    for (std::size_t r = 0; r < energie.size(); ++r) {
        // Zero-energy frames are skipped even when the whole signal is silent and the threshold is
        // itself 0.
        if (energie[r] <= 0 || energie[r] < schwelle) continue;
        const std::size_t s = r * rahmenschritt;
        for (int i = 0; i < rahmenlaenge; ++i) zeit[i] = sauber[s + i] * hann(i);
        fftw_execute(px);
        // With a positive lag, the frame is read that many samples later in the processed signal.
        for (int i = 0; i < rahmenlaenge; ++i) zeit[i] = wert(verarbeitet, static_cast<long>(s + i) + versatz) * hann(i);
        fftw_execute(py);
        for (const Tband& b : baender) {
            double px2 = 0, py2 = 0;
            for (int k = b.von; k < b.bis; ++k) {
                px2 += std::norm(spx[k]);
                py2 += std::norm(spy[k]);
            }
            // Stored frame by frame, twelve bands each; the SNR loop below strides by the band
            // count to find frame boundaries.
            bx.push_back(std::sqrt(px2));
            by.push_back(std::sqrt(py2));
        }
    }
    fftw_destroy_plan(px);
    fftw_destroy_plan(py);

    // The gain fits the magnitudes, so a filter's phase response costs nothing.
    double xy = 0, yy = 0;
    for (std::size_t i = 0; i < bx.size(); ++i) {
        xy += bx[i] * by[i];
        yy += by[i] * by[i];
    }
    // g = ΣXY / ΣY² minimises Σ(X - gY)². With an all-zero processed signal g is 0, and every band
    // then scores 10·log10(X²/X²) = 0 dB.
    m.gain = yy > 0 ? xy / yy : 0.0;

    double summe = 0;
    for (std::size_t r = 0; r < bx.size(); r += baender.size()) {
        double zaehler = 0, gewichte = 0;
        for (std::size_t b = r; b < r + baender.size(); ++b) {
            const double x = bx[b], y = m.gain * by[b];
            const double d = (x - y) * (x - y);
            // An exact match (d = 0) takes the top of the clamp.
            const double snr = d > 0 ? std::clamp(10 * std::log10(x * x / d), -10.0, 35.0) : 35.0;
            // The 0.4 power compresses the weighting: a band ten times louder weighs about 2.5
            // times as much.
            const double w = std::pow(x, 0.4);
            zaehler += w * snr;
            gewichte += w;
        }
        // A frame with energy but no clean magnitude in any band is neither averaged nor counted.
        if (gewichte <= 0) continue;
        summe += zaehler / gewichte;
        ++m.rahmen;
    }
    m.db = m.rahmen > 0 ? summe / m.rahmen : 0.0;
    return m;
}

double pausenpegel(const std::vector<double>& sauber, const std::vector<double>& signal, int versatz, std::size_t ab)
{
    const std::vector<double> energie = rahmenenergien(sauber);
    if (energie.empty()) return -std::numeric_limits<double>::infinity();
    // 1e-6 is 60 dB below the loudest frame.
    const double schwelle = *std::max_element(energie.begin(), energie.end()) * 1e-6;
    // A sample is in a pause when every frame covering it is silent.
    std::vector<char> laut(sauber.size(), 0);
    // fill_n stays in range because each frame of rahmenenergien ends inside sauber. Samples after
    // the last whole frame are never marked loud, so they count as pause.
    for (std::size_t r = 0; r < energie.size(); ++r)
        if (energie[r] >= schwelle)
            std::fill_n(laut.begin() + static_cast<long>(r * rahmenschritt), rahmenlaenge, 1);
    double summe = 0;
    std::size_t anzahl = 0;
    for (std::size_t n = ab; n < sauber.size(); ++n) {
        if (laut[n]) continue;
        const double v = wert(signal, static_cast<long>(n) + versatz);
        summe += v * v;
        ++anzahl;
    }
    if (anzahl == 0 || summe <= 0) return -std::numeric_limits<double>::infinity();
    // Full scale is 32767: a ±32767 square wave gives 0 dB, and a full-scale sine about -3 dB.
    return 10 * std::log10(summe / anzahl / (vollaussteuerung * vollaussteuerung));
}

double pegeldb(const std::vector<double>& x, std::size_t von, std::size_t bis)
{
    // A bis of 0 or past the end means the end. An empty range or an all-zero one gives minus
    // infinity.
    if (bis == 0 || bis > x.size()) bis = x.size();
    double summe = 0;
    for (std::size_t n = von; n < bis; ++n) summe += x[n] * x[n];
    if (bis <= von || summe <= 0) return -std::numeric_limits<double>::infinity();
    return 10 * std::log10(summe / static_cast<double>(bis - von) / (vollaussteuerung * vollaussteuerung));
}
