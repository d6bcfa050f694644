// The lock-on: its loop against a model written from the description, its range, and its
// use on drifting tones.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "stufen/filter/einrasten.h"
#include "stufen/filter/filterdaten.h"
#include "stufen/filter/filterdesign.h"
#include "stufen/filter/filterkette.h"
#include "filterhilfe.h"
#include "kern/settings.h"

using namespace filterhilfe;

namespace {

// The loop written out step by step, kept apart from the program's code.
struct Modell {
    int zaehler = 0;
    double phase0 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0, faktor = 0;
    double block(int f, const std::int32_t* bp)
    {
        const double k = 1.0 / std::tan(pi * (f / 4.0) / fs);
        const double a0 = k * k + 1.4 * k + 1, a1 = 2 - 2 * k * k, a2 = k * k - 1.4 * k + 1;
        double summe = 0;
        for (int n = 0; n < blocklen; ++n) {
            double phase = 2 * pi * faktor * f * zaehler / fs + phase0;
            zaehler = zaehler + 1;
            if (phase > 7) {
                phase0 = phase - 2 * pi;
                zaehler = 1;
            }
            const double e = bp[n] >= 1 ? std::sin(phase) : -std::sin(phase);
            const double y = (e + 2 * x1 + x2 - a1 * y1 - a2 * y2) / a0;
            y2 = y1, y1 = y, x2 = x1, x1 = e;
            faktor = 0.2 * y + 1;
            summe += faktor;
        }
        return summe / blocklen * f;
    }
};

class Einrasten : public ::testing::Test {
protected:
    void SetUp() override { allesnull(); }
};

// One run of a drifting tone through a band filter: frq(b) gives the tone of block b.
struct Lauf {
    double spitzeaus = 0; // largest output / input energy ratio over the measured blocks, dB
    double mittelaus = 0; // mean output / input energy ratio, dB
    double grossterfehler = 0; // largest |effective centre - tone| / tone
    double kleinsteist = 1e9, groessteist = 0;
};

template <class F>
Lauf driften(int filter, int bloecke, int einschwing, F frq)
{
    Lauf l;
    double phase = 0, summeein = 0, summeaus = 0;
    for (int b = 0; b < bloecke; ++b) {
        const double f = frq(b);
        double ein = 0, aus = 0;
        for (int n = 0; n < blocklen; ++n) {
            phase += 2 * pi * f / fs;
            blocks.workblock[n] = static_cast<std::int32_t>(std::lround(8000 * std::sin(phase)));
            ein += double(blocks.workblock[n]) * blocks.workblock[n];
        }
        const double istvorher = filter == 1 ? settings.bf1mitteist : settings.bf2mitteist;
        filterkette();
        for (int n = 0; n < blocklen; ++n) aus += double(blocks.workblock[n]) * blocks.workblock[n];
        if (b < einschwing) continue;
        // The block was filtered at the centre found after the block before.
        l.grossterfehler = std::max(l.grossterfehler, std::abs(istvorher - f) / f);
        const double ist = filter == 1 ? settings.bf1mitteist : settings.bf2mitteist;
        l.kleinsteist = std::min(l.kleinsteist, ist);
        l.groessteist = std::max(l.groessteist, ist);
        l.spitzeaus = std::max(l.spitzeaus, 10 * std::log10((aus + 1e-9) / ein));
        summeein += ein;
        summeaus += aus;
    }
    l.mittelaus = 10 * std::log10((summeaus + 1e-9) / summeein);
    return l;
}

void bandfilter(int filter, int mitte, double breite, bool sperre, bool einrasten)
{
    (filter == 1 ? settings.bf1aktiv : settings.bf2aktiv) = true;
    (filter == 1 ? settings.bf1mittefrq : settings.bf2mittefrq) = mitte;
    (filter == 1 ? settings.bf1breite : settings.bf2breite) = breite;
    (filter == 1 ? settings.bf1sperre : settings.bf2sperre) = sperre;
    (filter == 1 ? settings.bf1einrasten : settings.bf2einrasten) = einrasten;
    filterupdate();
}

} // namespace

