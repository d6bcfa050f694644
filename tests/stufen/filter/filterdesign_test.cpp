// Designs checked against analytic magnitudes evaluated from the stored coefficients, and
// against sine blocks run through the chain.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "stufen/filter/filterdaten.h"
#include "stufen/filter/filterdesign.h"
#include "stufen/filter/filterkette.h"
#include "stufen/filter/filtertabellen.h"
#include "filterhilfe.h"
#include "kern/settings.h"

using namespace filterhilfe;

namespace {

// Butterworth of order n: |H|^2 = 1 / (1 + w^2n), w = analogue frequency / cut-off.
double butterworth(double w, int n) { return 1.0 / std::sqrt(1.0 + std::pow(w, 2.0 * n)); }

// Chebyshev polynomial T_n(x) for x >= 0: the cosine form inside [0, 1], the hyperbolic form above
// 1, where acos has no real value. Example: T_2(0.5) = cos(2 acos 0.5) = -0.5, the same as 2x² -
// 1.
double tscheby(double x, int n)
{
    return x <= 1.0 ? std::cos(n * std::acos(x)) : std::cosh(n * std::acosh(x));
}

// Chebyshev with 3 dB ripple, even order n, raised so that 0 Hz has 0 dB (the ripple then
// peaks at +3 dB) and scaled so that the cut-off w = 1 lies at -3 dB.
double tschebyscheff(double w, int n)
{
    // Ripple factor squared for 3 dB: 1 + eps2 = 10^(3/10) ≈ 1.995, so eps2 ≈ 0.995.
    const double eps2 = std::pow(10.0, 0.3) - 1.0;
    // Puts the cut-off at -3 dB: |H|² = 1/2 at w = 1 needs t² = (1 + 2 eps2)/eps2, and
    // cosh(acosh(t)/n) is the x above 1 where T_n reaches that t.
    const double xc = std::cosh(std::acosh(std::sqrt((1.0 + 2.0 * eps2) / eps2)) / n);
    const double t = tscheby(w * xc, n);
    // The numerator 1 + eps2 is the raise: for even n, T_n(0) = ±1 gives 0 dB at 0 Hz, and where t
    // = 0 the ripple peaks at sqrt(1 + eps2), +3 dB.
    return std::sqrt((1.0 + eps2) / (1.0 + eps2 * t * t));
}

// Character 0 is Butterworth and any other value Chebyshev; callers pass the full order 2p, since
// each of the p sections is second order.
double analytisch(int charakter, double w, int n)
{
    return charakter == 0 ? butterworth(w, n) : tschebyscheff(w, n);
}

// Each test starts from allesnull, which resets settings to {} and calls signalwegneu, so settings
// from one test do not carry into the next.
class Design : public ::testing::Test {
protected:
    void SetUp() override { allesnull(); }
    // Sets only the low-pass and high-pass design inputs before filterupdate; the band filter
    // settings stay as the test left them.
    void entwerfen(int charakter, int tpstufe, int tpgrenz, int hpstufe, int hpgrenz)
    {
        settings.hptpcharakter = charakter;
        settings.tpordnung = tpstufe;
        settings.tpgrenzfrq = tpgrenz;
        settings.hpordnung = hpstufe;
        settings.hpgrenzfrq = hpgrenz;
        filterupdate();
    }
    // Magnitude of the first p stored sections in cascade at f Hz, read back from filterkoeff; hp
    // does the same with the high-pass numerator.
    static double tp(int p, double f) { return std::abs(kaskade(Zaehler::tiefpass, filterkoeff.tpkoeff, p, f)); }
    static double hp(int p, double f) { return std::abs(kaskade(Zaehler::hochpass, filterkoeff.hpkoeff, p, f)); }
};

} // namespace

