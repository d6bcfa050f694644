/*
 * Designs the denominators of the low-pass, high-pass and band filters from the settings and
 * stores them into filterkoeff. Every entry point holds schreibsperre; the audio thread's entry
 * point only tries to take it. A filter is stored only when its inputs differ from its recorded
 * stand, and each store is bracketed by that filter's version count.
 */
#include "stufen/filter/filterdesign.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "stufen/filter/filterdaten.h"
#include "stufen/filter/filtertabellen.h"
#include "kern/settings.h"

namespace {

constexpr double fs = samplerate;

// Pre-warps f for the bilinear transform: tan(pi f / fs).
double vorverzerrt(double f) { return std::tan(std::numbers::pi * f / fs); }

// Row of the tables; a stray order step must not index outside them.
int zeile(std::int32_t stufe) { return std::clamp<std::int32_t>(stufe, 1, maxsektionen) - 1; }

// True when the design from these inputs is stored already (the same inputs give the same
// coefficients); else notes them as the ones about to be stored.
bool schongestellt(Tfilterkoeff::Thptpstand& stand, const void* tabelle, double grenzfrq, int z)
{
    // Compares the table by address, so Butterworth and Chebyshev count as different inputs.
    if (stand.tabelle == tabelle && stand.grenzfrq == grenzfrq && stand.zeile == z) return true;
    stand = {tabelle, grenzfrq, z};
    return false;
}

void hptpentwurf(const double (&r)[5][5], const double (&zeta)[5][5])
{
    // Order steps clamp to 1..5, so a step of 0 still designs row 0, of which the chain then runs
    // no section.
    const int pl = zeile(settings.tpordnung);
    const int ph = zeile(settings.hpordnung);
    const double ftp = settings.tpgrenzfrq;
    const double fhp = settings.hpgrenzfrq;
    if (!schongestellt(filterkoeff.tpstand, &r, ftp, pl)) {
        filterkoeff.tpversion.schreibbeginn();
        for (int k = 0; k < maxsektionen; ++k) filterkoeff.tpkoeff[k].store(tiefpassnenner(ftp, r[pl][k], zeta[pl][k]));
        filterkoeff.tpversion.schreibende();
    }
    if (!schongestellt(filterkoeff.hpstand, &r, fhp, ph)) {
        filterkoeff.hpversion.schreibbeginn();
        for (int k = 0; k < maxsektionen; ++k) filterkoeff.hpkoeff[k].store(hochpassnenner(fhp, r[ph][k], zeta[ph][k]));
        filterkoeff.hpversion.schreibende();
    }
}

// Natural-frequency ratio 1: the Butterworth sections all sit at the cut-off.
constexpr double eins[5][5] = {
    {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1},
};

// Settles the effective centre (nominal without lock-on, never below 80 Hz) and designs.
// Stores the centre back only when it changes it, so a lock-on result is not overwritten.
void bandfilterentwurf(relaxed<double>& mitteist, bool einrasten, std::int32_t mittefrq, double breite,
                       Tnennergeteilt (&koeff)[2], Tversion& version, Tfilterkoeff::Tbandstand& stand)
{
    double ist = mitteist;
    if (!einrasten) {
        ist = mittefrq;
        mitteist = ist;
    }
    // A centre below 80 Hz, such as the 0 a reset leaves while lock-on is on, becomes 100 Hz.
    if (ist < 80.0) {
        ist = 100.0;
        mitteist = ist;
    }
    // Exact comparison: an unchanged centre and width store nothing and leave the version count
    // untouched.
    if (stand.mitte == ist && stand.breite == breite) return;
    stand = {ist, breite};
    const Tresonatorpaar paar = resonatorpaar(ist, breite);
    // Both resonators are stored inside one bracket, so the chain never pairs halves of two
    // designs.
    version.schreibbeginn();
    koeff[0].store(paar.oben);
    koeff[1].store(paar.unten);
    version.schreibende();
}

void bandfilterentwuerfe()
{
    bandfilterentwurf(settings.bf1mitteist, settings.bf1einrasten, settings.bf1mittefrq, settings.bf1breite,
                      filterkoeff.bf1koeff, filterkoeff.bf1version, filterkoeff.bf1stand);
    bandfilterentwurf(settings.bf2mitteist, settings.bf2einrasten, settings.bf2mittefrq, settings.bf2breite,
                      filterkoeff.bf2koeff, filterkoeff.bf2version, filterkoeff.bf2stand);
}

} // namespace

Tnenner tiefpassnenner(double grenzfrq, double r, double zeta)
{
    return tiefpassnennertan(vorverzerrt(grenzfrq), r, zeta);
}

Tnenner hochpassnenner(double grenzfrq, double r, double zeta)
{
    const double t = vorverzerrt(grenzfrq) / r;
    return {t * t + 2.0 * zeta * t + 1.0, 2.0 * t * t - 2.0, t * t - 2.0 * zeta * t + 1.0};
}

Tresonatorpaar resonatorpaar(double mitte, double breite)
{
    const double fa = fs / std::numbers::pi * vorverzerrt(mitte); // pre-warped centre, Hz
    const double b = fa * breite;                                  // bandwidth, Hz
    const double zeta0 = butterdaempfung[0][0];
    // Each resonator gets damping d and sits delta off the pre-warped centre; for fa 1000 Hz and
    // breite 0.1: b 100, d 0.0354, delta 0.5 x 100 x 0.7071 = 35.4, so the resonators sit at
    // 1035.4 and 964.6 Hz.
    const double d = zeta0 * breite * 0.5;
    const double delta = 0.5 * b * std::sqrt(1.0 - zeta0 * zeta0);
    auto resonator = [&](double f) {
        const double w = 2.0 * std::numbers::pi * f;
        const double p = w / (4.0 * fs * d);
        const double q = fs / (w * d);
        return Tnenner{p + q + 1.0, 2.0 * p - 2.0 * q, p + q - 1.0};
    };
    return {resonator(fa + delta), resonator(fa - delta)};
}

void hptpbutterworth() { hptpentwurf(eins, butterdaempfung); }

void hptptschebyscheff() { hptpentwurf(tschebyfrequenz, tschebydaempfung); }

void filterupdate()
{
    // Waits for the holder of the chain's try-lock, so two designs never interleave.
    std::lock_guard sperre(filterkoeff.schreibsperre);
    const std::int32_t charakter = settings.hptpcharakter;
    if (charakter == 0) hptpbutterworth();
    else if (charakter == 1) hptptschebyscheff();
    bandfilterentwuerfe();
}

void bandfilterupdate()
{
    std::lock_guard sperre(filterkoeff.schreibsperre);
    bandfilterentwuerfe();
}

bool bandfilterupdateversuch()
{
    // Audio thread: a held lock means the UI thread is storing the band filters and takes the
    // lock-on's centre from the settings itself.
    if (!filterkoeff.schreibsperre.try_lock()) return false;
    bandfilterentwuerfe();
    filterkoeff.schreibsperre.unlock();
    return true;
}
