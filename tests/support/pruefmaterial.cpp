/*
 * Builds test material for the notch and level-control stages and scores what the processing cycle
 * makes of it. Speech files come from two subfolders; notchprobe adds white noise, two carriers
 * and a drifting whistle, while regelprobe scales the speech to a chosen active level over white
 * noise. zyklus resets the global settings, chain and signal path, turns one stage on, feeds the
 * input block by block through a single ring slot, and turns the stage off again. notchpruefen and
 * regelpruefen run it, then measure with sprachmass, the per-band bandmass below, and the speech
 * and pause gains from anhebung.
 */
#include "pruefmaterial.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>

#include <fftw3.h>

#include "sprachmass.h"
#include "kern/blocks.h"
#include "kern/settings.h"
#include "lauf/cycle.h"
#include "lauf/signalweg.h"
#include "stufen/kette.h"
#include "stufen/zusatz/autonotch.h"
#include "stufen/zusatz/regelung.h"
#include "sprachmaterial.h"
#include "stoersignale.h"

namespace {

const std::filesystem::path ordner = OHRWALD_PRUEFSPRACHE_DIR;
constexpr double vollaussteuerung = 32767.0;
constexpr std::size_t stueck = 110; // 10 ms

double effektiv(const std::vector<double>& x) { return stoer::effektiv(x, 0, x.size()); }

// As the speech measure frames and bands its signals.
constexpr int rahmenlaenge = 352;
// Frames overlap by half: 352 samples every 176. The 1024-point FFT zero-pads each frame.
constexpr int rahmenschritt = rahmenlaenge / 2;
constexpr int nfft = 1024;

double hann(int i) { return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / rahmenlaenge); }

} // namespace

// Any value other than abgleich maps to the "zurueck" folder.
const char* pruefteilname(Pruefteil t) { return t == Pruefteil::abgleich ? "abgleich" : "zurueck"; }

std::vector<std::string> pruefdateien(Pruefteil t)
{
    std::vector<std::string> namen;
    std::error_code ec;
    // The error_code form turns a missing folder into an empty list instead of an exception.
    // Sorting keeps the order stable across runs.
    for (const auto& e : std::filesystem::directory_iterator(ordner / pruefteilname(t), ec))
        if (e.path().extension() == ".wav") namen.push_back(e.path().stem().string());
    std::sort(namen.begin(), namen.end());
    return namen;
}

std::vector<double> pruefsprache(Pruefteil t, const std::string& name)
{
    return sprachdatei(ordner / pruefteilname(t) / (name + ".wav"));
}

Tnotchprobe notchprobe(const std::vector<double>& sauber, double snrdb, std::uint32_t seed, double lauter)
{
    Tnotchprobe p;
    p.sauber = sauber;
    p.ohnetoene = mischen(sauber, Rauschart::weiss, snrdb, seed);
    // The peak is the speech RMS times sqrt(2), raised by `lauter` dB. With lauter = 6, for
    // example, the peak is about 2.0 times a sine of the speech's RMS.
    const double amp = effektiv(sauber) * std::sqrt(2.0) * std::pow(10.0, lauter / 20);
    const std::size_t n = sauber.size();
    // The start phases scale with the seed, so different seeds give different carrier phases.
    const auto t1 = stoer::traeger(730, amp, n, 0.1 * seed);
    const auto t2 = stoer::traeger(1870, amp, n, 0.7 * seed);
    const auto pf = stoer::pfeifton(1300, 60, 8.0, amp, n);
    p.mittoenen = stoer::summe(stoer::summe(stoer::summe(p.ohnetoene, t1.signal), t2.signal), pf.signal);
    p.phase730 = t1.phase;
    p.phase1870 = t2.phase;
    p.phasepfiff = pf.phase;
    return p;
}