// Row p - 1 belongs to step p: its first p entries must be cos((2k - 1)π/(4p)) to 1e-4, e.g. p =
// 2, k = 1 gives cos(π/8) ≈ 0.9239; entries past p in all three tables are exactly 0.8.
TEST(Tabellen, ButterworthDampingIsTheRoundedCosineAndFillersAreUnused)
{
    for (int p = 1; p <= 5; ++p)
        for (int k = 1; k <= 5; ++k) {
            if (k <= p) {
                EXPECT_NEAR(butterdaempfung[p - 1][k - 1], std::cos((2 * k - 1) * pi / (4 * p)), 1e-4) << p << k;
            } else {
                EXPECT_EQ(butterdaempfung[p - 1][k - 1], 0.8);
                EXPECT_EQ(tschebyfrequenz[p - 1][k - 1], 0.8);
                EXPECT_EQ(tschebydaempfung[p - 1][k - 1], 0.8);
            }
        }
}

// Every order step, three cut-offs, both characters: the stored coefficients give the
// analytic magnitude over the pass band and well into the stop band.
TEST_F(Design, LowPassMatchesAnalyticMagnitudeForEveryOrderStep)
{
    for (int charakter : {0, 1})
        for (int p = 1; p <= 5; ++p)
            for (int fc : {1000, 2500, 4000}) {
                // The high-pass is held at step 1, 100 Hz; only the low-pass coefficients are
                // evaluated here.
                entwerfen(charakter, p, fc, 1, 100);
                SCOPED_TRACE(::testing::Message() << "character " << charakter << " step " << p << " cut-off " << fc);
                // At 0 Hz the low-pass numerator is 1 + 2 + 1 = 4, so 0 dB to 1e-9 needs the
                // product of 4/(a0 + a1 + a2) over the used sections to be 1; the raised Chebyshev
                // curve is 0 dB there too.
                EXPECT_NEAR(db(tp(p, 0.0)), 0.0, 1e-9);
                EXPECT_NEAR(db(tp(p, fc)), -3.01, charakter == 0 ? 0.005 : 0.05);
                double spitze = 0.0;
                for (double f = 5.0; f < fs / 2; f += 5.0) {
                    // The bilinear transform maps the analogue tan(πf/fs) onto f, so the analytic
                    // curve is taken at the ratio of pre-warped frequencies; at fs/4, analog gives
                    // tan(π/4) = 1.
                    const double soll = analytisch(charakter, analog(f) / analog(fc), 2 * p);
                    const double ist = tp(p, f);
                    // Down to -60 dB the match is checked in dB; deeper in the stop band only an
                    // absolute ceiling of 1.2e-3 is required.
                    if (soll > 1e-3) EXPECT_NEAR(db(ist), db(soll), 0.05) << f;
                    else EXPECT_LT(ist, 1.2e-3) << f;
                    // Pass-band peak: Butterworth is flat at 0 dB, while the raised Chebyshev
                    // ripple reaches +3 dB.
                    if (f < fc) spitze = std::max(spitze, ist);
                }
                if (charakter == 0) EXPECT_NEAR(db(spitze), 0.0, 1e-3);
                else EXPECT_NEAR(db(spitze), 3.0, 0.05);
            }
}

