// The spectral noise reduction on generated speech in noise, tones and noise steps, and its
// switch: off leaves the chain's output bit for bit as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "sprachhaelften.h"
#include "sprachmass.h"
#include "sprachmaterial.h"

#include "stufen/filter/filterdesign.h"
#include "stufen/filter/filterkette.h"
#include "kern/blocks.h"
#include "kern/settings.h"
#include "stufen/pegel/pegelkette.h"
#include "lauf/cycle.h"
#include "kern/denormals.h"
#include "lauf/signalweg.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/kette.h"

namespace {

class Entrauscher : public ::testing::Test {
protected:
    void SetUp() override
    {
        flushdenormals();
        entrauscherstufe.setzean(false);
        entrauscherstufe.setzedb(20);
        bandpass();
    }
    void TearDown() override
    {
        entrauscherstufe.setzean(false);
        entrauscherstufe.setzedb(20);
    }

    static void bandpass() { sprachbandpass(); }

    static std::vector<double> entrauscht(const std::vector<double>& x, int db = 20)
    {
        bandpass();
        entrauscherstufe.setzean(true);
        entrauscherstufe.setzedb(db);
        std::vector<double> y = durchdenzyklus(x);
        entrauscherstufe.setzean(false);
        return y;
    }
};

// x through the stage alone, block by block, from a fresh start at the largest reduction db:
// what the stage does, without the squelch after it closing on a quiet rest.
std::vector<double> stufe(const std::vector<double>& x, int db)
{
    entrauscherstufe.setzean(false);
    entrauscherstufe.entrauscher(blocks.workblock);
    entrauscherstufe.setzean(true);
    entrauscherstufe.setzedb(db);
    std::vector<double> y;
    for (std::size_t s = 0; s + blocklen <= x.size(); s += blocklen) {
        for (int i = 0; i < blocklen; ++i) blocks.workblock[i] = static_cast<std::int32_t>(std::lrint(x[s + i]));
        entrauscherstufe.entrauscher(blocks.workblock);
        y.insert(y.end(), blocks.workblock, blocks.workblock + blocklen);
    }
    entrauscherstufe.setzean(false);
    return y;
}

std::vector<double> sinus(double f, double amp, std::size_t n)
{
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = amp * std::sin(2 * std::numbers::pi * f * i / samplerate);
    return x;
}

} // namespace

TEST_F(Entrauscher, GainsMoreThanSpeexdspOnSpeechInNoiseAndQuietsThePauses)
{
    double summe = 0, summespeex = 0;
    int n = 0;
    for (const Tmaterial& m : materialsatz()) {
        const double eingang = sprachmass(m.sauber, m.verrauscht).db;
        bandpass();
        const double speex = sprachmass(m.sauber, speexentrauscht(durchdenzyklus(m.verrauscht))).db - eingang;
        const std::vector<double> y = entrauscht(m.verrauscht);
        const Tsprachmass s = sprachmass(m.sauber, y);
        const double gewinn = s.db - eingang;
        std::printf("%-26s input %5.1f  speexdsp %+5.2f  here %+5.2f dB\n", m.name.c_str(), eingang, speex, gewinn);
        EXPECT_GT(gewinn, speex) << m.name;
        summe += gewinn;
        summespeex += speex;
        ++n;
        // Pauses after the learning time: the noise at least 10 dB lower.
        const std::size_t gelernt = samplerate * 3 / 2;
        EXPECT_LT(pausenpegel(m.sauber, y, s.versatz, gelernt), pausenpegel(m.sauber, m.verrauscht, 0, gelernt) - 10)
            << m.name;
    }
    EXPECT_GT(summe / n, summespeex / n + 0.4);
}

