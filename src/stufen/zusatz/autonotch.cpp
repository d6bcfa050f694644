#include "stufen/zusatz/autonotch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "kern/blocks.h"
#include "kern/rnd.h"

Tautonotchstufe autonotchstufe;

namespace {

constexpr int lang = kleinfftlaenge;
constexpr double binhz = double(samplerate) / lang;     // 21.5 Hz
constexpr double fmin = 200.0, fmax = 4000.0;           // Hz
constexpr double ueberboden = 10.0;   // power over the median around: a peak (10 dB)
constexpr double leistungmin = 4.0 * 4.0 * (lang / 4.0) * (lang / 4.0); // a tone of 4 units
constexpr int halten = notchhalten;
constexpr int loslassen = 8;          // looks in a row without it before it is let go (0.19 s)
constexpr double fangen = 1.5 * binhz; // how far a notch's tone may be from the notch
constexpr double folgen = 12.0;        // Hz a candidate may move between two looks
constexpr double abweichungmax = 2.0;  // Hz rms off a straight line over the looks
constexpr double schwankungmax = 10.0; // power ratio over the looks (10 dB)
constexpr double mindestabstand = 30.0; // Hz between a new notch and the others
// Adaptive notch: the pole sits at 1 - mu, a 3 dB width of mu * fs / pi (20 Hz).
constexpr double mu = 20.0 * std::numbers::pi / samplerate;
constexpr int korrekturschritt = 16;  // samples between frequency corrections
// The learned tone smoothed once more (18 ms) before its turn is read: speech a few Hz off
// the tone then hardly moves the frequency.
constexpr double glaetten = 1.0 / 200.0;
// A slow, critically damped loop (drift share = (correction share / 2)^2): speech passing
// close by pulls it little.
constexpr double korrekturanteil = 0.035; // of the measured frequency error, per correction
constexpr double driftanteil = 0.0003;   // of it into the learned drift (a ramp without lag)
// No tone we follow moves faster than 100 Hz/s; a pull beyond that is something else.
constexpr double schrittmax = 2.0 * std::numbers::pi * 100.0 / samplerate * korrekturschritt / samplerate;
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

// A steady tone keeps its level and moves, if at all, smoothly: over the last looks its
// frequency stays close to a straight line and its power within a few dB. A speech harmonic
// held for a while wanders and swells.
bool stetig(const Tnotchkandidat& k)
{
    double sf = 0, stt = 0, stf = 0, pmin = k.leistung[0], pmax = k.leistung[0];
    for (int i = 0; i < halten; ++i) {
        const double t = i - (halten - 1) / 2.0;
        const int j = (k.dauer - halten + i) % halten;
        sf += k.hz[j];
        stt += t * t;
        stf += t * k.hz[j];
        pmin = std::min(pmin, k.leistung[j]);
        pmax = std::max(pmax, k.leistung[j]);
    }
    const double steigung = stf / stt, mitte = sf / halten;
    double abweichung = 0;
    for (int i = 0; i < halten; ++i) {
        const double t = i - (halten - 1) / 2.0;
        const double d = k.hz[(k.dauer - halten + i) % halten] - (mitte + steigung * t);
        abweichung += d * d;
    }
    abweichung = std::sqrt(abweichung / halten);
    return abweichung <= abweichungmax && pmax <= schwankungmax * pmin;
}

// One look at the spectrum: candidates that persist become notches, notches whose tone is
// gone are let go.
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
    }

    // The longest-held candidates take the nearest peak first; peaks left over start new ones.
    bool vergeben[notchkandidatmax] = {};
    for (auto& k : z.kandidat) k.gesehen = false;
    for (;;) {
        Tnotchkandidat* k = nullptr;
        for (auto& c : z.kandidat)
            if (c.dauer > 0 && !c.gesehen && (!k || c.dauer > k->dauer)) k = &c;
        if (!k) break;
        k->gesehen = true;
        int beste = -1;
        for (int i = 0; i < anzahl; ++i)
            if (!vergeben[i] && std::abs(sp[i].hz - k->frequenz) < folgen &&
                (beste < 0 || std::abs(sp[i].hz - k->frequenz) < std::abs(sp[beste].hz - k->frequenz)))
                beste = i;
        if (beste < 0) {
            k->dauer = 0;
            continue;
        }
        vergeben[beste] = true;
        k->frequenz = sp[beste].hz;
        k->hz[k->dauer % halten] = sp[beste].hz;
        k->leistung[k->dauer % halten] = sp[beste].leistung;
        k->dauer = k->dauer + 1;
    }
    for (int i = 0; i < anzahl; ++i) {
        if (vergeben[i]) continue;
        for (auto& k : z.kandidat)
            if (k.dauer == 0) {
                k.frequenz = k.hz[0] = sp[i].hz;
                k.leistung[0] = sp[i].leistung;
                k.dauer = 1;
                break;
            }
    }
    for (auto& k : z.kandidat) {
        if (k.dauer < halten) continue;
        if (!stetig(k)) continue;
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
            n.gre += glaetten * (n.ure - n.gre);
            n.gim += glaetten * (n.uim - n.gim);
            const double r = n.ore * n.rre - n.oim * n.rim;
            n.oim = n.ore * n.rim + n.oim * n.rre;
            n.ore = r;
        }
        block[i] = rnd(e);
        if ((i + 1) % korrekturschritt) continue;
        for (auto& n : z.notch) {
            if (!n.aktiv) continue;
            const double dre = n.gre * n.altre + n.gim * n.altim;
            const double dim = n.gim * n.altre - n.gre * n.altim;
            if (dre != 0.0 || dim != 0.0) {
                const double fehler = std::atan2(dim, dre) / korrekturschritt;
                n.drift = std::clamp(n.drift + driftanteil * fehler, -schrittmax, schrittmax);
                frequenzsetzen(n, n.omega + std::clamp(korrekturanteil * fehler + n.drift, -schrittmax, schrittmax));
            }
            n.altre = n.gre;
            n.altim = n.gim;
            const double betrag = std::hypot(n.ore, n.oim);
            n.ore /= betrag;
            n.oim /= betrag;
        }
    }
}

