/*
 * Checks fftupdate against a long-double direct DFT of the samples, weighted by 1 − cos(2πn/1024)
 * and scaled by 2/1024. The input copy lands in channel 0 and the output copy in channel 1.
 * Further tests cover the bit-reversal table, tones on a bin, constants, and that each call
 * depends only on the current copies. Each test writes both copies with schreiben, calls fftupdate
 * and reads fftre/fftim.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>

#include "fftfixture.h"

namespace {

using Spektrum = Analyse;
using cld = std::complex<long double>;

// Direct DFT of the windowed, scaled samples, in long double with exact angle reduction.
std::vector<cld> direktedft(const Analyse::Block& x)
{
    const long double pi = std::numbers::pi_v<long double>;
    std::vector<cld> dreh(blocklen);
    for (int r = 0; r < blocklen; ++r)
        dreh[static_cast<std::size_t>(r)] = std::polar(1.0L, -2.0L * pi * r / blocklen);
    std::vector<long double> xw(blocklen);
    // The window is 0 at n 0 and 2 at n 512. With the 2/1024 scale, a cosine of amplitude A on bin
    // b comes out as A at b and A/2 at b±1, and a constant a comes out as 2a at bin 0 and a at
    // bins 1 and 1023.
    for (int n = 0; n < blocklen; ++n)
        xw[static_cast<std::size_t>(n)] = (1.0L - std::cos(2.0L * pi * n / blocklen)) *
                                          x[static_cast<std::size_t>(n)] * 2.0L / blocklen;
    std::vector<cld> X(blocklen);
    for (int k = 0; k < blocklen; ++k) {
        cld s = 0;
        for (int n = 0; n < blocklen; ++n)
            s += xw[static_cast<std::size_t>(n)] * dreh[static_cast<std::size_t>((k * n) % blocklen)];
        X[static_cast<std::size_t>(k)] = s;
    }
    return X;
}

// Largest deviation over all 1024 bins, relative to the largest reference magnitude.
double relfehler(int ch, const std::vector<cld>& ref)
{
    // Measuring against the largest reference magnitude lets one 1e-9 bound fit amplitudes from 1
    // to 40000.
    long double fehler = 0, groesst = 0;
    for (int k = 0; k < blocklen; ++k) {
        const cld r = ref[static_cast<std::size_t>(k)];
        const cld x(analyse.fftre[ch][k], analyse.fftim[ch][k]);
        fehler = std::max(fehler, std::abs(x - r));
        groesst = std::max(groesst, std::abs(r));
    }
    return static_cast<double>(fehler / groesst);
}

} // namespace

TEST_F(Spektrum, BitReversalTableReversesTenBits)
{
    for (int i = 0; i < blocklen; ++i) {
        std::string bits = std::bitset<10>(static_cast<unsigned long long>(i)).to_string();
        std::reverse(bits.begin(), bits.end());
        ASSERT_EQ(analyse.bitrevtab[i], static_cast<int>(std::bitset<10>(bits).to_ulong())) << i;
    }
    // Bit 0 moves to bit 9, so 1 becomes 512; all ten bits set stays 1023.
    EXPECT_EQ(analyse.bitrevtab[1], 512);
    EXPECT_EQ(analyse.bitrevtab[1023], 1023);
}

TEST_F(Spektrum, MatchesDirectDftOfWindowedSamplesInBothChannels)
{
    struct Fall {
        unsigned seed;
        int grenze; // samples uniform in -grenze..grenze
    };
    // The ranges run from single units to beyond the 16-bit sample range.
    for (const Fall f : {Fall{1, 32767}, Fall{2, 100}, Fall{3, 1}, Fall{4, 40000}}) {
        std::mt19937 gen(f.seed);
        std::uniform_int_distribution<int> vert(-f.grenze, f.grenze);
        Block raw(blocklen), work(blocklen);
        for (auto& v : raw) v = vert(gen);
        for (auto& v : work) v = vert(gen);
        schreiben(raw, work);
        fftupdate();
        EXPECT_LT(relfehler(0, direktedft(raw)), 1e-9) << "input, seed " << f.seed;
        EXPECT_LT(relfehler(1, direktedft(work)), 1e-9) << "output, seed " << f.seed;
    }
}

TEST_F(Spektrum, FullScaleExtremesMatchDirectDft)
{
    Block raw(blocklen), work(blocklen);
    for (int n = 0; n < blocklen; ++n) {
        // Extreme 16-bit values, alternating every sample in the input and in a one-in-three
        // pattern in the output.
        raw[static_cast<std::size_t>(n)] = n % 2 ? -32768 : 32767;
        work[static_cast<std::size_t>(n)] = n % 3 ? -32768 : 32767;
    }
    schreiben(raw, work);
    fftupdate();
    EXPECT_LT(relfehler(0, direktedft(raw)), 1e-9);
    EXPECT_LT(relfehler(1, direktedft(work)), 1e-9);
}

TEST_F(Spektrum, SinusoidOnABinGivesItsAmplitudeAndHalfBesideIt)
{
    struct Fall {
        double amplitude;
        int bin;
        double phase;
    };
    const Fall faelle[] = {
        {32000, 93, 0.0}, {32000, 93, std::numbers::pi / 2}, {32000, 93, 1.0},
        {1000, 2, 0.3},   {20000, 10, 2.0},                  {32000, 510, 0.7},
    };
    for (const Fall& f : faelle) {
        // On the input alone and on the output alone: the other channel stays silent.
        for (int ch = 0; ch < 2; ++ch) {
            SCOPED_TRACE(::testing::Message() << "bin " << f.bin << " phase " << f.phase << " channel " << ch);
            const Block s = sinus(f.amplitude, f.bin, f.phase);
            // The tone goes to one channel and the other gets zeros, so any leak between channels
            // shows up as a nonzero value.
            schreiben(ch == 0 ? s : konstant(0), ch == 0 ? konstant(0) : s);
            fftupdate();
            // Rounding to whole samples moves the result by far less than one sample unit.
            EXPECT_NEAR(betrag(ch, f.bin), f.amplitude, 0.5);
            EXPECT_NEAR(betrag(ch, f.bin - 1), f.amplitude / 2, 0.5);
            EXPECT_NEAR(betrag(ch, f.bin + 1), f.amplitude / 2, 0.5);
            // Only bins below spektrumbins are checked; the bin 510 case keeps bin 511 in range.
            for (int k = 0; k < spektrumbins; ++k) {
                if (std::abs(k - f.bin) > 1) {
                    ASSERT_LT(betrag(ch, k), 0.5) << k;
                }
                // The silent channel must be exactly 0.0, not merely small.
                ASSERT_EQ(betrag(1 - ch, k), 0.0) << k;
            }
        }
    }
}

TEST_F(Spektrum, Bin93ShowsAmplitudeWithoutSmoothing)
{
    schreiben(sinus(32000, 93), sinus(32000, 93));
    fftupdate();
    // As this test expects, without smoothing spektrumein and spektrumaus take the bin magnitudes
    // unchanged.
    glattkeine();
    for (const double* s : {analyse.spektrumein, analyse.spektrumaus}) {
        EXPECT_NEAR(s[93], 32000, 0.5);
        EXPECT_NEAR(s[92], 16000, 0.5);
        EXPECT_NEAR(s[94], 16000, 0.5);
    }
}

TEST_F(Spektrum, ConstantInputGivesTwiceInBinZeroAndOnceInBinOne)
{
    for (const std::int32_t a : {1, 1000, -1000, 32767, -32768}) {
        SCOPED_TRACE(a);
        // The output gets −a; the sign does not change any magnitude.
        schreiben(konstant(a), konstant(-a));
        fftupdate();
        const double A = std::abs(static_cast<double>(a));
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_NEAR(betrag(ch, 0), 2 * A, 1e-9 * A);
            EXPECT_NEAR(betrag(ch, 1), A, 1e-9 * A);
            for (int k = 2; k < blocklen - 1; ++k) ASSERT_LT(betrag(ch, k), 1e-9 * A) << k;
            // For real input, bin 1023 is the complex conjugate of bin 1 and so has the same
            // magnitude.
            EXPECT_NEAR(betrag(ch, blocklen - 1), A, 1e-9 * A); // mirror of bin 1
        }
    }
}

TEST_F(Spektrum, EveryCallStartsFromTheCurrentCopies)
{
    // Tones first, then silence: exact zeros afterwards show that nothing from the first transform
    // remains in fftre/fftim.
    schreiben(sinus(32000, 93), sinus(32000, 200));
    fftupdate();
    schreiben(konstant(0), konstant(0));
    fftupdate();
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < blocklen; ++k) {
            ASSERT_EQ(analyse.fftre[ch][k], 0.0);
            ASSERT_EQ(analyse.fftim[ch][k], 0.0);
        }
}