// On the half of the material its settings were never tuned on (other voices, texts and noise
// seeds, French among them), white and pink noise at 3 and 9 dB SNR: the gain over the input
// is +3 dB or more on average, +0.5 dB on the worst file, and above speexdsp's on every file;
// the tuned half holds the same, so the two halves do not drift apart.
TEST_F(Entrauscher, GeneralisesToTheHeldOutHalf)
{
    for (Haelfte h : {Haelfte::abgestimmt, Haelfte::zurueckgehalten}) {
        SCOPED_TRACE(h == Haelfte::abgestimmt ? "tuned half" : "held-out half");
        double summe = 0, schlechteste = 1e9;
        int n = 0;
        for (const Tmaterial& m : haelftensatz(h)) {
            ASSERT_FALSE(m.sauber.empty()) << m.name;
            const double eingang = sprachmass(m.sauber, m.verrauscht).db;
            bandpass();
            const double speex = sprachmass(m.sauber, speexentrauscht(durchdenzyklus(m.verrauscht))).db - eingang;
            const double gewinn = sprachmass(m.sauber, entrauscht(m.verrauscht)).db - eingang;
            std::printf("%-26s input %5.2f  speexdsp %+5.2f  here %+5.2f dB\n", m.name.c_str(), eingang, speex, gewinn);
            EXPECT_GT(gewinn, speex) << m.name;
            summe += gewinn;
            schlechteste = std::min(schlechteste, gewinn);
            ++n;
        }
        ASSERT_EQ(n, 20);
        std::printf("mean %+.2f dB, worst %+.2f dB\n", summe / n, schlechteste);
        EXPECT_GE(summe / n, 3.0);
        EXPECT_GE(schlechteste, 0.5);
    }
}

TEST_F(Entrauscher, ASteadyToneAlonePassesWithinOneDecibel)
{
    for (double f : {400.0, 1000.0, 2200.0}) {
        const std::vector<double> x = sinus(f, 8000, 6 * samplerate);
        bandpass();
        const std::vector<double> nur = durchdenzyklus(x);
        const std::vector<double> y = entrauscht(x);
        EXPECT_NEAR(pegeldb(y, 4 * samplerate), pegeldb(nur, 4 * samplerate), 1.0) << f;
    }
}

TEST_F(Entrauscher, LearnsANewNoiseWithinASecondAndAHalf)
{
    // Noise 18 dB louder after 4 s, as after switching to a noisier band: 1.5 s later the
    // output's noise is as far down as before the step.
    std::vector<double> x = rauschen(Rauschart::rosa, 10 * samplerate, 4);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] *= i < 4u * samplerate ? 1000 : 8000;
    bandpass();
    const std::vector<double> nur = durchdenzyklus(x);
    const std::vector<double> y = entrauscht(x);
    const std::size_t s = samplerate;
    const double vorher = pegeldb(y, 3 * s, 4 * s) - pegeldb(nur, 3 * s, 4 * s);
    const double nachher = pegeldb(y, 4 * s + 3 * s / 2, 6 * s) - pegeldb(nur, 4 * s + 3 * s / 2, 6 * s);
    EXPECT_LT(vorher, -10);
    EXPECT_LT(nachher, vorher + 3);
    // And from the start: after 1.5 s it has learnt the noise it started in.
    EXPECT_LT(pegeldb(y, 3 * s / 2, 2 * s) - pegeldb(nur, 3 * s / 2, 2 * s), vorher + 3);
}

TEST_F(Entrauscher, DelaysByLessThanThirtyMilliseconds)
{
    static_assert(entrauscherverzug < 0.030 * samplerate);
    const std::vector<double> x = sprache("fuchs_en");
    bandpass();
    const Tsprachmass nur = sprachmass(x, durchdenzyklus(x));
    const Tsprachmass m = sprachmass(x, entrauscht(x));
    EXPECT_EQ(m.versatz - nur.versatz, entrauscherverzug);
    EXPECT_GT(m.db, 20); // clean speech comes through
}

TEST_F(Entrauscher, MaxReductionBoundsThePauses)
{
    // The slider sets how far the noise is lowered: 0 dB leaves it, more lowers it more.
    const std::vector<double> x = rauschen(Rauschart::weiss, 4 * samplerate, 8);
    std::vector<double> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = 1000 * x[i];
    const double nur = pegeldb(y, 2 * samplerate);
    double vorher = 1;
    for (int db : {0, 10, 20, 40}) {
        const double senkung = pegeldb(stufe(y, db), 2 * samplerate) - nur;
        EXPECT_LT(senkung, vorher) << db;
        EXPECT_GT(senkung, -db - 3.0) << db;
        if (db == 0) {
            EXPECT_NEAR(senkung, 0.0, 0.5);
        }
        vorher = senkung;
    }
}