Tbandmass bandmass(const std::vector<double>& sauber, const std::vector<double>& verarbeitet)
{
    const Tsprachmass m = sprachmass(sauber, verarbeitet);
    Tbandmass b;
    struct Tband {
        int von, bis;
    };
    std::vector<Tband> baender;
    // The twelve third-octave centres run from 198 Hz (j = -7) to 2520 Hz (j = 4).
    for (int j = -7; j <= 4; ++j) {
        const double mitte = 1000.0 * std::pow(2.0, j / 3.0);
        b.mitte.push_back(mitte);
        // Edges are centre·2^(∓1/6) in FFT bins, rounded up, and a band covers von..bis-1. At 1000
        // Hz that is bins 83..104.
        baender.push_back({int(std::ceil(mitte * std::pow(2.0, -1.0 / 6.0) * nfft / 11025.0)),
                           int(std::ceil(mitte * std::pow(2.0, 1.0 / 6.0) * nfft / 11025.0))});
    }
    b.db.assign(baender.size(), 0.0);

    std::vector<double> energie;
    for (std::size_t s = 0; s + rahmenlaenge <= sauber.size(); s += rahmenschritt) {
        double e = 0;
        for (int i = 0; i < rahmenlaenge; ++i) e += std::pow(sauber[s + i] * hann(i), 2);
        energie.push_back(e);
    }
    // With no whole frame, every band score stays 0.
    if (energie.empty()) return b;
    // Frames more than 35 dB below the loudest clean frame count as pauses and are skipped.
    const double schwelle = *std::max_element(energie.begin(), energie.end()) * std::pow(10.0, -3.5);
    std::vector<double> zeit(nfft, 0.0);
    std::vector<std::complex<double>> spx(nfft / 2 + 1), spy(nfft / 2 + 1);
    // Both plans read the shared buffer zeit, so it must be refilled before each execute.
    fftw_plan px = fftw_plan_dft_r2c_1d(nfft, zeit.data(), reinterpret_cast<fftw_complex*>(spx.data()), FFTW_ESTIMATE);
    fftw_plan py = fftw_plan_dft_r2c_1d(nfft, zeit.data(), reinterpret_cast<fftw_complex*>(spy.data()), FFTW_ESTIMATE);
    int rahmen = 0;
    for (std::size_t r = 0; r < energie.size(); ++r) {
        if (energie[r] <= 0 || energie[r] < schwelle) continue;
        const std::size_t s = r * rahmenschritt;
        for (int i = 0; i < rahmenlaenge; ++i) zeit[i] = sauber[s + i] * hann(i);
        fftw_execute(px);
        for (int i = 0; i < rahmenlaenge; ++i) {
            // The processed frame is read at the lag the speech measure found. Samples outside y
            // count as zero.
            const long k = long(s) + i + m.versatz;
            zeit[i] = (k >= 0 && k < long(verarbeitet.size()) ? verarbeitet[std::size_t(k)] : 0.0) * hann(i);
        }
        fftw_execute(py);
        for (std::size_t j = 0; j < baender.size(); ++j) {
            double px2 = 0, py2 = 0;
            for (int k = baender[j].von; k < baender[j].bis; ++k) {
                px2 += std::norm(spx[std::size_t(k)]);
                py2 += std::norm(spy[std::size_t(k)]);
            }
            // The processed magnitude is scaled by the measure's gain before the error is taken.
            const double x = std::sqrt(px2), y = m.gain * std::sqrt(py2);
            const double d = (x - y) * (x - y);
            // The per-band SNR is clamped to -10..35 dB, and an exact match scores the full 35.
            b.db[j] += d > 0 ? std::clamp(10 * std::log10(x * x / d), -10.0, 35.0) : 35.0;
        }
        ++rahmen;
    }
    fftw_destroy_plan(px);
    fftw_destroy_plan(py);
    if (rahmen > 0)
        for (double& v : b.db) v /= rahmen;
    return b;
}