// The high-pass mirrors the low-pass about the cut-off: |H(w)| = |H_lowpass(1 / w)|.
TEST_F(Design, HighPassMirrorsTheLowPass)
{
    for (int charakter : {0, 1})
        for (int p = 1; p <= 5; ++p)
            for (int fc : {20, 300, 1000}) {
                // Mirror of the low-pass test: the low-pass stays at step 1, 1000 Hz, and the
                // high-pass design varies.
                entwerfen(charakter, 1, 1000, p, fc);
                SCOPED_TRACE(::testing::Message() << "character " << charakter << " step " << p << " cut-off " << fc);
                // At fs/2, z⁻¹ = -1 makes the high-pass numerator 1 + 2 + 1 = 4, the pass-band
                // reference; at 0 Hz it is 1 - 2 + 1 = 0, hence the near-zero bound two lines
                // down.
                EXPECT_NEAR(db(hp(p, fs / 2)), 0.0, 1e-9);
                EXPECT_NEAR(db(hp(p, fc)), -3.01, charakter == 0 ? 0.005 : 0.05);
                EXPECT_LT(hp(p, 0.0), 1e-12);
                double spitze = 0.0;
                // Logarithmic sweep by factors of 1.01, so a 20 Hz cut-off still gets closely
                // spaced points.
                for (double f = 1.0; f < fs / 2; f *= 1.01) {
                    // Mirrored ratio: the high-pass at f behaves like the low-pass at
                    // analog(fc)/analog(f).
                    const double soll = analytisch(charakter, analog(fc) / analog(f), 2 * p);
                    const double ist = hp(p, f);
                    if (soll > 1e-3) EXPECT_NEAR(db(ist), db(soll), 0.05) << f;
                    else EXPECT_LT(ist, 1.2e-3) << f;
                    if (f > fc) spitze = std::max(spitze, ist);
                }
                if (charakter == 0) EXPECT_NEAR(db(spitze), 0.0, 1e-3);
                else EXPECT_NEAR(db(spitze), 3.0, 0.05);
            }
}

// All five sections are designed every time; those beyond the step from the filler 0.8.
TEST_F(Design, AllFiveSectionsAreDesigned)
{
    for (int charakter : {0, 1})
        for (int p = 1; p <= 5; ++p) {
            entwerfen(charakter, p, 3000, p, 500);
            for (int k = p; k < maxsektionen; ++k) {
                // Sections past the step must match the designers called with 0.8 as third
                // argument and r = 1.0 for character 0, otherwise 0.8; only a0, a2 of the low-pass
                // and a1, a2 of the high-pass are compared.
                const double r = charakter == 0 ? 1.0 : 0.8;
                const Tnenner tpsoll = tiefpassnenner(3000, r, 0.8);
                const Tnenner hpsoll = hochpassnenner(500, r, 0.8);
                const Tnenner tpist = filterkoeff.tpkoeff[k].load();
                const Tnenner hpist = filterkoeff.hpkoeff[k].load();
                EXPECT_EQ(tpist.a0, tpsoll.a0);
                EXPECT_EQ(tpist.a2, tpsoll.a2);
                EXPECT_EQ(hpist.a1, hpsoll.a1);
                EXPECT_EQ(hpist.a2, hpsoll.a2);
            }
        }
}

TEST_F(Design, UnknownCharacterDesignsOnlyTheBandFilters)
{
    entwerfen(0, 3, 2000, 3, 200);
    const Tfilterkoeff vorher = filterkoeff;
    settings.bf1mittefrq = 1500;
    // Character 2 matches neither design: despite new steps and cut-offs the low-pass and
    // high-pass coefficients stay as before, while band filter 1 follows its new 1500 Hz centre.
    entwerfen(2, 5, 4000, 5, 900);
    for (int k = 0; k < maxsektionen; ++k) {
        EXPECT_EQ(filterkoeff.tpkoeff[k].load().a0, vorher.tpkoeff[k].load().a0);
        EXPECT_EQ(filterkoeff.hpkoeff[k].load().a1, vorher.hpkoeff[k].load().a1);
    }
    EXPECT_EQ(settings.bf1mitteist, 1500.0);
    EXPECT_NE(filterkoeff.bf1koeff[0].load().a1, vorher.bf1koeff[0].load().a1);
}

TEST_F(Design, StrayOrderStepsStayInsideTheTables)
{
    // Chebyshev, whose table rows depend on the step: step 9 must design exactly like 5, and step
    // -3 like the high-pass step 1 used here.
    entwerfen(1, 5, 2000, 1, 200);
    const Tfilterkoeff fuenf = filterkoeff;
    entwerfen(1, 9, 2000, -3, 200);
    for (int k = 0; k < maxsektionen; ++k) {
        EXPECT_EQ(filterkoeff.tpkoeff[k].load().a0, fuenf.tpkoeff[k].load().a0);
        EXPECT_EQ(filterkoeff.hpkoeff[k].load().a0, fuenf.hpkoeff[k].load().a0);
    }
}

