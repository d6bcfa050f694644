// The level control on fading speech over a steady noise floor, on steps, and its switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "sprachmass.h"
#include "sprachmaterial.h"

#include "kern/blocks.h"
#include "kern/settings.h"
#include "stufen/pegel/rauschreduktion.h"
#include "kern/denormals.h"
#include "stufen/zusatz/regelung.h"
#include "stufen/kette.h"

namespace {

class Regelung : public ::testing::Test {
protected:
    void SetUp() override
    {
        flushdenormals();
        regelungsstufe.setzean(false);
        regelungsstufe.setzeziel(-16);
        regelungsstufe.zuruecksetzen();
        blocks = {};
        offen();
        regelungsstufe.setzean(true);
    }
    void TearDown() override
    {
        regelungsstufe.setzean(false);
        regelungsstufe.setzeziel(-16);
    }

    // The squelch before the stage open, as it is while anything is heard.
    static void offen()
    {
        ::rausch = {};
        std::fill(std::begin(::rausch.sperrfaktor), std::end(::rausch.sperrfaktor), 1.0);
    }

    // x through the stage alone; the gain of every output sample goes to `faktoren`.

    std::vector<double> lauf(const std::vector<double>& x)
    {
        std::vector<double> y;
        faktoren.clear();
        for (std::size_t s = 0; s < x.size(); s += blocklen) {
            for (int i = 0; i < blocklen; ++i)
                blocks.workblock[i] = s + i < x.size() ? static_cast<std::int32_t>(std::lrint(x[s + i])) : 0;
            regelungsstufe.regeln(blocks.workblock);
            y.insert(y.end(), blocks.workblock, blocks.workblock + blocklen);
            faktoren.insert(faktoren.end(), regelungsstufe.zustand().faktor, regelungsstufe.zustand().faktor + blocklen);
        }
        y.resize(x.size());
        faktoren.resize(x.size());
        return y;
    }

    std::vector<double> faktoren;
};

// Bursts of 0.3 s with 0.2 s of silence between, as a signal with pauses: a steady tone
// without any would be its own noise floor, and the gain holds on it.
double stoesse(std::size_t i)
{
    return i % (samplerate / 2) < samplerate * 3 / 10 ? 1.0 : 0.0;
}

double perzentil(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * (v.size() - 1) + 0.5)];
}

} // namespace

TEST_F(Regelung, EvensOutFadingSpeechWithoutLiftingThePauses)
{
    // All speech files in a row, fading by 24 dB, over white noise 40 dB below the speech.
    std::vector<double> sauber;
    for (const std::string& name : sprachdateien()) {
        const std::vector<double> s = sprache(name);
        sauber.insert(sauber.end(), s.begin(), s.end());
    }
    const std::vector<double> rausch = rauschen(Rauschart::weiss, sauber.size(), 12);
    const double rauschamp = std::pow(10.0, (pegeldb(sauber) - 40) / 20) * 32767;
    const std::size_t s1 = samplerate;
    for (double f : {0.1, 0.25, 0.5}) {
        std::vector<double> sprachein(sauber.size()), x(sauber.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double tiefe = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * f * i / samplerate);
            sprachein[i] = sauber[i] * std::pow(10.0, -24 * tiefe / 20);
            x[i] = sprachein[i] + rauschamp * rausch[i];
        }
        regelungsstufe.zuruecksetzen();
        lauf(x);

        // Where the speech is: 10 ms pieces within 30 dB of the loudest piece.
        const std::size_t stueck = samplerate / 100;
        double lautstes = -1e9;
        for (std::size_t s = 0; s + stueck <= x.size(); s += stueck) lautstes = std::max(lautstes, pegeldb(sauber, s, s + stueck));
        std::vector<char> aktiv(x.size(), 0);
        for (std::size_t s = 0; s + stueck <= x.size(); s += stueck)
            if (pegeldb(sauber, s, s + stueck) > lautstes - 30) std::fill_n(aktiv.begin() + long(s), stueck, 1);

        // Per second after the first two: the speech's level where it speaks, in and out, and
        // the gain the pauses got against the gain the speech got.
        std::vector<double> ein, aus, pausen;
        for (std::size_t s = 2 * s1; s + s1 <= x.size(); s += s1) {
            double e = 0, a = 0, gs = 0, gp = 0;
            std::size_t ns = 0, np = 0;
            for (std::size_t i = s; i < s + s1; ++i) {
                const double g = faktoren[i + regelungvorlauf < x.size() ? i + regelungvorlauf : x.size() - 1];
                if (aktiv[i]) {
                    e += sprachein[i] * sprachein[i];
                    a += g * g * sprachein[i] * sprachein[i];
                    gs += g * g;
                    ++ns;
                } else {
                    gp += g * g;
                    ++np;
                }
            }
            if (ns < s1 / 4) continue;
            ein.push_back(10 * std::log10(e / ns));
            aus.push_back(10 * std::log10(a / ns));
            if (np > s1 / 20) pausen.push_back(10 * std::log10((gp / np) / (gs / ns)));
        }
        const double streuungein = perzentil(ein, 0.9) - perzentil(ein, 0.1);
        const double streuungaus = perzentil(aus, 0.9) - perzentil(aus, 0.1);
        double anhebung = 0;
        for (double p : pausen) anhebung += p / pausen.size();
        std::printf("%.2f Hz: spread %.1f -> %.1f dB, pauses lifted against the speech by %.1f dB (most %.1f)\n", f,
                    streuungein, streuungaus, anhebung, perzentil(pausen, 1.0));
        EXPECT_GT(streuungein, 10) << f;
        EXPECT_LE(streuungaus, 6) << f;
        EXPECT_LE(anhebung, 6) << f;
    }
}