TEST_F(Entrauscher, OffLeavesTheChainBitForBit)
{
    // The cycle with the stage off against the original stages called one by one, from the
    // same fresh state on the same input, with the existing noise reduction on as well.
    std::mt19937 gen(3);
    std::normal_distribution<double> rausch(0, 3000);
    std::vector<std::int16_t> eingang(40 * blocklen);
    for (auto& s : eingang) s = static_cast<std::int16_t>(std::clamp(rausch(gen), -32768.0, 32767.0));
    const auto lauf = [&](bool zyklus) {
        bandpass();
        settings.dynverstaktiv = true;
        settings.dynvauto = true;
        blocks.ausgangsfaktor = 1.0;
        std::vector<std::int16_t> aus;
        for (std::size_t b = 0; b < eingang.size(); b += blocklen) {
            std::copy_n(eingang.begin() + long(b), blocklen, ring.inbuffers[0]);
            if (zyklus) {
                processblock();
            } else {
                fetchblock(0);
                filterkette();
                pegelkette(blocks);
                storeblock(0);
            }
            aus.insert(aus.end(), ring.outbuffers[0], ring.outbuffers[0] + blocklen);
        }
        return aus;
    };
    EXPECT_EQ(lauf(true), lauf(false));

    // Switched off after running, it leaves the block alone.
    entrauscherstufe.setzean(true);
    for (int b = 0; b < 10; ++b) {
        for (auto& s : blocks.workblock) s = static_cast<std::int32_t>(rausch(gen));
        entrauscherstufe.entrauscher(blocks.workblock);
    }
    entrauscherstufe.setzean(false);
    for (auto& s : blocks.workblock) s = static_cast<std::int32_t>(rausch(gen));
    std::vector<std::int32_t> vorher(blocks.workblock, blocks.workblock + blocklen);
    entrauscherstufe.entrauscher(blocks.workblock);
    EXPECT_EQ(std::vector<std::int32_t>(blocks.workblock, blocks.workblock + blocklen), vorher);
}

namespace {

// Share of the short-time spectrum's cells (256 samples, Hann, 300..2700 Hz) from `ab` on
// whose power stands more than 10 dB above the median of its own bin: isolated peaks, heard
// as the twittering tones of musical noise. Noise itself has about 0.1 % such cells.
double spitzenanteil(const std::vector<double>& y, std::size_t ab)
{
    constexpr int n = 256;
    const int kvon = 300 * n / samplerate, kbis = 2700 * n / samplerate;
    int spitzen = 0, zellen = 0;
    for (int k = kvon; k <= kbis; ++k) {
        std::vector<double> p;
        for (std::size_t s = ab; s + n <= y.size(); s += n / 2) {
            double re = 0, im = 0;
            for (int i = 0; i < n; ++i) {
                const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n);
                re += w * y[s + i] * std::cos(2 * std::numbers::pi * k * i / n);
                im -= w * y[s + i] * std::sin(2 * std::numbers::pi * k * i / n);
            }
            p.push_back(re * re + im * im);
        }
        std::vector<double> sortiert = p;
        std::nth_element(sortiert.begin(), sortiert.begin() + long(sortiert.size() / 2), sortiert.end());
        const double median = sortiert[sortiert.size() / 2];
        spitzen += int(std::count_if(p.begin(), p.end(), [&](double v) { return v > 10 * median; }));
        zellen += int(p.size());
    }
    return double(spitzen) / zellen;
}

} // namespace

TEST_F(Entrauscher, ThePausesHoldAQuietRestWithoutTwitteringTones)
{
    // Fewer isolated peaks in the rest than speexdsp leaves at the same depth.
    for (Rauschart art : {Rauschart::weiss, Rauschart::rosa}) {
        // As the stage gets it: after the band-pass.
        std::vector<double> roh = rauschen(art, 8 * samplerate, 21);
        for (double& s : roh) s *= 2000;
        bandpass();
        const std::vector<double> x = durchdenzyklus(roh);
        for (int db : {20, 40}) {
            const double vorher = spitzenanteil(x, 2 * samplerate);
            const double nachher = spitzenanteil(stufe(x, db), 2 * samplerate);
            const double speex = spitzenanteil(speexentrauscht(x, -db), 2 * samplerate);
            std::printf("%s noise, %d dB: peaks %.2f %% before, %.2f %% here, %.2f %% speexdsp\n",
                        art == Rauschart::weiss ? "white" : "pink", db, 100 * vorher, 100 * nachher, 100 * speex);
            EXPECT_LT(nachher, speex) << db;
            EXPECT_LT(nachher, 0.02) << db;
        }
    }
}
