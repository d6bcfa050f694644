#include "zusatz/autonotch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

#include "globvar/blocks.h"
#include "globvar/rnd.h"
#include "globvar/settings.h"

Tautonotch autonotchzustand{};
Tnotchanzeige notchanzeige{};

namespace {

constexpr int lang = kleinfftlaenge;
constexpr double binhz = double(samplerate) / lang;     // 21.5 Hz
constexpr double fmin = 200.0, fmax = 4000.0;           // Hz
constexpr double ueberboden = 10.0;   // power over the median around: a peak (10 dB)
constexpr double leistungmin = 4.0 * 4.0 * (lang / 4.0) * (lang / 4.0); // a tone of 4 units
constexpr int halten = 24;            // looks in a row before a tone is notched (0.56 s)
constexpr int loslassen = 8;          // looks in a row without it before it is let go (0.19 s)
constexpr double fangen = 1.5 * binhz; // how far a peak may be from a candidate or a notch
constexpr double mindestabstand = 30.0; // Hz between a new notch and the others
// Adaptive notch: the pole sits at 1 - mu, a 3 dB width of mu * fs / pi (20 Hz).
constexpr double mu = 20.0 * std::numbers::pi / samplerate;
constexpr int korrekturschritt = 16;  // samples between frequency corrections
constexpr double korrekturanteil = 0.1;  // of the measured frequency error, per correction
constexpr double driftanteil = 0.002;     // of it into the learned drift (a ramp without lag)
constexpr double zweipi = 2.0 * std::numbers::pi;

double zuomega(double hz) { return zweipi * hz / samplerate; }
double zuhz(double omega) { return omega * samplerate / zweipi; }

void frequenzsetzen(Tnotch& n, double omega)
{
    n.omega = std::clamp(omega, zuomega(fmin * 0.9), zuomega(fmax * 1.05));
    n.rre = std::cos(n.omega);
    n.rim = std::sin(n.omega);
}

void notchstarten(Tnotch& n, double hz)
{
    n = {};
    n.aktiv = true;
    frequenzsetzen(n, zuomega(hz));
}

// Spectrum of the latest lang samples under a Hann window; power per bin.
void spektrum(Tautonotch& z)
{
    for (int i = 0; i < lang; ++i) {
        z.re[i] = z.verlauf[i] * (0.5 - 0.5 * std::cos(zweipi * (i + 0.5) / lang));
        z.im[i] = 0.0;
    }
    kleinfft(z.re, z.im);
    for (int k = 0; k <= lang / 2; ++k) z.leistung[k] = z.re[k] * z.re[k] + z.im[k] * z.im[k];
}

struct Tspitze {
    double hz, leistung;
};

// Peaks that stand ueberboden over the median of their surroundings (the main lobe left
// out), strongest first. Returns how many.
int spitzen(const Tautonotch& z, Tspitze* aus, int max)
{
    const int kmin = int(fmin / binhz), kmax = int(fmax / binhz) + 1;
    static_assert(int(fmax / binhz) + 14 <= lang / 2, "the surroundings of the top bin");
    int anzahl = 0;
    for (int k = kmin; k <= kmax; ++k) {
        const double p = z.leistung[k];
        if (p < leistungmin || p < z.leistung[k - 1] || p <= z.leistung[k + 1]) continue;
        // Near the bottom of the band the surroundings lie mostly above.
        double umgebung[18];
        int u = 0;
        for (int j = 4; j <= 12; ++j) {
            if (k - j >= 1) umgebung[u++] = z.leistung[k - j];
            umgebung[u++] = z.leistung[k + j];
        }
        std::nth_element(umgebung, umgebung + u / 2, umgebung + u);
        if (p < ueberboden * umgebung[u / 2]) continue;
        const double l = std::log(z.leistung[k - 1] + 1e-30), c = std::log(p), r = std::log(z.leistung[k + 1] + 1e-30);
        const double nenner = l - 2.0 * c + r;
        const double d = nenner < 0.0 ? std::clamp(0.5 * (l - r) / nenner, -0.5, 0.5) : 0.0;
        const double hz = (k + d) * binhz;
        if (hz < fmin || hz > fmax) continue;
        const Tspitze s{hz, p};
        if (anzahl < max) aus[anzahl++] = s;
        else if (p > aus[max - 1].leistung) aus[max - 1] = s;
        else continue;
        for (int i = anzahl - 1; i > 0 && aus[i].leistung > aus[i - 1].leistung; --i) std::swap(aus[i], aus[i - 1]);
    }
    return anzahl;
}

// One look at the spectrum: candidates that persist become notches, notches whose tone is
// gone are let go, a notch that lost its tone is put back onto it.
void schauen(Tautonotch& z)
{
    spektrum(z);
    Tspitze sp[notchkandidatmax];
    const int anzahl = spitzen(z, sp, notchkandidatmax);

    for (auto& n : z.notch) {
        if (!n.aktiv) continue;
        const double hz = zuhz(n.omega);
        const Tspitze* naechste = nullptr;
        for (int i = 0; i < anzahl; ++i)
            if (std::abs(sp[i].hz - hz) < fangen && (!naechste || std::abs(sp[i].hz - hz) < std::abs(naechste->hz - hz)))
                naechste = &sp[i];
        if (!naechste) {
            if (++n.fehlt >= loslassen) n.aktiv = false;
            continue;
        }
        n.fehlt = 0;
        if (std::abs(naechste->hz - hz) > binhz) frequenzsetzen(n, zuomega(naechste->hz));
    }

    for (auto& k : z.kandidat) k.gesehen = false;
    for (int i = 0; i < anzahl; ++i) {
        Tnotchkandidat* beste = nullptr;
        for (auto& k : z.kandidat)
            if (k.dauer > 0 && !k.gesehen && std::abs(k.frequenz - sp[i].hz) < fangen &&
                (!beste || std::abs(k.frequenz - sp[i].hz) < std::abs(beste->frequenz - sp[i].hz)))
                beste = &k;
        if (!beste)
            for (auto& k : z.kandidat)
                if (k.dauer == 0) {
                    beste = &k;
                    break;
                }
        if (!beste) continue;
        beste->frequenz = sp[i].hz;
        beste->dauer = beste->dauer + 1;
        beste->gesehen = true;
    }
    for (auto& k : z.kandidat) {
        if (!k.gesehen) k.dauer = 0;
        if (k.dauer < halten) continue;
        bool frei = true;
        for (const auto& n : z.notch)
            if (n.aktiv && std::abs(zuhz(n.omega) - k.frequenz) < mindestabstand) frei = false;
        if (!frei) continue;
        for (auto& n : z.notch)
            if (!n.aktiv) {
                notchstarten(n, k.frequenz);
                break;
            }
    }
}

// Two notches that drifted onto one tone: the weaker goes.
void doppelteloesen(Tautonotch& z)
{
    for (int a = 0; a < notchmax; ++a)
        for (int b = a + 1; b < notchmax; ++b) {
            Tnotch& na = z.notch[a];
            Tnotch& nb = z.notch[b];
            if (!na.aktiv || !nb.aktiv || std::abs(zuhz(na.omega - nb.omega)) > mindestabstand / 3) continue;
            const double ea = na.ure * na.ure + na.uim * na.uim, eb = nb.ure * nb.ure + nb.uim * nb.uim;
            (ea < eb ? na : nb).aktiv = false;
        }
}

// The notches on `anzahl` samples: every notch learns from the common error (the output),
// so two close tones share it cleanly. Each notch's learned amplitude turns at the distance
// between its oscillator and its tone; that turn corrects the frequency.
void notchen(Tautonotch& z, std::int32_t* block, int anzahl)
{
    for (int i = 0; i < anzahl; ++i) {
        const double x = block[i];
        double schaetz = 0.0;
        for (const auto& n : z.notch)
            if (n.aktiv) schaetz += 2.0 * (n.ure * n.ore - n.uim * n.oim);
        const double e = x - schaetz;
        for (auto& n : z.notch) {
            if (!n.aktiv) continue;
            n.ure += mu * e * n.ore;
            n.uim -= mu * e * n.oim;
            const double r = n.ore * n.rre - n.oim * n.rim;
            n.oim = n.ore * n.rim + n.oim * n.rre;
            n.ore = r;
        }
        block[i] = rnd(e);
        if ((i + 1) % korrekturschritt) continue;
        for (auto& n : z.notch) {
            if (!n.aktiv) continue;
            const double dre = n.ure * n.altre + n.uim * n.altim;
            const double dim = n.uim * n.altre - n.ure * n.altim;
            if (dre != 0.0 || dim != 0.0) {
                const double fehler = std::atan2(dim, dre) / korrekturschritt;
                n.drift += driftanteil * fehler;
                frequenzsetzen(n, n.omega + korrekturanteil * fehler + n.drift);
            }
            n.altre = n.ure;
            n.altim = n.uim;
            const double betrag = std::hypot(n.ore, n.oim);
            n.ore /= betrag;
            n.oim /= betrag;
        }
    }
}

void anzeigen(const Tautonotch& z)
{
    Tnotchanzeige& a = notchanzeige;
    const std::uint32_t f = a.folge.load();
    a.folge.store(f + 1);
    std::atomic_thread_fence(std::memory_order_release);
    int anzahl = 0;
    for (const auto& n : z.notch)
        if (n.aktiv) a.frequenz[anzahl++].store(float(zuhz(n.omega)));
    a.anzahl.store(anzahl);
    a.folge.store_release(f + 2);
}

} // namespace