TEST_F(Design, RedesignLeavesTheMemoriesAlone)
{
    // All three stages run one block, so the memories hold values before the redesign.
    entwerfen(0, 5, 2000, 5, 200);
    settings.tpaktiv = settings.hpaktiv = settings.bf1aktiv = true;
    settings.bf1mittefrq = 700;
    settings.bf1breite = 0.05;
    filterupdate();
    sinusblock(0, {{700, 5000}, {150, 3000}});
    filterkette();
    const Tfilterzustand vorher = filterzustand;
    entwerfen(1, 3, 3500, 2, 500);
    for (int k = 0; k < maxsektionen; ++k) {
        EXPECT_EQ(filterzustand.tpzustand[k].y1, vorher.tpzustand[k].y1);
        EXPECT_EQ(filterzustand.hpzustand[k].x2, vorher.hpzustand[k].x2);
    }
    EXPECT_EQ(filterzustand.bf1zustand[1].y2, vorher.bf1zustand[1].y2);
    // Guards against a vacuous pass: low-pass section 5 really holds a value after the block.
    EXPECT_NE(filterzustand.tpzustand[4].y1, 0.0);
}

// A sine through the chain comes out with the analytic magnitude of the design.
struct Sinusfall {
    // Character, order step and cut-off of the stage under test; hochpass picks the stage, frq is
    // the tone.
    int charakter, stufe;
    bool hochpass;
    int grenz;
    double frq;
};

TEST_F(Design, SineBlocksShowTheDesignedShape)
{
    // Tones sit in the pass band, at the cut-off and just around it, where ripple and edge
    // steepness matter most.
    const Sinusfall faelle[] = {
        {0, 1, false, 1000, 300},  {0, 1, false, 1000, 1000}, {0, 3, false, 2000, 2600},
        {0, 5, false, 1000, 1000}, {0, 5, false, 1000, 1200}, {1, 1, false, 1000, 700},
        {1, 2, false, 3000, 2900}, {1, 5, false, 1000, 980},  {1, 5, false, 1000, 1000},
        {1, 5, false, 1000, 1100}, {1, 4, false, 1000, 500},  {0, 2, true, 300, 300},
        {0, 5, true, 300, 250},    {1, 5, true, 300, 300},    {1, 3, true, 300, 330},
        {1, 5, true, 300, 800},
    };
    for (const Sinusfall& c : faelle) {
        allesnull();
        // The stage not under test gets a fixed design and is switched off just below.
        entwerfen(c.charakter, c.stufe, c.hochpass ? 1000 : c.grenz, c.stufe, c.hochpass ? c.grenz : 100);
        settings.tpaktiv = !c.hochpass;
        settings.hpaktiv = c.hochpass;
        const double w = c.hochpass ? analog(c.grenz) / analog(c.frq) : analog(c.frq) / analog(c.grenz);
        // Input amplitude 10000 times the analytic magnitude at the pre-warped ratio, order 2 ·
        // step.
        const double soll = 10000.0 * analytisch(c.charakter, w, 2 * c.stufe);
        // Sixteen blocks with continuous phase, because sinusblock takes the running sample index;
        // only the last block is fitted.
        for (int b = 0; b < 16; ++b) {
            sinusblock(std::int64_t(b) * blocklen, {{c.frq, 10000.0}});
            filterkette();
        }
        const double ist = amplitude(blocks.workblock, blocklen, c.frq);
        // 0.6 % of the expected amplitude plus one count for the output's integer rounding.
        EXPECT_NEAR(ist, soll, 0.006 * soll + 1.0)
            << "character " << c.charakter << " step " << c.stufe << (c.hochpass ? " high-pass " : " low-pass ")
            << c.grenz << " at " << c.frq;
    }
}