std::vector<char> sprachaktiv(const std::vector<double>& sauber)
{
    // Each piece is 10 ms. A trailing partial piece is never marked active.
    double lautstes = -1e300;
    for (std::size_t s = 0; s + stueck <= sauber.size(); s += stueck)
        lautstes = std::max(lautstes, pegeldb(sauber, s, s + stueck));
    std::vector<char> aktiv(sauber.size(), 0);
    for (std::size_t s = 0; s + stueck <= sauber.size(); s += stueck)
        if (pegeldb(sauber, s, s + stueck) > lautstes - 30) std::fill_n(aktiv.begin() + long(s), stueck, 1);
    return aktiv;
}

double aktivpegel(const std::vector<double>& sauber)
{
    const std::vector<char> aktiv = sprachaktiv(sauber);
    double summe = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < sauber.size(); ++i)
        if (aktiv[i]) {
            summe += sauber[i] * sauber[i];
            ++n;
        }
    // This is the mean square of the active samples against full scale. With no active sample it
    // returns -1e300.
    return n > 0 && summe > 0 ? 10 * std::log10(summe / double(n) / (vollaussteuerung * vollaussteuerung)) : -1e300;
}

Tregelprobe regelprobe(const std::vector<double>& sauber, double aktivdbfs, double snrdb, std::uint32_t seed)
{
    Tregelprobe p;
    // For example, with speech active at -30 dBFS and a target of -20 the factor is 10^0.5, about
    // 3.16.
    const double faktor = std::pow(10.0, (aktivdbfs - aktivpegel(sauber)) / 20);
    p.sprache.resize(sauber.size());
    for (std::size_t i = 0; i < sauber.size(); ++i) p.sprache[i] = faktor * sauber[i];
    const std::vector<double> r = rauschen(Rauschart::weiss, sauber.size(), seed);
    // The noise is unit RMS, so its level is aktivdbfs - snrdb dBFS.
    const double rauschamp = vollaussteuerung * std::pow(10.0, (aktivdbfs - snrdb) / 20);
    p.eingang.resize(sauber.size());
    for (std::size_t i = 0; i < sauber.size(); ++i) p.eingang[i] = p.sprache[i] + rauschamp * r[i];
    return p;
}

Tanhebung anhebung(const std::vector<double>& sprache, const std::vector<double>& faktor, int verzug, std::size_t ab)
{
    const std::vector<char> aktiv = sprachaktiv(sprache);
    double e = 0, a = 0, gs = 0, gp = 0, anfang = 0, anstieg = 1;
    std::size_t ns = 0, np = 0;
    // The gain is read verzug samples later, and the loop stops at whichever vector ends first.
    for (std::size_t i = ab; i < sprache.size() && i + std::size_t(verzug) < faktor.size(); ++i) {
        const double g = faktor[i + std::size_t(verzug)];
        // The gain at the first pause sample after speech, or at `ab`, is the reference for that
        // pause.
        if (!aktiv[i] && (i == ab || aktiv[i - 1])) anfang = g;
        // This records the largest rise of the gain within any pause. It starts at 1, so the rise
        // is never below 0 dB.
        if (!aktiv[i] && anfang > 0) anstieg = std::max(anstieg, g / anfang);
        if (aktiv[i]) {
            e += sprache[i] * sprache[i];
            a += g * g * sprache[i] * sprache[i];
            gs += g * g;
            ++ns;
        } else {
            gp += g * g;
            ++np;
        }
    }
    Tanhebung h;
    if (ns == 0 || e <= 0) return h;
    // The output speech energy over the input speech energy gives the energy-weighted gain on the
    // speech.
    h.sprache = 10 * std::log10(a / e);
    // Mean square gain in the pauses against mean square gain on the speech; it stays at its
    // default without both.
    if (np > 0 && gs > 0) h.pausen = 10 * std::log10((gp / double(np)) / (gs / double(ns)));
    h.anstieg = 20 * std::log10(anstieg);
    return h;
}