void autonotch()
{
    Tautonotch& z = autonotchzustand;
    if (!settings.autonotch) {
        if (z.waran) autonotchneu();
        return;
    }
    z.waran = true;
    for (int teil = 0; teil < blocklen; teil += notchschritt) {
        std::memmove(z.verlauf, z.verlauf + notchschritt, (lang - notchschritt) * sizeof(double));
        for (int i = 0; i < notchschritt; ++i) z.verlauf[lang - notchschritt + i] = blocks.workblock[teil + i];
        schauen(z);
        doppelteloesen(z);
        notchen(z, blocks.workblock + teil, notchschritt);
    }
    anzeigen(z);
}

void autonotchneu()
{
    autonotchzustand = {};
    anzeigen(autonotchzustand);
}

Tnotchbild autonotchbild()
{
    const Tnotchanzeige& a = notchanzeige;
    Tnotchbild b;
    for (int versuch = 0; versuch < 100; ++versuch) {
        const std::uint32_t vor = a.folge.load_acquire();
        if (vor & 1u) continue;
        b.anzahl = std::clamp(a.anzahl.load(), 0, notchmax);
        for (int i = 0; i < b.anzahl; ++i) b.frequenz[i] = a.frequenz[i].load();
        std::atomic_thread_fence(std::memory_order_acquire);
        if (a.folge.load() == vor) break;
    }
    std::sort(b.frequenz, b.frequenz + b.anzahl);
    return b;
}