// Band filter at 1000 Hz, relative width 0.1, in both band filters.
TEST_F(Design, BandFilterPairAt1000Hz)
{
    settings.bf1mittefrq = 1000;
    settings.bf2mittefrq = 1000;
    settings.bf1breite = 0.1;
    settings.bf2breite = 0.1;
    filterupdate();
    for (const auto* koeff : {&filterkoeff.bf1koeff, &filterkoeff.bf2koeff}) {
        // Each resonator peaks with unity gain; its peak seen in the pre-warped domain.
        const double erwartet[2] = {1064.5, 991.8};
        for (int r = 0; r < 2; ++r) {
            double best = 0.0, bestf = 0.0;
            for (double f = 900.0; f < 1100.0; f += 0.01) {
                const double g = std::abs(antwort(Zaehler::resonator, (*koeff)[r].load(), f));
                if (g > best) best = g, bestf = f;
            }
            EXPECT_NEAR(best, 1.0, 1e-6);
            // fs/π · tan(πf/fs) puts the peak frequency in the pre-warped domain, where the two
            // resonators sit on either side of 1000 Hz.
            EXPECT_NEAR(fs / pi * analog(bestf), erwartet[r], 1.0) << "resonator " << r;
            // Each resonator is about -3 dB at the centre, so the pair comes to about -6 dB and
            // the factor 2 in bandpass (+6.02 dB) lifts it to the 0 dB checked below.
            EXPECT_NEAR(db(std::abs(antwort(Zaehler::resonator, (*koeff)[r].load(), 1000.0))), -3.0, 0.2);
        }
        EXPECT_NEAR(db(std::abs(bandpass(*koeff, 1000.0))), 0.0, 0.1);
        double unten = 0.0, oben = 0.0;
        for (double f = 800.0; f < 1200.0; f += 0.01) {
            // The first and last grid points at or above -3 dB mark the band edges.
            const bool drin = db(std::abs(bandpass(*koeff, f))) >= -3.0;
            if (drin && unten == 0.0) unten = f;
            if (drin) oben = f;
        }
        EXPECT_NEAR(oben - unten, 94.0, 1.5);
    }
    EXPECT_EQ(settings.bf1mitteist, 1000.0);
    EXPECT_EQ(settings.bf2mitteist, 1000.0);
}

TEST_F(Design, BandPassSineBlocksAt1000Hz)
{
    settings.bf1aktiv = true;
    settings.bf1mittefrq = 1000;
    settings.bf1breite = 0.1;
    filterupdate();
    // With the 94 Hz width found above, 953 and 1047 Hz lie near the -3 dB edges; 800 and 1500 Hz
    // are well outside the band.
    for (double frq : {1000.0, 953.0, 1047.0, 800.0, 1500.0}) {
        filterzustand = {};
        const double soll = 8000.0 * std::abs(bandpass(filterkoeff.bf1koeff, frq));
        for (int b = 0; b < 6; ++b) {
            sinusblock(std::int64_t(b) * blocklen, {{frq, 8000.0}});
            filterkette();
        }
        EXPECT_NEAR(amplitude(blocks.workblock, blocklen, frq), soll, 0.003 * soll + 1.0) << frq;
        if (frq == 1000.0) {
            EXPECT_NEAR(db(soll / 8000.0), 0.0, 0.1);
        }
    }
}

// The effective centre: nominal without lock-on, kept with it, never below 80 Hz.
struct Mittefall {
    // einrasten switches lock-on; ist is the effective centre before filterupdate, nominal the
    // slider, erwartet the effective centre after.
    bool einrasten;
    double ist;
    std::int32_t nominal;
    double erwartet;
};