// Blocks of a tone's sign pattern and of noise, several blocks on: the same state and result.
TEST_F(Einrasten, FollowsTheLoopStepByStep)
{
    for (int f : {100, 1000, 2500, 4000}) {
        Teinrasten e;
        Modell m;
        std::mt19937 gen(f);
        std::int32_t bp[blocklen];
        for (int b = 0; b < 12; ++b) {
            for (int n = 0; n < blocklen; ++n)
                bp[n] = b % 3 == 2 ? std::int32_t(gen() % 7) - 3
                                   : std::int32_t(std::lround(3 * std::sin(2 * pi * f * 1.07 * (b * blocklen + n) / fs)));
            const double ist = einrasten(e, f, bp);
            const double soll = m.block(f, bp);
            ASSERT_NEAR(ist, soll, 1e-9 * f) << f << " block " << b;
            ASSERT_EQ(e.zaehler, m.zaehler);
            ASSERT_NEAR(e.phase0, m.phase0, 1e-9);
            ASSERT_NEAR(e.faktor, m.faktor, 1e-12);
            ASSERT_NEAR(e.y1, m.y1, 1e-12);
            ASSERT_NEAR(e.x2, m.x2, 1e-12);
        }
    }
}

// The phase wraps only above 7 rad and then continues from phase - 2 pi.
TEST_F(Einrasten, PhaseWrapsAboveSevenRadians)
{
    const std::int32_t null[blocklen] = {};
    for (int f : {100, 1000, 4000}) {
        Teinrasten e;
        einrasten(e, f, null);
        for (int b = 0; b < 20; ++b) {
            einrasten(e, f, null);
            // Wrapped from a phase in (7, 7 + one step]; one step is at most 2 pi f 1.2 / fs.
            EXPECT_GT(e.phase0, 7.0 - 2 * pi) << f;
            EXPECT_LE(e.phase0, 7.0 - 2 * pi + 2 * pi * f * 1.25 / fs) << f;
            // The next phase has not yet passed 7 plus one step.
            const double naechste = 2 * pi * e.faktor * f * e.zaehler / fs + e.phase0;
            EXPECT_GE(e.zaehler, 1);
            EXPECT_LE(naechste, 7.0 + 2 * pi * f * 1.25 / fs) << f;
        }
    }
}

// With no band-pass output the error is -sin(phase) throughout, and the centre stays put.
TEST_F(Einrasten, SilentBandFilterKeepsTheNominalCentre)
{
    for (int filter : {1, 2})
        for (int f : {100, 1000, 4000}) {
            allesnull();
            (filter == 1 ? settings.bf1einrasten : settings.bf2einrasten) = true;
            (filter == 1 ? settings.bf1mittefrq : settings.bf2mittefrq) = f;
            filterupdate();
            for (int b = 0; b < 40; ++b) {
                filterkette();
                const double ist = filter == 1 ? settings.bf1mitteist : settings.bf2mitteist;
                ASSERT_NEAR(ist, f, 0.05 * f) << "filter " << filter << " block " << b;
            }
            // Lock-on ran although the band filter is off.
            EXPECT_NE((filter == 1 ? filterzustand.einrast1 : filterzustand.einrast2).faktor, 0.0);
            EXPECT_EQ((filter == 1 ? filterzustand.einrast2 : filterzustand.einrast1).faktor, 0.0);
        }
}

// A band-pass with lock-on follows a tone drifting +-8 % around its nominal centre.
struct Driftfall {
    int filter, mitte;
    double hub;
};

