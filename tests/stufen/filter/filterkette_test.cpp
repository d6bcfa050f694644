// The chain's routing, rounding and memories.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "stufen/filter/filterdaten.h"
#include "stufen/filter/filterdesign.h"
#include "stufen/filter/filterkette.h"
#include "filterhilfe.h"
#include "kern/rnd.h"
#include "kern/settings.h"

using namespace filterhilfe;

namespace {

using Signal = std::vector<std::int32_t>;

// Each test starts from allesnull; laufen and toene build whole signals out of blocks.
class Kette : public ::testing::Test {
protected:
    void SetUp() override { allesnull(); }

    // Runs the signal through the chain block by block.
    static Signal laufen(const Signal& x)
    {
        // x's length must be a whole number of blocks; each block is filtered in place in
        // workblock and copied out, so memories carry from block to block as in a live run.
        Signal y(x.size());
        for (std::size_t b = 0; b < x.size(); b += blocklen) {
            std::copy_n(x.begin() + b, blocklen, blocks.workblock);
            filterkette();
            std::copy_n(blocks.workblock, blocklen, y.begin() + b);
        }
        return y;
    }

    // Sum of tones over the given number of blocks, phase continuous across them, with optional
    // noise.
    static Signal toene(int bloecke, std::initializer_list<Ton> t, unsigned rauschen = 0)
    {
        Signal x(std::size_t(bloecke) * blocklen);
        // Fixed seed 7, so equal arguments always yield the same noisy signal.
        std::mt19937 gen(7);
        std::uniform_int_distribution<int> r(-int(rauschen), int(rauschen));
        for (int b = 0; b < bloecke; ++b) {
            sinusblock(std::int64_t(b) * blocklen, t);
            // sinusblock writes into workblock, which is copied out with uniform noise of
            // ±rauschen added per sample.
            for (int n = 0; n < blocklen; ++n) x[std::size_t(b) * blocklen + n] = blocks.workblock[n] + r(gen);
        }
        return x;
    }
};

// Reference band-pass: the resonator pair with fresh memories over the whole signal.
Signal bp(const Tnennergeteilt (&koeff)[2], const Signal& x)
{
    // Reference band-pass: upper section, then lower, from zero memories, with factor 2 and one
    // rounding per sample; the chain must match it bit for bit.
    const Tnenner o = koeff[0].load(), u = koeff[1].load();
    Tgedaechtnis mo, mu;
    Signal y(x.size());
    for (std::size_t n = 0; n < x.size(); ++n)
        y[n] = rnd(2.0 * sektion<Zaehler::resonator>(u, mu, sektion<Zaehler::resonator>(o, mo, x[n])));
    return y;
}

Signal minus(const Signal& a, const Signal& b)
{
    Signal y(a.size());
    // Sample-wise difference; b must be at least as long as a.
    for (std::size_t n = 0; n < a.size(); ++n) y[n] = a[n] - b[n];
    return y;
}

Signal plus(const Signal& a, const Signal& b)
{
    Signal y(a.size());
    for (std::size_t n = 0; n < a.size(); ++n) y[n] = a[n] + b[n];
    return y;
}

} // namespace

// Hand-computed impulse responses of the section step (all values exact binary fractions).
TEST(Sektion, ImpulseResponsesByKind)
{
    // The table fits y = (numerator − a1·y1 − a2·y2)/a0 with a = {2, 0.5, 0.25}; low-pass n = 1:
    // (2·1 − 0.5·0.5)/2 = 0.875.
    const Tnenner a{2.0, 0.5, 0.25};
    struct Fall {
        Zaehler kind;
        std::array<double, 4> y;
    };
    const Fall faelle[] = {
        {Zaehler::tiefpass, {0.5, 0.875, 0.21875, -0.1640625}},
        {Zaehler::hochpass, {0.5, -1.125, 0.71875, -0.0390625}},
        {Zaehler::resonator, {0.5, -0.125, -0.53125, 0.1484375}},
    };
    for (const Fall& f : faelle) {
        Tgedaechtnis m;
        for (int n = 0; n < 4; ++n) {
            const double x = n == 0 ? 1.0 : 0.0;
            double y = 0;
            switch (f.kind) {
            case Zaehler::tiefpass: y = sektion<Zaehler::tiefpass>(a, m, x); break;
            case Zaehler::hochpass: y = sektion<Zaehler::hochpass>(a, m, x); break;
            case Zaehler::resonator: y = sektion<Zaehler::resonator>(a, m, x); break;
            }
            EXPECT_EQ(y, f.y[n]) << int(f.kind) << " n " << n;
        }
        // After four samples the input memories hold x[3] = x[2] = 0, while y1 and y2 hold the
        // last two outputs.
        EXPECT_EQ(m.x1, 0.0);
        EXPECT_EQ(m.x2, 0.0);
        EXPECT_EQ(m.y1, f.y[3]);
        EXPECT_EQ(m.y2, f.y[2]);
    }
}