namespace {

// x through the cycle as the file tool runs it with `an` the only stage on; after every block
// `nachblock` sees the stages.
template <class S, class F>
std::vector<double> zyklus(const std::vector<double>& x, S& an, F nachblock)
{
    // Resetting everything first keeps runs from inheriting state from one another.
    settings = {};
    kettegrundeinstellung();
    signalwegneu();
    an.setzean(true);
    std::vector<double> aus;
    aus.reserve(x.size() + blocklen);
    blocks.ausgangsfaktor = 1.0;
    // Each block is written to, and read from, the ring slot that was current at the start.
    const std::int32_t slot = ring.ringindex;
    for (std::size_t s = 0; s < x.size(); s += blocklen) {
        for (std::size_t i = 0; i < std::size_t(blocklen); ++i) {
            const double v = s + i < x.size() ? x[s + i] : 0.0;
            // Input is clamped to the 16-bit range; the last block is padded with zeros, and the
            // output is trimmed back to x's length.
            ring.inbuffers[slot][i] = std::int16_t(std::clamp(std::lrint(v), -32768L, 32767L));
        }
        processblock();
        aus.insert(aus.end(), ring.outbuffers[slot], ring.outbuffers[slot] + blocklen);
        nachblock();
    }
    an.setzean(false);
    aus.resize(x.size());
    return aus;
}

} // namespace

Tnotchergebnis notchpruefen(const Tnotchprobe& p)
{
    Tnotchergebnis e;
    const std::vector<double> aus = zyklus(p.mittoenen, autonotchstufe, [] {});
    // The carriers are measured from the first second to the end, leaving the notch time to
    // settle.
    const std::size_t n = aus.size(), s1 = 11025;
    auto unten = [&](const std::vector<double>& phase, std::size_t von, std::size_t bis) {
        return stoer::db(stoer::tonpegel(p.mittoenen, phase, von, bis) / stoer::tonpegel(aus, phase, von, bis));
    };
    e.unten730 = unten(p.phase730, s1, n);
    e.unten1870 = unten(p.phase1870, s1, n);
    e.untenpfiff = 1e9;
    // The whistle counts by its worst one-second window.
    for (std::size_t a = s1; a + s1 <= n; a += s1) e.untenpfiff = std::min(e.untenpfiff, unten(p.phasepfiff, a, a + s1));
    int hoechst = 0;
    // The same run without tones records the largest number of notches the stage showed.
    const std::vector<double> allein = zyklus(p.ohnetoene, autonotchstufe, [&] {
        hoechst = std::max(hoechst, int(autonotchstufe.bild().anzahl));
    });
    e.notchesallein = hoechst;
    e.ohnetoene = sprachmass(p.sauber, allein).db;
    e.mittoenen = sprachmass(p.sauber, aus).db;
    // This reference run has no stage switched on.
    settings = {};
    kettegrundeinstellung();
    signalwegneu();
    e.aus = sprachmass(p.sauber, durchdenzyklus(p.ohnetoene)).db;
    const Tbandmass b0 = bandmass(p.sauber, allein), b1 = bandmass(p.sauber, aus);
    const double toene[3] = {730, 1300, 1870};
    for (int t = 0; t < 3; ++t)
        for (std::size_t j = 0; j < b0.mitte.size(); ++j)
            if (std::abs(std::log2(toene[t] / b0.mitte[j])) <= 1.0 / 6.0) e.kosten[t] = b0.db[j] - b1.db[j];
    return e;
}

Tanhebung regelpruefen(const Tregelprobe& p)
{
    std::vector<double> faktor;
    zyklus(p.eingang, regelungsstufe, [&] {
        const Tregelung& r = regelungsstufe.zustand();
        faktor.insert(faktor.end(), r.faktor, r.faktor + blocklen);
    });
    // The stage's gain for an output sample went to the input sample regelungvorlauf earlier,
    // and the cycle adds no other delay with only it on.
    return anhebung(p.sprache, faktor, regelungvorlauf, 2 * 11025);
}