TEST_F(Einrasten, BandPassFollowsADriftingTone)
{
    const Driftfall faelle[] = {{1, 1000, 0.08}, {2, 1000, 0.08}, {1, 500, 0.1}, {2, 2500, 0.06}, {1, 3000, 0.05}};
    for (const Driftfall& c : faelle) {
        allesnull();
        bandfilter(c.filter, c.mitte, 0.1, false, true);
        const Lauf l = driften(c.filter, 200, 10, [&](int b) { return c.mitte * (1 + c.hub * std::sin(2 * pi * b / 200)); });
        SCOPED_TRACE(::testing::Message() << "filter " << c.filter << " at " << c.mitte);
        EXPECT_LT(l.grossterfehler, 0.01);
        EXPECT_GT(l.mittelaus, -0.5);
        EXPECT_GT(l.kleinsteist, 0.8 * c.mitte);
        EXPECT_LT(l.groessteist, 1.2 * c.mitte);
    }
}

// A tone drifting beyond the range never drags the centre far outside 0.8..1.2.
TEST_F(Einrasten, CentreStaysNearTheNominalRange)
{
    for (double hub : {0.15, 0.3, 0.6}) {
        allesnull();
        bandfilter(1, 1000, 0.2, false, true);
        const Lauf l = driften(1, 150, 1, [&](int b) { return 1000 * (1 + hub * std::sin(2 * pi * b / 150)); });
        EXPECT_GT(l.kleinsteist, 0.78 * 1000) << hub;
        EXPECT_LT(l.groessteist, 1.22 * 1000) << hub;
    }
}

// A narrow band-stop with lock-on removes a slowly drifting whistle; without it, it cannot.
TEST_F(Einrasten, BandStopWithLockOnRemovesADriftingWhistle)
{
    for (int filter : {1, 2}) {
        double mittel[2];
        for (bool rast : {false, true}) {
            allesnull();
            bandfilter(filter, 1200, 0.1, true, rast);
            const Lauf l = driften(filter, 200, 10, [](int b) { return 1200 * (1 + 0.07 * std::sin(2 * pi * b / 200)); });
            mittel[rast] = l.mittelaus;
        }
        EXPECT_LT(mittel[true], -20.0) << filter;
        EXPECT_GT(mittel[false], -6.0) << filter;
        EXPECT_LT(mittel[true], mittel[false] - 15.0) << filter;
    }
}

// The chain redesigns at the new centre; switching lock-on off keeps the last centre until
// the next design from the dialog.
TEST_F(Einrasten, ChainRedesignsAndSwitchingOffKeepsTheCentre)
{
    bandfilter(1, 1000, 0.1, false, true);
    driften(1, 30, 0, [](int) { return 1060.0; });
    const double ist = settings.bf1mitteist;
    EXPECT_NEAR(ist, 1060.0, 10.0);
    const Tresonatorpaar soll = resonatorpaar(ist, 0.1);
    EXPECT_EQ(filterkoeff.bf1koeff[0].load().a1, soll.oben.a1);
    EXPECT_EQ(filterkoeff.bf1koeff[1].load().a2, soll.unten.a2);

    settings.bf1einrasten = false;
    const Teinrasten eingefroren = filterzustand.einrast1;
    driften(1, 3, 0, [](int) { return 900.0; });
    EXPECT_EQ(settings.bf1mitteist, ist);
    EXPECT_EQ(filterkoeff.bf1koeff[0].load().a1, soll.oben.a1);
    EXPECT_EQ(filterzustand.einrast1.faktor, eingefroren.faktor);
    EXPECT_EQ(filterzustand.einrast1.zaehler, eingefroren.zaehler);
    filterupdate();
    EXPECT_EQ(settings.bf1mitteist, 1000.0);
}

// Only the band filter with lock-on moves; the other follows its nominal centre.
TEST_F(Einrasten, EachLockOnMovesOnlyItsOwnBandFilter)
{
    bandfilter(1, 1000, 0.1, false, true);
    bandfilter(2, 2000, 0.1, false, false);
    settings.bf2mittefrq = 2100; // not applied: no design from the dialog
    driften(1, 10, 0, [](int) { return 1050.0; });
    EXPECT_NEAR(settings.bf1mitteist, 1050.0, 10.0);
    // The chain's redesign settles band filter 2 at its nominal centre as well.
    EXPECT_EQ(settings.bf2mitteist, 2100.0);
    EXPECT_EQ(filterzustand.einrast2.zaehler, 0);
}