// With every stage off, filterkette must be a pure pass-through that touches no state.
TEST_F(Kette, AllSwitchesOffLeavesTheBlockAndMemoriesAlone)
{
    settings.tpordnung = settings.hpordnung = 5;
    filterupdate();
    std::mt19937 gen(3);
    for (auto& s : blocks.workblock) s = std::int32_t(gen() % 65536) - 32768;
    const Tblocks vorher = blocks;
    filterkette();
    // The block returns sample for sample, and no memory, band block or lock-on counter changes.
    for (int n = 0; n < blocklen; ++n) ASSERT_EQ(blocks.workblock[n], vorher.workblock[n]);
    for (int k = 0; k < maxsektionen; ++k) EXPECT_EQ(filterzustand.tpzustand[k].x1, 0.0);
    EXPECT_EQ(filterzustand.bf1block[0], 0);
    EXPECT_EQ(filterzustand.einrast1.zaehler, 0);
}

// Filtered values that land on halves are stored to the even neighbour.
TEST_F(Kette, RoundsHalvesToEven)
{
    // y = (x + 2 x1 + x2) / 4
    filterkoeff.tpkoeff[0].store({4.0, 0.0, 0.0});
    settings.tpaktiv = true;
    // No filterupdate follows the hand-written section, so the chain uses exactly the stored {4,
    // 0, 0}.
    settings.tpordnung = 1;
    const std::int32_t ein[] = {10, -6, -12, 20, 0, -2};
    const std::int32_t aus[] = {2, 4, -4, -2, 7, 4}; // 2.5, 3.5, -3.5, -2.5, 7, 4.5
    std::copy(std::begin(ein), std::end(ein), blocks.workblock);
    filterkette();
    for (int n = 0; n < 6; ++n) EXPECT_EQ(blocks.workblock[n], aus[n]) << n;
}

// Every row of the combination table, against compositions of the reference band-pass.
TEST_F(Kette, EveryCombinationOfTheBandFilters)
{
    settings.bf1mittefrq = 1000;
    settings.bf2mittefrq = 1400;
    settings.bf1breite = 0.1;
    settings.bf2breite = 0.15;
    filterupdate();
    // Tones at both centres and below them, plus ±500 noise, over four blocks.
    const Signal x = toene(4, {{700, 3000}, {1000, 4000}, {1400, 5000}}, 500);
    const auto bp1 = [](const Signal& s) { return bp(filterkoeff.bf1koeff, s); };
    const auto bp2 = [](const Signal& s) { return bp(filterkoeff.bf2koeff, s); };
    enum { aus, pass, sperre };
    struct Zeile {
        int bf1, bf2;
        Signal soll;
    };
    // Unless both pass, the band filters run in series: a stop is x − bp(x), and band filter 2
    // works on band filter 1's output; two passes add in parallel.
    const std::vector<Zeile> zeilen = {
        {aus, aus, x},
        {pass, aus, bp1(x)},
        {sperre, aus, minus(x, bp1(x))},
        {aus, pass, bp2(x)},
        {aus, sperre, minus(x, bp2(x))},
        {pass, pass, plus(bp1(x), bp2(x))},
        {pass, sperre, minus(bp1(x), bp2(bp1(x)))},
        {sperre, pass, bp2(minus(x, bp1(x)))},
        {sperre, sperre, minus(minus(x, bp1(x)), bp2(minus(x, bp1(x))))},
    };
    for (const Zeile& z : zeilen) {
        // Fresh memories per row, like the reference band-passes, which start from zero.
        filterzustand = {};
        settings.bf1aktiv = z.bf1 != aus;
        settings.bf2aktiv = z.bf2 != aus;
        settings.bf1sperre = z.bf1 == sperre;
        settings.bf2sperre = z.bf2 == sperre;
        settings.bfparallel = z.bf1 == pass && z.bf2 == pass; // as the dialog derives it
        const Signal y = laufen(x);
        int falsch = 0;
        // Counts mismatching samples; the chain must equal the composition exactly, rounding
        // included.
        for (std::size_t n = 0; n < y.size(); ++n) falsch += y[n] != z.soll[n];
        EXPECT_EQ(falsch, 0) << "band filter 1: " << z.bf1 << ", band filter 2: " << z.bf2;
    }
    // The rows are told apart by this signal.
    for (std::size_t i = 0; i < zeilen.size(); ++i)
        for (std::size_t j = i + 1; j < zeilen.size(); ++j) EXPECT_NE(zeilen[i].soll, zeilen[j].soll) << i << " " << j;
}

