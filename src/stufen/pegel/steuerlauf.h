#pragma once
// The trackers and controls of the noise reduction one sample at a time: noise floor, treble
// detector and control (rauschboden, hfdetektor, dynsteuerung). Each step reads only what the
// steps before it wrote for the same sample, so running them sample by sample together gives
// the results of running them block by block one after the other.
#include <cmath>
#include <cstdint>

#include "kern/rnd.h"
#include "kern/settings.h"
#include "stufen/pegel/glaettung.h"
#include "stufen/pegel/rauschreduktion.h"

inline const Tschritt bodenhpschritt = schritt(bodennenner());
inline const Tschritt hfhpschritt = schritt(hfnenner());

// The trackers' memories as a block works on them: a local copy, which the compiler keeps in
// registers where the shared record would be stored and reloaded around every access to the
// settings.
struct Tsteuerzustand {
    Tgedaechtnis boden, hf;
    double rauschenv, rauschfloor, p1, s1, p2, s2, g1, g2, s3;

    static Tsteuerzustand laden() noexcept
    {
        const Trausch& r = rausch;
        return {r.bodenhp, r.hfhp, r.rauschenv, r.rauschfloor, r.p1, r.s1, r.p2, r.s2, r.g1, r.g2, r.s3};
    }
    void sichern() const noexcept
    {
        Trausch& r = rausch;
        r.bodenhp = boden;
        r.hfhp = hf;
        r.rauschenv = rauschenv;
        r.rauschfloor = rauschfloor;
        r.p1 = p1;
        r.s1 = s1;
        r.p2 = p2;
        r.s2 = s2;
        r.g1 = g1;
        r.g2 = g2;
        r.s3 = s3;
    }
};

// Noise floor above 3000 Hz for the automatic mode: the floor drops at once to the envelope
// and creeps up about 3.2 dB/s; held in 1000..200000 so rauschref stays in 50..10000.
inline void bodenschritt(Tsteuerzustand& r, std::int32_t x, int n) noexcept
{
    const double y = std::fabs(sektion<Zaehler::hochpass>(bodenhpschritt, r.boden, x));
    r.rauschenv = y > r.rauschenv ? y : r.rauschenv * 0.999;
    r.rauschfloor = r.rauschenv < r.rauschfloor ? r.rauschenv : r.rauschfloor * 1.000033;
    if (r.rauschfloor < 1000.0) r.rauschfloor = 1000.0;
    if (r.rauschfloor > 200000.0) r.rauschfloor = 200000.0;
    rausch.rauschref[n] = r.rauschfloor * 0.05;
}

// Treble content above 4000 Hz (pass-band gain about 4.73) as a magnitude.
inline void hfschritt(Tsteuerzustand& r, std::int32_t x, int n) noexcept
{
    rausch.hfbetrag[n] = rnd(std::fabs(sektion<Zaehler::hochpass>(hfhpschritt, r.hf, x)));
}

// A slider's threshold; the power is redone only when the slider moves.
struct Tschwelle {
    bool gueltig = false;
    std::int32_t db = 0;
    double wert = 0.0;
    double operator()(std::int32_t neu) noexcept
    {
        if (!gueltig || neu != db) {
            gueltig = true;
            db = neu;
            wert = pegelschwelle(neu);
        }
        return wert;
    }
};

// Treble control (cut-off), level control (expander gain) and squelch control; the sliders
// are read at every sample.
inline void steuerschritt(Tsteuerzustand& r, Tschwelle& schwelle, Tschwelle& sperrschwelle, std::int32_t x, int n) noexcept
{
    const std::int32_t pegel = settings.rauschpegel;
    const bool automatisch = settings.dynvauto;
    const double thr = schwelle(pegel);
    const double thr2 = sperrschwelle(settings.sperrpegel);
    const double betrag = std::fabs(static_cast<double>(x));

    double v = automatisch ? rausch.hfbetrag[n] / rausch.rauschref[n] * 0.1 : rausch.hfbetrag[n];
    if (v < 1.0) v = 1.0;
    // Most samples fall short of the decaying peak by far; for them an estimate of the
    // logarithm settles it, and the exact one is taken only near or above the peak.
    if (50.0 * log10schaetzung(v) - pegel < r.p1 - 1e-3) {
        r.p1 = r.p1 - 0.2;
    } else {
        const double d = 50.0 * std::log10(v) - pegel;
        r.p1 = d > r.p1 ? d : r.p1 - 0.2;
    }
    if (r.p1 < 0.0) r.p1 = 0.0;
    glaetten(r.s1, r.p1);
    rausch.grenzfaktor[n] = r.s1 > 100.0 ? 1.0 : r.s1 * 0.01;

    const double v2 = automatisch ? betrag / rausch.rauschref[n] : betrag / thr * 100.0;
    r.p2 = v2 > r.p2 ? v2 : r.p2 * 0.999;
    if (r.p2 < 1.0) r.p2 = 1.0;
    glaetten(r.s2, r.p2);
    rausch.dynfaktor[n] = r.s2 > 100.0 ? 1.0 : r.s2 * 0.01;

    // The signed sample: a signal swinging only below zero never opens the squelch.
    r.g1 = x > thr2 ? 1.0 : r.g1 * 0.9999;
    r.g2 = r.g1 > 0.5 ? 1.0 : r.g2 * 0.999;
    glaetten(r.s3, r.g2);
    rausch.sperrfaktor[n] = r.s3;
}

// All three over the block, with `nebenbei(n)` after each sample's steps: independent work
// that overlaps with their chains.
template <class F>
void steuerlauf(const std::int32_t* block, F&& nebenbei, int laenge = blocklen)
{
    Tsteuerzustand z = Tsteuerzustand::laden();
    Tschwelle schwelle, sperrschwelle;
    for (int n = 0; n < laenge; ++n) {
        const std::int32_t x = block[n];
        bodenschritt(z, x, n);
        hfschritt(z, x, n);
        steuerschritt(z, schwelle, sperrschwelle, x, n);
        nebenbei(n);
    }
    z.sichern();
}
