#include "pegel/rauschreduktion.h"

#include <cmath>
#include <cstdlib>

#include "globvar/settings.h"
#include "pegel/glaettung.h"

namespace {
// The slider values are read at every sample; the power is redone only when one changes.
struct Tschwelle {
    bool gueltig = false;
    std::int32_t db = 0;
    double wert = 0.0;
    double operator()(std::int32_t neu) noexcept
    {
        if (!gueltig || neu != db) { gueltig = true; db = neu; wert = pegelschwelle(neu); }
        return wert;
    }
};
} // namespace

// Treble control (cut-off), level control (expander gain) and squelch control per sample.
void dynsteuerung()
{
    Trausch& r = rausch;
    Tschwelle schwelle, sperrschwelle;
    for (int n = 0; n < blocklen; ++n) {
        const std::int32_t x = blocks.workblock[n];
        const std::int32_t pegel = settings.rauschpegel;
        const bool automatisch = settings.dynvauto;
        const double thr = schwelle(pegel);
        const double thr2 = sperrschwelle(settings.sperrpegel);
        const double betrag = std::fabs(static_cast<double>(x));

        double v = automatisch ? r.hfbetrag[n] / r.rauschref[n] * 0.1 : r.hfbetrag[n];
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
        r.grenzfaktor[n] = r.s1 > 100.0 ? 1.0 : r.s1 * 0.01;

        const double v2 = automatisch ? betrag / r.rauschref[n] : betrag / thr * 100.0;
        r.p2 = v2 > r.p2 ? v2 : r.p2 * 0.999;
        if (r.p2 < 1.0) r.p2 = 1.0;
        glaetten(r.s2, r.p2);
        r.dynfaktor[n] = r.s2 > 100.0 ? 1.0 : r.s2 * 0.01;

        // The signed sample: a signal swinging only below zero never opens the squelch.
        r.g1 = x > thr2 ? 1.0 : r.g1 * 0.9999;
        r.g2 = r.g1 > 0.5 ? 1.0 : r.g2 * 0.999;
        glaetten(r.s3, r.g2);
        r.sperrfaktor[n] = r.s3;
    }
}
