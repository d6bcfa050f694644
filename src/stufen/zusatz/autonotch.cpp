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
// Adaptive notch: the pole sits at 1 - mu, a 3 dB width of mu * fs / pi. A new notch starts
// wide (20 Hz) to catch its tone within tens of ms; then it narrows as far as its tone's drift
// allows, down to a fraction of a hertz for a steady carrier: the narrower, the less of a
// voiced harmonic passing by it takes along, and the less it leaves as ringing behind.
double zumu(double breitehz) { return breitehz * std::numbers::pi / samplerate; }
constexpr double breitestart = 20.0; // Hz
constexpr double breitemin = 1.0;    // Hz, a steady tone
constexpr double breitejehzs = 0.7;  // Hz of width per Hz/s the tone moves (a whistle keeps 20)
constexpr double engerzeit = 0.5;    // s for the width to narrow by e
constexpr double wanderhalten = 6.0; // s the fastest recent move is remembered (a wobble's turn)
// The loop measures the tone's frequency through the notch's learned amplitude, which answers
// the slower the narrower the notch: its gains shrink with the width (to the 3/4 power, found
// on speech: slower loops lost carriers, faster ones let speech pull them).
constexpr double schleifenexp = 0.75;
// The loop's own unrest (its rms frequency error over 0.1 s) times this is the narrowest the
// notch may be: a tone the loop cannot hold closely keeps a wider notch.
constexpr double unruhefaktor = 5.0;
constexpr double unruhezeit = 0.1;   // s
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
    n.mu = zumu(breitestart);
    frequenzsetzen(n, zuomega(hz));
}

// The Hann window, made during static initialisation.
struct Tfenster {
    double w[lang];
};
Tfenster fenstermachen()
{
    Tfenster f{};
    for (int i = 0; i < lang; ++i) f.w[i] = 0.5 - 0.5 * std::cos(zweipi * (i + 0.5) / lang);
    return f;
}
const Tfenster fenster = fenstermachen();

constexpr int blicke = blocklen / notchschritt; // looks per block

// The power per bin under the Hann window of the lang samples from a, and of those from c
// (when given): two real windows go into one complex transform and are parted by the symmetry
// of their spectra.
void spektrenpaar(Tautonotch& z, const double* a, const double* c, double* la, double* lc)
{
    for (int i = 0; i < lang; ++i) {
        z.re[i] = a[i] * fenster.w[i];
        z.im[i] = c ? c[i] * fenster.w[i] : 0.0;
    }
    kleinfft(z.re, z.im);
    for (int k = 0; k <= lang / 2; ++k) {
        const int m = (lang - k) % lang;
        const double sr = z.re[k] + z.re[m], dr = z.re[k] - z.re[m];
        const double si = z.im[k] + z.im[m], di = z.im[k] - z.im[m];
        la[k] = 0.25 * (sr * sr + di * di);
        if (lc) lc[k] = 0.25 * (si * si + dr * dr);
    }
}

// Every look of a whole block, taken at its start: look b sees the lang samples of verlauf
// from b * notchschritt on.
void spektren(Tautonotch& z)
{
    static_assert(blicke % 2 == 0, "looks go in pairs");
    for (int b = 0; b < blicke; b += 2) {
        const double* a = z.verlauf + b * notchschritt;
        spektrenpaar(z, a, a + notchschritt, z.leistung[b], z.leistung[b + 1]);
    }
}

struct Tspitze {
    double hz, leistung;
};