TEST_F(Design, EffectiveCentreRules)
{
    // Without lock-on the nominal wins; with it, an effective centre of 80 Hz or more is kept,
    // while 0, 79.9 and -5 fall back to 100 Hz whatever the nominal.
    const Mittefall faelle[] = {
        {false, 0.0, 2000, 2000.0},  {false, 1234.5, 700, 700.0}, {true, 0.0, 2000, 100.0},
        {true, 1234.5, 700, 1234.5}, {true, 79.9, 100, 100.0},    {true, 80.0, 100, 80.0},
        {true, -5.0, 3000, 100.0},
    };
    for (const Mittefall& c : faelle) {
        for (int filter = 1; filter <= 2; ++filter) {
            allesnull();
            auto& ist = filter == 1 ? settings.bf1mitteist : settings.bf2mitteist;
            (filter == 1 ? settings.bf1einrasten : settings.bf2einrasten) = c.einrasten;
            (filter == 1 ? settings.bf1mittefrq : settings.bf2mittefrq) = c.nominal;
            (filter == 1 ? settings.bf1breite : settings.bf2breite) = 0.05;
            ist = c.ist;
            filterupdate();
            EXPECT_EQ(ist.load(), c.erwartet) << "filter " << filter << " start " << c.ist;
            // The stored pair must equal the design at the expected centre: section 0 from the
            // upper resonator, section 1 from the lower.
            const Tresonatorpaar soll = resonatorpaar(c.erwartet, 0.05);
            const auto& koeff = filter == 1 ? filterkoeff.bf1koeff : filterkoeff.bf2koeff;
            EXPECT_EQ(koeff[0].load().a1, soll.oben.a1);
            EXPECT_EQ(koeff[1].load().a0, soll.unten.a0);
        }
    }
}

// Lock-on on from the start: the first design runs at 100 Hz, not at the nominal centre.
TEST_F(Design, LockOnFromTheStartFirstDesignsAt100Hz)
{
    settings.bf1aktiv = true;
    settings.bf1einrasten = true;
    settings.bf1mittefrq = 1500;
    settings.bf1breite = 0.1;
    // Lock-on with an effective centre of 0 counts as below 80 Hz, so the design uses 100 Hz
    // rather than the 1500 Hz slider.
    filterupdate();
    EXPECT_EQ(settings.bf1mitteist, 100.0);
    double best = 0.0, bestf = 0.0;
    for (double f = 20.0; f < 3000.0; f += 1.0) {
        const double g = std::abs(bandpass(filterkoeff.bf1koeff, f));
        if (g > best) best = g, bestf = f;
    }
    EXPECT_NEAR(bestf, 100.0, 3.0);
    // A 1500 Hz tone in the first block is blocked; the lock-on then moves the centre.
    sinusblock(0, {{1500.0, 8000.0}});
    filterkette();
    // RMS below 2 % of the amplitude: 160, against about 5657 for the unfiltered sine.
    EXPECT_LT(effektiv(blocks.workblock, blocklen), 8000.0 * 0.02);
    EXPECT_GT(settings.bf1mitteist, 1500.0 * 0.8);
    EXPECT_LT(settings.bf1mitteist, 1500.0 * 1.2);
}