// Band-stop on a steady tone: the band-pass carries the tone, the output keeps the rest.
TEST_F(Kette, BandStopRemovesASteadyTone)
{
    // Band filter 1 as a stop at 1000 Hz, fed a loud tone at the centre and a weaker one far
    // below.
    settings.bf1aktiv = settings.bf1sperre = true;
    settings.bf1mittefrq = 1000;
    settings.bf1breite = 0.1;
    filterupdate();
    for (int b = 0; b < 6; ++b) {
        sinusblock(std::int64_t(b) * blocklen, {{1000, 10000}, {400, 2000}});
        filterkette();
    }
    const std::int32_t* aus = blocks.workblock;
    // bf1block holds the band-pass part of the last block, which carries the 1000 Hz tone.
    const std::int32_t* band = filterzustand.bf1block;
    // Residual of the tone after the stop, 10000 · |1 − H(1000)|, required below 2 %.
    const double rest = 10000.0 * std::abs(1.0 - bandpass(filterkoeff.bf1koeff, 1000));
    EXPECT_LT(rest, 10000.0 * 0.02);
    EXPECT_NEAR(amplitude(aus, blocklen, 1000), rest, 3.0);
    EXPECT_NEAR(amplitude(band, blocklen, 1000), 10000.0, 10000.0 * 0.02);
    EXPECT_NEAR(amplitude(aus, blocklen, 400), 2000.0 * std::abs(1.0 - bandpass(filterkoeff.bf1koeff, 400)), 3.0);
    // The 400 Hz tone lies far from the band and keeps its amplitude within 5 %.
    EXPECT_NEAR(amplitude(aus, blocklen, 400), 2000.0, 2000.0 * 0.05);
}

// Two band-passes in parallel: the sum of both over the same input, not a cascade.
TEST_F(Kette, ParallelBandPassesAddUp)
{
    settings.bf1aktiv = settings.bf2aktiv = settings.bfparallel = true;
    settings.bf1mittefrq = 600;
    settings.bf2mittefrq = 1800;
    settings.bf1breite = settings.bf2breite = 0.1;
    filterupdate();
    for (int b = 0; b < 6; ++b) {
        sinusblock(std::int64_t(b) * blocklen, {{600, 5000}, {1800, 7000}, {1200, 6000}});
        filterkette();
    }
    EXPECT_NEAR(amplitude(blocks.workblock, blocklen, 600), 5000.0, 5000.0 * 0.03);
    EXPECT_NEAR(amplitude(blocks.workblock, blocklen, 1800), 7000.0, 7000.0 * 0.03);
    // 1200 Hz sits between the two bands and must stay below 10 %.
    EXPECT_LT(amplitude(blocks.workblock, blocklen, 1200), 6000.0 * 0.1);
    // The output is exactly the sum of the two rounded band blocks.
    for (int n = 0; n < blocklen; ++n)
        ASSERT_EQ(blocks.workblock[n], filterzustand.bf1block[n] + filterzustand.bf2block[n]);
}

// Lowering the order step leaves the dropped sections' memories; raising it resumes them.
TEST_F(Kette, OrderStepChangesResumeOldMemories)
{
    for (bool hoch : {false, true}) {
        allesnull();
        settings.tpordnung = settings.hpordnung = 3;
        settings.tpgrenzfrq = 1500;
        settings.hpgrenzfrq = 400;
        filterupdate();
        (hoch ? settings.hpaktiv : settings.tpaktiv) = true;
        auto& ordnung = hoch ? settings.hpordnung : settings.tpordnung;
        Tgedaechtnis* zustand = hoch ? filterzustand.hpzustand : filterzustand.tpzustand;
        const Signal x = toene(4, {{300, 6000}, {1600, 6000}}, 3000);

        std::copy_n(x.begin(), blocklen, blocks.workblock);
        filterkette();
        const Tgedaechtnis drei = zustand[2];
        // Section 3 must hold a value after the first block, or the checks below would be vacuous.
        EXPECT_NE(drei.y1, 0.0);

        ordnung = 2;
        const Tgedaechtnis zwei = zustand[1];
        std::copy_n(x.begin() + blocklen, blocklen, blocks.workblock);
        filterkette();
        // At step 2, section 3's memories stay frozen, section 2 keeps running, and section 4 was
        // never used.
        EXPECT_EQ(zustand[2].y1, drei.y1);
        EXPECT_EQ(zustand[2].x2, drei.x2);
        EXPECT_NE(zustand[1].y1, zwei.y1);
        EXPECT_EQ(zustand[3].y1, 0.0);

        // Back to 3: the expected block runs section 3 from the memories it had.
        ordnung = 3;
        // The expected block starts from the memories as they stand now, so section 3 resumes from
        // its state after the first block.
        Tgedaechtnis m[3] = {zustand[0], zustand[1], zustand[2]};
        Tnenner a[3];
        for (int k = 0; k < 3; ++k) a[k] = (hoch ? filterkoeff.hpkoeff : filterkoeff.tpkoeff)[k].load();
        Signal soll(blocklen);
        for (int n = 0; n < blocklen; ++n) {
            double v = x[2 * blocklen + n];
            for (int k = 0; k < 3; ++k)
                v = hoch ? sektion<Zaehler::hochpass>(a[k], m[k], v) : sektion<Zaehler::tiefpass>(a[k], m[k], v);
            // One rounding after the whole cascade, which the chain must reproduce exactly.
            soll[n] = rnd(v);
        }
        std::copy_n(x.begin() + 2 * blocklen, blocklen, blocks.workblock);
        filterkette();
        for (int n = 0; n < blocklen; ++n) ASSERT_EQ(blocks.workblock[n], soll[n]) << (hoch ? "high" : "low") << n;
    }
}