// Peaks that stand ueberboden over the median of their surroundings (the main lobe left
// out), strongest first. Returns how many.
int spitzen(const double* leistung, Tspitze* aus, int max)
{
    const int kmin = int(fmin / binhz), kmax = int(fmax / binhz) + 1;
    static_assert(int(fmax / binhz) + 14 <= lang / 2, "the surroundings of the top bin");
    int anzahl = 0;
    for (int k = kmin; k <= kmax; ++k) {
        const double p = leistung[k];
        if (p < leistungmin || p < leistung[k - 1] || p <= leistung[k + 1]) continue;
        // Near the bottom of the band the surroundings lie mostly above.
        // The median lies ueberboden below p exactly when more than half of them do: counted,
        // not sorted.
        int u = 0, darunter = 0;
        for (int j = 4; j <= 12; ++j) {
            if (k - j >= 1) {
                ++u;
                darunter += ueberboden * leistung[k - j] <= p;
            }
            ++u;
            darunter += ueberboden * leistung[k + j] <= p;
        }
        if (darunter < u / 2 + 1) continue;
        const double l = std::log(leistung[k - 1] + 1e-30), c = std::log(p), r = std::log(leistung[k + 1] + 1e-30);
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
void schauen(Tautonotch& z, int blick)
{
    Tspitze sp[notchkandidatmax];
    const double* leistung = z.leistung[blick];
    const int anzahl = spitzen(leistung, sp, notchkandidatmax);

    for (auto& n : z.notch) {
        if (!n.aktiv) continue;
        const double hz = zuhz(n.omega);
        const Tspitze* naechste = nullptr;
        for (int i = 0; i < anzahl; ++i)
            if (std::abs(sp[i].hz - hz) < fangen && (!naechste || std::abs(sp[i].hz - hz) < std::abs(naechste->hz - hz)))
                naechste = &sp[i];
        // A narrow notch would give its learned tone back for a long while after the tone
        // stopped. Speech may hide a tone's peak but cannot take away its power: where the
        // spectrum holds less than a quarter of what the learned tone would give, the tone has
        // gone, and the notch goes wide, so that what it learned fades within ms.
        const int k = std::clamp(int(hz / binhz), 1, lang / 2 - 1);
        const double zweiu = 2.0 * std::hypot(n.ure, n.uim) * (lang / 4.0);
        if (std::max(leistung[k], leistung[k + 1]) < 0.0625 * zweiu * zweiu) n.mu = zumu(breitestart);
        if (!naechste) {
            if (++n.fehlt >= loslassen) n.aktiv = false;
            continue;
        }
        n.fehlt = 0;
    }
    // How fast each notch's tone moves: its frequency's change per look, smoothed over a few
    // looks and held for a while, so a wobble's turn does not narrow the notch.
    const double wanderabfall = std::exp(-notchschritt / (wanderhalten * samplerate));
    for (auto& n : z.notch) {
        if (!n.aktiv) continue;
        if (n.omegavorher != 0.0) n.steigung += 0.15 * ((n.omega - n.omegavorher) - n.steigung);
        n.omegavorher = n.omega;
        n.wandern = std::max(std::abs(n.steigung), n.wandern * wanderabfall);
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
    static_assert(notchschritt % korrekturschritt == 0, "corrections fall on whole pieces");
    Tnotch* aktiv[notchmax];
    int na = 0;
    for (auto& n : z.notch)
        if (n.aktiv) aktiv[na++] = &n;
    if (na == 0) return; // the samples pass as they came
    const double unruheanteil = 1.0 - std::exp(-korrekturschritt / (unruhezeit * samplerate));
    const double engeranteil = 1.0 - std::exp(-korrekturschritt / (engerzeit * samplerate));
    for (int teil = 0; teil < anzahl; teil += korrekturschritt) {
        // Between two corrections the notches' running values sit side by side in local
        // arrays, which the compiler keeps close.
        double ure[notchmax], uim[notchmax], gre[notchmax], gim[notchmax], ore[notchmax], oim[notchmax];
        double rre[notchmax], rim[notchmax], mu[notchmax];
        for (int j = 0; j < na; ++j) {
            const Tnotch& n = *aktiv[j];
            ure[j] = n.ure, uim[j] = n.uim, gre[j] = n.gre, gim[j] = n.gim, ore[j] = n.ore, oim[j] = n.oim;
            rre[j] = n.rre, rim[j] = n.rim, mu[j] = n.mu;
        }
        for (int i = teil; i < teil + korrekturschritt; ++i) {
            const double x = block[i];
            double schaetz = 0.0;
            for (int j = 0; j < na; ++j) schaetz += 2.0 * (ure[j] * ore[j] - uim[j] * oim[j]);
            const double e = x - schaetz;
            for (int j = 0; j < na; ++j) {
                ure[j] += mu[j] * e * ore[j];
                uim[j] -= mu[j] * e * oim[j];
                gre[j] += glaetten * (ure[j] - gre[j]);
                gim[j] += glaetten * (uim[j] - gim[j]);
                const double r = ore[j] * rre[j] - oim[j] * rim[j];
                oim[j] = ore[j] * rim[j] + oim[j] * rre[j];
                ore[j] = r;
            }
            block[i] = rnd(e);
        }
        for (int j = 0; j < na; ++j) {
            Tnotch& n = *aktiv[j];
            n.ure = ure[j], n.uim = uim[j], n.gre = gre[j], n.gim = gim[j], n.ore = ore[j], n.oim = oim[j];
        }
        for (int j = 0; j < na; ++j) {
            Tnotch& n = *aktiv[j];
            const double dre = n.gre * n.altre + n.gim * n.altim;
            const double dim = n.gim * n.altre - n.gre * n.altim;
            if (dre != 0.0 || dim != 0.0) {
                // The loop's gains shrink with the width, so it stays slower than the notch.
                const double anteil = std::pow(n.mu / zumu(breitestart), schleifenexp);
                const double fehler = std::atan2(dim, dre) / korrekturschritt;
                n.drift = std::clamp(n.drift + driftanteil * anteil * anteil * fehler, -schrittmax, schrittmax);
                frequenzsetzen(n, n.omega + std::clamp(korrekturanteil * anteil * fehler + n.drift, -schrittmax, schrittmax));
                n.unruhe += unruheanteil * (fehler * fehler - n.unruhe);
            }
            const double hzs = zuhz(n.wandern) * samplerate / notchschritt;
            const double unruhehz = zuhz(std::sqrt(n.unruhe));
            const double ziel = zumu(std::clamp(std::max(breitemin + breitejehzs * hzs, unruhefaktor * unruhehz), breitemin, breitestart));
            n.mu = ziel >= n.mu ? ziel : n.mu + (ziel - n.mu) * engeranteil;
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
    constexpr int ende = lang - notchschritt + blocklen; // verlauf's length
    if (laenge == blocklen && z.gesammelt == 0) {
        std::memmove(z.verlauf, z.verlauf + blocklen, (ende - blocklen) * sizeof(double));
        for (int i = 0; i < blocklen; ++i) z.verlauf[ende - blocklen + i] = block[i];
        spektren(z);
        for (int teil = 0; teil < blocklen; teil += notchschritt) {
            schauen(z, teil / notchschritt);
            doppelteloesen(z);
            notchen(z, block + teil, notchschritt);
        }
        anzeigen(z, anzeige_);
        return;
    }
    // Parts shorter than a step: a look at every step of notchschritt samples, just before
    // they are notched; a shorter part of a step is notched with the last look, and the look
    // comes with the part that completes the step.
    for (int teil = 0; teil < laenge;) {
        const int k = std::min(notchschritt - z.gesammelt, laenge - teil);
        std::memmove(z.verlauf, z.verlauf + k, (ende - k) * sizeof(double));
        for (int i = 0; i < k; ++i) z.verlauf[ende - k + i] = block[teil + i];
        z.gesammelt += k;
        if (z.gesammelt == notchschritt) {
            z.gesammelt = 0;
            spektrenpaar(z, z.verlauf + ende - lang, nullptr, z.leistung[0], nullptr);
            schauen(z, 0);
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