void anzeigen(const Tautonotch& z, Tnotchanzeige& a)
{
    const std::uint32_t f = a.folge.load();
    a.folge.store(f + 1);
    // Release stores instead of a fence: a reader that sees a new value also sees the odd count.
    int anzahl = 0;
    for (const auto& n : z.notch)
        if (n.aktiv) a.frequenz[anzahl++].store_release(float(zuhz(n.omega)));
    a.anzahl.store_release(anzahl);
    a.folge.store_release(f + 2);
}

} // namespace

void Tautonotchstufe::autonotch(std::int32_t* block, int laenge) noexcept
{
    Tautonotch& z = z_;
    if (!an_) {
        if (z.waran) zuruecksetzen();
        return;
    }
    z.waran = true;
    // A look at every step of notchschritt samples, just before they are notched; a shorter
    // part of a step is notched with the last look, and the look comes with the part that
    // completes the step.
    for (int teil = 0; teil < laenge;) {
        const int k = std::min(notchschritt - z.gesammelt, laenge - teil);
        std::memmove(z.verlauf, z.verlauf + k, (lang - k) * sizeof(double));
        for (int i = 0; i < k; ++i) z.verlauf[lang - k + i] = block[teil + i];
        z.gesammelt += k;
        if (z.gesammelt == notchschritt) {
            z.gesammelt = 0;
            schauen(z);
            doppelteloesen(z);
        }
        notchen(z, block + teil, k);
        teil += k;
    }
    anzeigen(z, anzeige_);
}

void Tautonotchstufe::zuruecksetzen() noexcept
{
    std::construct_at(&z_); // in place: no block-sized temporary on the audio thread
    anzeigen(z_, anzeige_);
}

Tnotchbild Tautonotchstufe::bild() const noexcept
{
    const Tnotchanzeige& a = anzeige_;
    Tnotchbild b;
    for (int versuch = 0; versuch < 100; ++versuch) {
        const std::uint32_t vor = a.folge.load_acquire();
        if (vor & 1u) continue;
        b.anzahl = std::clamp(a.anzahl.load_acquire(), 0, notchmax);
        for (int i = 0; i < b.anzahl; ++i) b.frequenz[i] = a.frequenz[i].load_acquire();
        if (a.folge.load() == vor) break;
    }
    std::sort(b.frequenz, b.frequenz + b.anzahl);
    return b;
}