// A stage switched off freezes; switched on again it continues as if the gap never was.
TEST_F(Kette, SwitchedOffStagesKeepTheirMemories)
{
    settings.tpordnung = 4;
    settings.tpgrenzfrq = 1200;
    settings.bf1mittefrq = 900;
    settings.bf1breite = 0.05;
    filterupdate();
    const Signal x = toene(3, {{900, 5000}, {2000, 4000}}, 1000);

    settings.tpaktiv = settings.bf1aktiv = true;
    // Uninterrupted reference with both stages on throughout.
    const Signal durch = laufen(x);

    filterzustand = {};
    std::copy_n(x.begin(), blocklen, blocks.workblock);
    filterkette();
    settings.tpaktiv = settings.bf1aktiv = false;
    const Tfilterzustand vorher = filterzustand;
    // While both stages are off, an unrelated 3000 Hz block passes and must change neither
    // memories nor the band block.
    sinusblock(0, {{3000, 9000}});
    filterkette();
    EXPECT_EQ(filterzustand.tpzustand[3].y1, vorher.tpzustand[3].y1);
    EXPECT_EQ(filterzustand.bf1zustand[0].y1, vorher.bf1zustand[0].y1);
    EXPECT_EQ(filterzustand.bf1block[17], vorher.bf1block[17]);
    settings.tpaktiv = settings.bf1aktiv = true;
    // Blocks 1 and 2 must then match the reference exactly, as if the off block had not happened.
    for (int b = 1; b < 3; ++b) {
        std::copy_n(x.begin() + b * blocklen, blocklen, blocks.workblock);
        filterkette();
        for (int n = 0; n < blocklen; ++n) ASSERT_EQ(blocks.workblock[n], durch[b * blocklen + n]) << b << " " << n;
    }
}

// Order steps outside 1..5 never reach past the five sections.
TEST_F(Kette, StrayOrderStepsAreBounded)
{
    // Step 5 is the reference that out-of-range steps are compared with.
    settings.tpaktiv = true;
    settings.tpordnung = 5;
    filterupdate();
    const Signal x = toene(1, {{900, 5000}}, 1000);
    const Signal fuenf = laufen(x);
    filterzustand = {};
    // Step 12 runs like 5; step 0 returns the signal unchanged and leaves section 1's memory
    // untouched.
    settings.tpordnung = 12;
    EXPECT_EQ(laufen(x), fuenf);
    filterzustand = {};
    settings.tpordnung = 0;
    EXPECT_EQ(laufen(x), x);
    EXPECT_EQ(filterzustand.tpzustand[0].x1, 0.0);
}

