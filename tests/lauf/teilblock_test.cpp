// The low-delay mode runs the cycle on parts of blocks. The filters and trackers work sample
// by sample and must give the same sound; what is decided per block (the lock-ons' centre, the
// display copies, the block ring) is decided on the last block's worth of samples instead. Each
// stage's effect, measured the same way in both modes on the same input, must agree within
// the tolerance its row states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <iostream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "kern/blockring.h"
#include "kern/blocks.h"
#include "kern/denormals.h"
#include "kern/kopien.h"
#include "kern/settings.h"
#include "lauf/blockdriver.h"
#include "lauf/cycle.h"
#include "lauf/latenz.h"
#include "lauf/signalweg.h"
#include "stufen/filter/filterdesign.h"
#include "stufen/kette.h"
#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/autonotch.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/zusatz/regelung.h"

namespace {

constexpr double fs = samplerate;
constexpr double pi = std::numbers::pi;

// What one run leaves: the output, and after every cycle the lock-on's centre and the meters.
struct Tlauf {
    std::vector<std::int16_t> ein, aus;
    std::vector<long> ende;       // samples done after each cycle
    std::vector<double> mitte;    // settings.bf1mitteist after each cycle
    double pegelein = 0, pegelaus = 0;
    std::int32_t getastet = 0;
};

Tlauf laufen(int laenge, const std::function<void()>& einstellen, const std::vector<std::int16_t>& ein)
{
    flushdenormals();
    settings = {};
    signalwegneu();
    blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(9);
    einstellen();
    filterupdate();
    blocks.laenge = laenge;
    Tlauf l;
    l.ein = ein;
    l.aus.resize(ein.size());
    for (std::size_t pos = 0; pos + laenge <= ein.size(); pos += laenge) {
        blockschritt(ein.data() + pos, laenge, l.aus.data() + pos);
        l.ende.push_back(static_cast<long>(pos) + laenge);
        l.mitte.push_back(settings.bf1mitteist);
    }
    l.pegelein = kopien.pegelein;
    l.pegelaus = kopien.pegelaus;
    l.getastet = austasterstufe.getastet();
    return l;
}

std::vector<std::int16_t> signal(double sekunden, const std::function<double(long, std::mt19937&)>& f)
{
    std::mt19937 gen(5);
    std::vector<std::int16_t> s(static_cast<std::size_t>(sekunden * fs) / blocklen * blocklen);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(std::clamp(std::lround(f(static_cast<long>(i), gen)), -32768L, 32767L));
    return s;
}

double effektiv(const std::vector<std::int16_t>& s, double von, double bis)
{
    const auto a = static_cast<std::size_t>(von * fs), b = std::min(s.size(), static_cast<std::size_t>(bis * fs));
    double q = 0;
    for (std::size_t i = a; i < b; ++i) q += double(s[i]) * s[i];
    return std::sqrt(q / std::max<double>(1, double(b - a)));
}

// Output over input, dB, over the seconds von..bis.
double verstaerkungdb(const Tlauf& l, double von, double bis)
{
    return 20 * std::log10(std::max(effektiv(l.aus, von, bis), 1e-3) / std::max(effektiv(l.ein, von, bis), 1e-3));
}

// The amplitude at f Hz over the seconds von..bis (Goertzel), output over input in dB.
double tondb(const Tlauf& l, double f, double von, double bis)
{
    auto betrag = [&](const std::vector<std::int16_t>& s) {
        const auto a = static_cast<std::size_t>(von * fs), b = std::min(s.size(), static_cast<std::size_t>(bis * fs));
        const double k = 2 * std::cos(2 * pi * f / fs);
        double s1 = 0, s2 = 0;
        for (std::size_t i = a; i < b; ++i) {
            const double s0 = s[i] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return std::sqrt(std::max(s1 * s1 + s2 * s2 - k * s1 * s2, 1e-6));
    };
    return 20 * std::log10(betrag(l.aus) / betrag(l.ein));
}

// Seconds after `ab` until the lock-on's centre stays within `toleranz` Hz of f for good.
double einrastzeit(const Tlauf& l, double f, double toleranz, double ab = 0)
{
    double t = -1;
    for (std::size_t k = 0; k < l.mitte.size(); ++k) {
        const double zeit = l.ende[k] / fs;
        if (zeit < ab) continue;
        if (std::abs(l.mitte[k] - f) > toleranz) t = -1;
        else if (t < 0) t = zeit - ab;
    }
    return t < 0 ? std::nan("") : t;
}

// The lock-on's centre, mean over the seconds von..bis.
double mittelmitte(const Tlauf& l, double von, double bis)
{
    double summe = 0;
    int n = 0;
    for (std::size_t k = 0; k < l.mitte.size(); ++k) {
        const double zeit = l.ende[k] / fs;
        if (zeit <= von || zeit > bis) continue;
        summe += l.mitte[k];
        ++n;
    }
    return n ? summe / n : 0;
}

// Seconds after `ab` until the output's gain, over windows of `fenster` samples, first passes
// `schwelle` (upwards when `auf`, else downwards).
double schaltzeit(const Tlauf& l, double ab, bool auf, double schwelle = 0.5, int fenster = 64)
{
    for (auto i = static_cast<std::size_t>(ab * fs); i + fenster <= l.aus.size(); i += fenster) {
        int ein = 0, aus = 0;
        for (int k = 0; k < fenster; ++k) {
            ein = std::max(ein, std::abs(int(l.ein[i + k])));
            aus = std::max(aus, std::abs(int(l.aus[i + k])));
        }
        const double g = ein ? double(aus) / ein : 0;
        if (auf ? g > schwelle : g < schwelle) return (i + fenster) / fs - ab;
    }
    return std::nan("");
}

struct Tstufenfall {
    const char* stufe;
    const char* mass; // what the figure is, with its unit
    std::function<void()> einstellen;
    std::function<double(long, std::mt19937&)> eingang;
    double sekunden;
    std::function<double(const Tlauf&)> messen;
    // Largest difference between the modes, in the figure's unit. Where the stage works sample
    // by sample the figures are the same; the lock-on's time is seen by the block mode only
    // once a block (93 ms), so it may differ by that and a half more.
    double toleranz;
};

double sinus(double f, double a, long i) { return a * std::sin(2 * pi * f * i / fs); }

const std::vector<Tstufenfall>& faelle()
{
    static const std::vector<Tstufenfall> f = {
        {"Tiefpass 1500 Hz, Ordnung 8", "dB at 1000 Hz", [] { settings.tpaktiv = true; settings.tpgrenzfrq = 1500; settings.tpordnung = 4; },
         [](long i, std::mt19937&) { return sinus(1000, 8000, i); }, 3, [](const Tlauf& l) { return verstaerkungdb(l, 1, 3); }, 0.01},
        {"Tiefpass 1500 Hz, Ordnung 8", "dB at 2500 Hz", [] { settings.tpaktiv = true; settings.tpgrenzfrq = 1500; settings.tpordnung = 4; },
         [](long i, std::mt19937&) { return sinus(2500, 8000, i); }, 3, [](const Tlauf& l) { return verstaerkungdb(l, 1, 3); }, 0.01},
        {"Hochpass 300 Hz, Tschebyscheff", "dB at 150 Hz", [] { settings.hpaktiv = true; settings.hpgrenzfrq = 300; settings.hpordnung = 3; settings.hptpcharakter = 1; },
         [](long i, std::mt19937&) { return sinus(150, 8000, i); }, 3, [](const Tlauf& l) { return verstaerkungdb(l, 1, 3); }, 0.01},
        {"Bandpass 1000 Hz", "dB at 1100 Hz", [] { settings.bf1aktiv = true; settings.bf1mittefrq = 1000; settings.bf1breite = 0.1; },
         [](long i, std::mt19937&) { return sinus(1100, 8000, i); }, 3, [](const Tlauf& l) { return verstaerkungdb(l, 1, 3); }, 0.01},
        {"Bandsperre 1000 Hz", "dB at 1000 Hz", [] { settings.bf1aktiv = true; settings.bf1sperre = true; settings.bf1mittefrq = 1000; settings.bf1breite = 0.05; },
         [](long i, std::mt19937&) { return sinus(1000, 8000, i); }, 3, [](const Tlauf& l) { return verstaerkungdb(l, 1, 3); }, 0.01},
        {"Einrasten, Bandpass 1000 Hz", "s until the centre stays within 5 Hz of 1080 Hz",
         [] { settings.bf1aktiv = true; settings.bf1einrasten = true; settings.bf1mittefrq = 1000; settings.bf1breite = 0.1; },
         [](long i, std::mt19937& g) { return sinus(1080, 6000, i) + std::normal_distribution<double>(0, 300)(g); }, 6,
         [](const Tlauf& l) { return einrastzeit(l, 1080, 5); }, 0.15},
        {"Einrasten, Bandpass 1000 Hz", "Hz, centre over the last 3 s",
         [] { settings.bf1aktiv = true; settings.bf1einrasten = true; settings.bf1mittefrq = 1000; settings.bf1breite = 0.1; },
         [](long i, std::mt19937& g) { return sinus(1080, 6000, i) + std::normal_distribution<double>(0, 300)(g); }, 6,
         [](const Tlauf& l) { return mittelmitte(l, 3, 6); }, 1.0},
        {"Einrasten, Bandsperre 1500 Hz", "dB of a whistle at 1560 Hz, last 3 s",
         [] { settings.bf1aktiv = true; settings.bf1sperre = true; settings.bf1einrasten = true; settings.bf1mittefrq = 1500; settings.bf1breite = 0.03; },
         [](long i, std::mt19937& g) { return sinus(1560, 6000, i) + std::normal_distribution<double>(0, 300)(g); }, 6,
         [](const Tlauf& l) { return tondb(l, 1560, 3, 6); }, 3.0},
        {"Tonreduktion 1000 Hz", "dB of the tone, last second",
         [] { settings.tonaktiv = true; settings.tonfrequenz = 1000; },
         [](long i, std::mt19937&) { return sinus(1000, 1000, i); }, 3, [](const Tlauf& l) { return verstaerkungdb(l, 2, 3); }, 0.1},
        {"Rauschreduktion -30 dB", "dB on noise at -50 dBFS",
         [] { settings.dynverstaktiv = true; settings.rauschpegel = -30; },
         [](long, std::mt19937& g) { return std::normal_distribution<double>(0, 100)(g); }, 3, [](const Tlauf& l) { return verstaerkungdb(l, 1, 3); }, 0.1},
        {"Rauschreduktion automatisch", "dB on speech-like bursts in noise",
         [] { settings.dynverstaktiv = true; settings.dynvauto = true; settings.rauschpegel = -30; },
         [](long i, std::mt19937& g) { return ((i / 3000) % 2 ? sinus(700, 5000, i) : 0) + std::normal_distribution<double>(0, 300)(g); }, 4,
         [](const Tlauf& l) { return verstaerkungdb(l, 1, 4); }, 0.1},
        {"Rauschsperre -30 dB", "s to open after a signal starts",
         [] { settings.sperrpegel = -30; },
         [](long i, std::mt19937&) { return sinus(300, i >= 11025 && i < 22050 ? 4000 : 400, i); }, 4,
         [](const Tlauf& l) { return schaltzeit(l, 1.0, true); }, 0.006},
        {"Rauschsperre -30 dB", "s to close after the signal ends",
         [] { settings.sperrpegel = -30; },
         [](long i, std::mt19937&) { return sinus(300, i >= 11025 && i < 22050 ? 4000 : 400, i); }, 4,
         [](const Tlauf& l) { return schaltzeit(l, 2.0, false); }, 0.006},
        {"Pegelmesser Spitze", "input level, sample units", [] { settings.levelmodus = 0; },
         [](long i, std::mt19937&) { return sinus(1000, 1000, i); }, 2, [](const Tlauf& l) { return l.pegelein; }, 1.0},
        {"Pegelmesser Effektiv", "output level, sample units", [] { settings.levelmodus = 1; settings.tpaktiv = true; settings.tpgrenzfrq = 1200; },
         [](long i, std::mt19937&) { return sinus(1000, 1000, i); }, 2, [](const Tlauf& l) { return l.pegelaus; }, 1.0},
        {"Pegelmesser Dynamik", "input ratio", [] { settings.levelmodus = 2; },
         [](long i, std::mt19937& g) { return sinus(300, (i / 5000) % 2 ? 3000 : 100, i) + std::normal_distribution<double>(0, 30)(g); }, 3,
         [](const Tlauf& l) { return l.pegelein; }, 0.01},
        {"Störaustaster", "impulses blanked", [] { austasterstufe.setzean(true); },
         [](long i, std::mt19937&) { return sinus(500, 2000, i) + (i % 2700 < 3 ? 20000 : 0); }, 3,
         [](const Tlauf& l) { return double(l.getastet); }, 0},
        {"Autonotch", "dB of a whistle at 1234 Hz, last 2 s", [] { autonotchstufe.setzean(true); },
         [](long i, std::mt19937& g) { return sinus(1234, 3000, i) + std::normal_distribution<double>(0, 500)(g); }, 5,
         [](const Tlauf& l) { return tondb(l, 1234, 3, 5); }, 3.0},
        {"Entrauscher", "dB on noise between bursts, last 2 s", [] { entrauscherstufe.setzean(true); },
         [](long i, std::mt19937& g) { return ((i / 3300) % 2 ? sinus(900, 6000, i) : 0) + std::normal_distribution<double>(0, 300)(g); }, 6,
         [](const Tlauf& l) {
             double q = 0, qe = 0;
             for (long i = long(4 * fs); i < long(l.aus.size()); ++i)
                 if ((i / 3300) % 2 == 0 && i % 3300 > 600) { // the pauses, their first 54 ms left out
                     // The output lags by the stage's delay.
                     const long k = i + entrauscherverzug;
                     if (k >= long(l.aus.size())) break;
                     q += double(l.aus[k]) * l.aus[k];
                     qe += double(l.ein[i]) * l.ein[i];
                 }
             return 10 * std::log10(q / qe);
         }, 1.0},
        {"Regelung -16 dBFS", "dB of the output in the last burst (input -43.8 dBFS)", [] { regelungsstufe.setzean(true); },
         [](long i, std::mt19937& g) { return ((i / 5000) % 2 ? sinus(800, 300, i) : 0) + std::normal_distribution<double>(0, 5)(g); }, 6,
         [](const Tlauf& l) { return 20 * std::log10(effektiv(l.aus, 55000.0 / fs + 0.05, 60000.0 / fs) / 32767.0); }, 0.5},
    };
    return f;
}

class Teilbloecke : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Teilbloecke, EachStagesEffectAgreesWithTheBlockMode)
{
    const Tstufenfall& f = faelle()[GetParam()];
    const auto ein = signal(f.sekunden, f.eingang);
    const double block = f.messen(laufen(blocklen, f.einstellen, ein));
    for (int laenge : {teilblockmin, 2 * teilblockmin}) {
        const double teil = f.messen(laufen(laenge, f.einstellen, ein));
        std::cout << std::fixed << std::setprecision(4) << f.stufe << " | " << f.mass << " | block " << block
                  << " | parts of " << laenge << " " << teil << " | difference " << teil - block << " | tolerance "
                  << f.toleranz << "\n";
        EXPECT_LE(std::abs(teil - block), f.toleranz) << f.stufe << ", " << f.mass << ", parts of " << laenge;
    }
    // A figure that could not be measured (a lock that never came, a switch that never
    // happened) is NaN, and no agreement.
    EXPECT_TRUE(std::isfinite(block)) << f.stufe << ", " << f.mass;
}

INSTANTIATE_TEST_SUITE_P(Stufen, Teilbloecke, ::testing::Range<std::size_t>(0, 20));

TEST(Teilbloecke, TableCoversEveryCase)
{
    EXPECT_EQ(faelle().size(), 20u);
}

// Filters, tone and noise reduction, squelch and meters work sample by sample: without a lock-on
// the parts give the block mode's sound exactly.
TEST(Teilbloecke, WithoutLockOnTheSoundIsTheBlockModesBitForBit)
{
    auto alles = [] {
        settings.tpaktiv = true;
        settings.tpgrenzfrq = 2700;
        settings.hpaktiv = true;
        settings.hpgrenzfrq = 300;
        settings.bf1aktiv = true;
        settings.bf1sperre = true;
        settings.bf1mittefrq = 1500;
        settings.bf1breite = 0.05;
        settings.tonaktiv = true;
        settings.tonfrequenz = 1520;
        settings.dynverstaktiv = true;
        settings.dynvauto = true;
        settings.sperrpegel = -40;
        austasterstufe.setzean(true);
        entrauscherstufe.setzean(true);
        regelungsstufe.setzean(true);
    };
    const auto ein = signal(4, [](long i, std::mt19937& g) {
        return ((i / 4000) % 2 ? sinus(700, 6000, i) : 0) + std::normal_distribution<double>(0, 400)(g) + (i % 3000 < 2 ? 15000 : 0);
    });
    const Tlauf block = laufen(blocklen, alles, ein);
    for (int laenge : {teilblockmin, 2 * teilblockmin}) {
        const Tlauf teil = laufen(laenge, alles, ein);
        EXPECT_EQ(teil.aus, block.aus) << "parts of " << laenge;
        EXPECT_EQ(teil.pegelaus, block.pegelaus);
    }
}

// The display copies hold the latest block's worth of samples, the block ring whole blocks in
// order, whatever the parts.
TEST(Teilbloecke, DisplayCopiesAndBlockRingHoldWholeBlocks)
{
    const auto ein = signal(1, [](long i, std::mt19937&) { return double(i % 30000 - 15000); });
    for (int laenge : {teilblockmin, 2 * teilblockmin, blocklen}) {
        const Tlauf l = laufen(laenge, [] { settings.levelmodus = 0; }, ein);
        const std::size_t n = l.ende.back();
        for (int k = 0; k < blocklen; ++k)
            ASSERT_EQ(kopien.rawkopie[k], ein[n - blocklen + k]) << "parts of " << laenge << ", sample " << k;
        EXPECT_EQ(blockring.fertig, n / blocklen) << "parts of " << laenge;
        const int letzter = static_cast<int>((blockring.fertig - 1) % ringbloecke);
        for (int k = 0; k < blocklen; ++k) ASSERT_EQ(blockring.ein[letzter][k], ein[n - blocklen + k]);
    }
}

// The click lasts one block in either mode: over the parts that follow the one it starts in.
TEST(Teilbloecke, ClickLastsOneBlockOverTheParts)
{
    for (int laenge : {teilblockmin, 2 * teilblockmin, blocklen}) {
        signalwegneu();
        settings = {};
        blocks.ausgangsfaktor = 1.0;
        blocks.laenge = laenge;
        std::vector<std::int16_t> null(static_cast<std::size_t>(3 * blocklen), 0), aus(null.size());
        blocks.clickflag = true;
        for (std::size_t pos = 0; pos < null.size(); pos += laenge) blockschritt(null.data() + pos, laenge, aus.data() + pos);
        klickton();
        for (int i = 0; i < blocklen; ++i) ASSERT_EQ(aus[i], blocks.clickblock[i]) << "parts of " << laenge << " at " << i;
        for (std::size_t i = blocklen; i < aus.size(); ++i) ASSERT_EQ(aus[i], 0) << "parts of " << laenge << " at " << i;
        EXPECT_FALSE(blocks.clickflag);
    }
}

} // namespace