// A redesign stores only the filters whose inputs changed: a slider move redesigns its own
// filter and leaves the others' designs (and their version counts) alone.
TEST_F(Design, ASettingChangeRedesignsOnlyItsFilter)
{
    // aendern changes one setting; the four flags say which filters must be redesigned.
    struct Fall {
        const char* was;
        void (*aendern)();
        bool tp, hp, bf1, bf2; // redesigned
    };
    const Fall faelle[] = {
        {"nothing", [] {}, false, false, false, false},
        {"tpgrenzfrq", [] { settings.tpgrenzfrq = 2200; }, true, false, false, false},
        {"tpordnung", [] { settings.tpordnung = 4; }, true, false, false, false},
        {"hpgrenzfrq", [] { settings.hpgrenzfrq = 400; }, false, true, false, false},
        {"hpordnung", [] { settings.hpordnung = 1; }, false, true, false, false},
        {"hptpcharakter", [] { settings.hptpcharakter = 1; }, true, true, false, false},
        {"bf1mittefrq", [] { settings.bf1mittefrq = 1200; }, false, false, true, false},
        {"bf1breite", [] { settings.bf1breite = 0.07; }, false, false, true, false},
        {"bf2mittefrq", [] { settings.bf2mittefrq = 2500; }, false, false, false, true},
        {"bf2breite", [] { settings.bf2breite = 0.11; }, false, false, false, true},
        {"rauschpegel", [] { settings.rauschpegel = -20; }, false, false, false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        allesnull();
        settings.bf1mittefrq = 800;
        settings.bf2mittefrq = 1900;
        settings.bf1breite = settings.bf2breite = 0.03;
        entwerfen(0, 3, 3000, 2, 300);
        // The snapshot includes the version counts; a changed lesebeginn() value counts as a
        // redesign.
        const Tfilterkoeff vorher = filterkoeff;
        f.aendern();
        filterupdate();
        EXPECT_EQ(filterkoeff.tpversion.lesebeginn() != vorher.tpversion.lesebeginn(), f.tp);
        EXPECT_EQ(filterkoeff.hpversion.lesebeginn() != vorher.hpversion.lesebeginn(), f.hp);
        EXPECT_EQ(filterkoeff.bf1version.lesebeginn() != vorher.bf1version.lesebeginn(), f.bf1);
        EXPECT_EQ(filterkoeff.bf2version.lesebeginn() != vorher.bf2version.lesebeginn(), f.bf2);
        EXPECT_EQ(settings.bf1mitteist, double(settings.bf1mittefrq));
        // What was not redesigned is what a full redesign from scratch gives.
        const Tfilterkoeff gespart = filterkoeff;
        // Zeroing the store and calling filterupdate gives the full redesign that the kept filters
        // are compared with.
        filterkoeff = {};
        filterupdate();
        for (int k = 0; k < maxsektionen; ++k) {
            EXPECT_EQ(gespart.tpkoeff[k].load().a1, filterkoeff.tpkoeff[k].load().a1);
            EXPECT_EQ(gespart.hpkoeff[k].load().a1, filterkoeff.hpkoeff[k].load().a1);
        }
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(gespart.bf1koeff[k].load().a1, filterkoeff.bf1koeff[k].load().a1);
            EXPECT_EQ(gespart.bf2koeff[k].load().a2, filterkoeff.bf2koeff[k].load().a2);
        }
    }
}

// A lock-on moved the centre and was then switched off: the next redesign, whatever slider
// raised it, brings the band filter back to its slider's centre, as a full redesign does.
TEST_F(Design, ALockOnSwitchedOffReturnsToTheSlidersCentreAtTheNextRedesign)
{
    settings.bf1mittefrq = 800;
    settings.bf1breite = 0.03;
    entwerfen(0, 3, 3000, 2, 300);
    const Tfilterkoeff amregler = filterkoeff;
    settings.bf1einrasten = true;
    settings.bf1mitteist = 1234.5; // where the lock-on took it
    // Redesigns the band filters alone at the effective centre 1234.5 Hz, changing the stored
    // coefficients.
    bandfilterupdate();
    EXPECT_NE(filterkoeff.bf1koeff[0].load().a1, amregler.bf1koeff[0].load().a1);
    settings.bf1einrasten = false;
    // Only an unrelated slider moves, yet the next filterupdate must bring band filter 1 back to
    // 800 Hz and to exactly the baseline coefficients.
    settings.tpgrenzfrq = 2500; // another slider
    filterupdate();
    EXPECT_EQ(settings.bf1mitteist, 800.0);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(filterkoeff.bf1koeff[k].load().a1, amregler.bf1koeff[k].load().a1);
}