// The design may be caught half-stored (a0 of the new design with a1, a2 of the old), which can
// be violently unstable for one block. The overflow to infinity and NaN must not stay in the
// memories, or the stage would stay silent for the rest of the run.
TEST_F(Kette, AStageBlownUpByAHalfStoredDesignRecovers)
{
    settings.tpordnung = 5;
    settings.tpgrenzfrq = 1000;
    settings.bf1mittefrq = 1000;
    settings.bf1breite = 0.1;
    filterupdate();
    // Old coefficients of low-pass section 5 and band filter 1's upper resonator, before the
    // redesign to 4000 and 3000 Hz.
    const Tnenner altlp = filterkoeff.tpkoeff[4].load();
    const Tnenner altbp = filterkoeff.bf1koeff[0].load();
    settings.tpgrenzfrq = 4000;
    settings.bf1mittefrq = 3000;
    filterupdate();
    const Tnenner neulp = filterkoeff.tpkoeff[4].load();
    const Tnenner neubp = filterkoeff.bf1koeff[0].load();

    const Signal x = toene(8, {{900, 5000}, {1000, 3000}}, 500);
    for (const bool bandfilter : {false, true}) {
        SCOPED_TRACE(bandfilter ? "band filter" : "low-pass");
        filterzustand = {};
        settings.tpaktiv = !bandfilter;
        settings.bf1aktiv = bandfilter;
        // Reference: the new design from zero memories.
        const Signal frisch = laufen(x);

        filterzustand = {};
        auto& koeff = bandfilter ? filterkoeff.bf1koeff[0] : filterkoeff.tpkoeff[4];
        const Tnenner alt = bandfilter ? altbp : altlp;
        const Tnenner neu = bandfilter ? neubp : neulp;
        // One block with the half-stored mix, then the whole new design is stored.
        koeff.store({neu.a0, alt.a1, alt.a2});
        std::copy_n(x.begin(), blocklen, blocks.workblock);
        filterkette();
        koeff.store(neu);

        // From a quiet start the correct design settles back onto the fresh run's output.
        Signal y(x.size(), 0);
        // Block 0 stays zero in y; the run continues from the memories the blown-up block left.
        for (std::size_t b = blocklen; b < x.size(); b += blocklen) {
            std::copy_n(x.begin() + b, blocklen, blocks.workblock);
            filterkette();
            std::copy_n(blocks.workblock, blocklen, y.begin() + b);
        }
        const std::size_t ende = x.size() - blocklen;
        // The last block must carry at least half the reference's RMS, so the stage is not silent,
        // and must lie within 2 counts of it.
        EXPECT_GT(effektiv(&y[ende], blocklen), 0.5 * effektiv(&frisch[ende], blocklen));
        for (std::size_t n = ende; n < x.size(); ++n) ASSERT_NEAR(y[n], frisch[n], 2) << n;
    }
}

// A design caught while it is being stored is not taken: the chain keeps filtering with the
// last whole design, for low-pass, high-pass and band filter alike.
TEST_F(Kette, ADesignBeingStoredIsNotTakenHalfWay)
{
    // Designs all three filters once; each case then disturbs one of them while a write is open.
    settings.tpordnung = 5;
    settings.hpordnung = 5;
    settings.tpgrenzfrq = 1000;
    settings.hpgrenzfrq = 300;
    settings.bf1mittefrq = 1000;
    settings.bf1breite = 0.1;
    filterupdate();
    const Signal x = toene(3, {{900, 5000}, {1000, 3000}, {3000, 3000}}, 500);
    struct Fall {
        const char* name;
        // Switch, first coefficient section and version count of the filter under test.
        relaxed<bool>* schalter;
        Tnennergeteilt* koeff;
        Tversion* version;
    };
    const Fall faelle[] = {
        {"low-pass", &settings.tpaktiv, filterkoeff.tpkoeff, &filterkoeff.tpversion},
        {"high-pass", &settings.hpaktiv, filterkoeff.hpkoeff, &filterkoeff.hpversion},
        {"band filter", &settings.bf1aktiv, filterkoeff.bf1koeff, &filterkoeff.bf1version},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        settings.tpaktiv = false;
        settings.hpaktiv = false;
        settings.bf1aktiv = false;
        *f.schalter = true;
        filterzustand = {};
        const Signal ganz = laufen(x);

        filterzustand = {};
        std::copy_n(x.begin(), blocklen, blocks.workblock);
        // The first block runs while no write is open.
        filterkette(); // takes the whole design
        const Tnenner alt = f.koeff[0].load();
        // schreibbeginn opens a write; until schreibende the next two blocks must equal the
        // reference, despite the unstable a1.
        f.version->schreibbeginn();
        f.koeff[0].store({alt.a0, -alt.a1 * 3.0, alt.a2}); // wildly unstable, half stored
        for (int b = 1; b < 3; ++b) {
            std::copy_n(x.begin() + b * blocklen, blocklen, blocks.workblock);
            filterkette();
            for (int n = 0; n < blocklen; ++n) ASSERT_EQ(blocks.workblock[n], ganz[b * blocklen + n]) << n;
        }
        // Restoring the coefficients and closing the write leaves the whole design for the next
        // case.
        f.koeff[0].store(alt);
        f.version->schreibende();
    }
}