TEST_F(Regelung, AStepToFullScaleNeitherClipsNorOvershoots)
{
    // From silence, and from faint bursts that drove the gain to its top.
    const double ziel = 32767 * std::pow(10.0, -16 / 20.0);
    for (double vorpegel : {0.0, 10.0}) {
        regelungsstufe.zuruecksetzen();
        std::vector<double> x(3 * samplerate);
        const std::size_t stufe = 2 * samplerate;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double ton = std::sin(2 * std::numbers::pi * 1000 * i / samplerate);
            x[i] = i < stufe ? stoesse(i) * vorpegel * ton : 32767 * ton;
        }
        const std::vector<double> y = lauf(x);
        if (vorpegel > 0) {
            EXPECT_GT(20 * std::log10(faktoren[stufe]), 25.0);
        }
        double spitze = 0, danach = 0;
        for (std::size_t i = 0; i < y.size(); ++i) {
            spitze = std::max(spitze, std::abs(y[i]));
            if (i >= stufe + regelungvorlauf + samplerate / 100) danach = std::max(danach, std::abs(y[i]));
        }
        EXPECT_LE(spitze, 32767) << vorpegel;
        EXPECT_LE(20 * std::log10(danach / ziel), 3.0) << vorpegel;
        EXPECT_GT(20 * std::log10(danach / ziel), -3.0) << vorpegel; // and it does reach the target
    }
}

TEST_F(Regelung, GainStaysWithinItsLargestValueAndNoiseAloneIsNotLifted)
{
    // A faint tone in bursts gets at most +30 dB.
    std::vector<double> x(6 * samplerate);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = stoesse(i) * 10 * std::sin(2 * std::numbers::pi * 700 * i / samplerate);
    lauf(x);
    EXPECT_NEAR(20 * std::log10(faktoren.back()), regelunghoechstdb, 0.1);
    for (double g : faktoren) ASSERT_LE(20 * std::log10(g), regelunghoechstdb + 1e-9);

    // Steady noise alone, well below the target: the gain does not climb on it.
    for (Rauschart art : {Rauschart::weiss, Rauschart::rosa}) {
        regelungsstufe.zuruecksetzen();
        const std::vector<double> r = rauschen(art, 10 * samplerate, 2);
        std::vector<double> n(r.size());
        for (std::size_t i = 0; i < r.size(); ++i) n[i] = 100 * r[i];
        lauf(n);
        EXPECT_LT(20 * std::log10(*std::max_element(faktoren.begin(), faktoren.end())), 3.0);
    }
}

// Steady faint noise that the squelch mutes for a moment and then lets through again: the
// noise after the squelch opens is no signal, and the gain stays where it was.
TEST_F(Regelung, NoiseAfterTheSquelchOpensAgainIsNotLifted)
{
    const std::vector<double> r = rauschen(Rauschart::weiss, 6 * samplerate, 3);
    std::vector<double> y;
    double hoechst = 0;
    for (std::size_t s = 0; s + blocklen <= r.size(); s += blocklen) {
        // Closed from 2 s to 2.5 s, the output near silence meanwhile.
        const bool zu = s >= 2u * samplerate && s < 5u * samplerate / 2;
        std::fill(std::begin(::rausch.sperrfaktor), std::end(::rausch.sperrfaktor), zu ? 0.01 : 1.0);
        for (int i = 0; i < blocklen; ++i)
            blocks.workblock[i] = static_cast<std::int32_t>(std::lrint(30 * r[s + i] * (zu ? 0.01 : 1.0)));
        regelungsstufe.regeln(blocks.workblock);
        for (double g : regelungsstufe.zustand().faktor) hoechst = std::max(hoechst, g);
    }
    EXPECT_LT(20 * std::log10(hoechst), 3.0);
}

TEST_F(Regelung, TargetSetsTheLevelAndOffLeavesTheBlock)
{
    for (int ziel : {-30, -16, -6}) {
        regelungsstufe.setzeziel(ziel);
        regelungsstufe.zuruecksetzen();
        std::vector<double> x(4 * samplerate);
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = stoesse(i) * 3000 * std::sin(2 * std::numbers::pi * 440 * i / samplerate);
        const std::vector<double> y = lauf(x);
        const double spitze = *std::max_element(y.end() - samplerate, y.end());
        EXPECT_NEAR(20 * std::log10(spitze / 32767), ziel, 0.5) << ziel;
    }
    regelungsstufe.setzean(false);
    std::mt19937 gen(1);
    for (auto& s : blocks.workblock) s = static_cast<std::int32_t>(gen() % 60000) - 30000;
    const std::vector<std::int32_t> vorher(blocks.workblock, blocks.workblock + blocklen);
    regelungsstufe.regeln(blocks.workblock);
    EXPECT_EQ(std::vector<std::int32_t>(blocks.workblock, blocks.workblock + blocklen), vorher);
}
