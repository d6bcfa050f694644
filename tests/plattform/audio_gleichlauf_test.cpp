// Playback following the capture's clock: a capture and a playback device simulated on two
// clocks a set number of ppm apart, with the timing jitter of a real sound server, through the
// loop and the resampler exactly as the playback callback drives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "plattform/audio_gleichlauf.h"
#include "plattform/audio_warteschlangen.h"
#include "tonmessung.h"

namespace {

constexpr double fs = 11025.0;
constexpr double ton = 500.0; // Hz, as the capture clock counts

struct Tlauf {
    std::vector<std::int16_t> ein, aus;
    std::uint64_t leerlaeufe = 0, spruenge = 0, wechsel = 0, luecken = 0;
    std::vector<std::size_t> lueckenbei; // where in `aus` the server's silence begins
    std::vector<std::size_t> sprungbei;  // where in `aus` a request with a cross-faded jump begins
    std::vector<double> ppm; // the loop's ratio at each request
};

// `ppm`: how far the capture clock runs ahead of the playback's. Capture delivers blocks of
// `teil` (1024, or a part of a block), playback asks for `anfrage` at a time; both callbacks
// come up to `jitter` s late, the capture up to `teiljitter` s where that is given.
// `luecke`: every that many seconds the playback comes `spaet` s too late for the sound
// server, which plays silence meanwhile; everything after waits that much longer.
// `zoegern`: now and then (every 2 to 6 s) the capture's blocks come that many s late for 0.5 to
// 2 s, as a live server's capture does: the fill dips and comes back, which is no drift.
// `vorziehen`: 3.5 s in, the server takes that many s more into its buffer (as when another
// stream joins the sink): the playback's requests come that much earlier from then on, and the
// fill steps down for good.
// `anheben`: once the playback starts resampling, the server's requests come that many s later,
// spread over `anhebendauer` s: the fill rises faster than any drift could make it, and stays.
// `stockenbei`: there the capture stalls for `stockdauer` s and then hands over what it held, or
// with `stockenverloren` goes on without it.
Tlauf simulieren(double ppm, int anfrage, double sekunden, double jitter = 1e-3, unsigned seed = 1,
                 double luecke = 0, double spaet = 0, double zoegern = 0, double vorziehen = 0,
                 double anheben = 0, double anhebendauer = 2.0, int teil = 1024, double teiljitter = -1,
                 double stockenbei = 0, double stockdauer = 0, bool stockenverloren = false)
{
    Tlauf l;
    const double fc = fs * (1 + ppm * 1e-6);
    const auto gesamt = static_cast<std::size_t>(sekunden * fs);
    l.ein.resize(gesamt + 4 * 1024);
    for (std::size_t i = 0; i < l.ein.size(); ++i)
        l.ein[i] = static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * ton / fs * double(i))));
    l.aus.reserve(gesamt + anfrage);

    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> zufall(0.0, jitter);
    std::uniform_real_distribution<double> teilzufall(0.0, teiljitter < 0 ? jitter : teiljitter);
    const auto t = static_cast<std::size_t>(teil);
    Tsamplefifo fifo;
    Tgleichlauf g;
    g.einstellen(fs, anfrage, teil);
    std::size_t k = 0, m = 0;        // capture blocks delivered, playback requests served
    std::uniform_real_distribution<double> pause(2.0, 6.0), dauer(0.5, 2.0);
    double zoegernvon = 1e300, zoegernbis = 1e300;
    if (zoegern > 0) {
        zoegernvon = pause(gen);
        zoegernbis = zoegernvon + dauer(gen);
    }
    // When block (or part) k comes: on time plus jitter, or late during a spell of hesitation.
    auto blockzeit = [&](std::size_t k) {
        const double t = double((k + 1) * static_cast<std::size_t>(teil)) / fc;
        while (t > zoegernbis) {
            zoegernvon = zoegernbis + pause(gen);
            zoegernbis = zoegernvon + dauer(gen);
        }
        const double gestockt = t >= stockenbei && t < stockenbei + stockdauer ? stockenbei + stockdauer - t : 0.0;
        return t + teilzufall(gen) + (t >= zoegernvon ? zoegern : 0.0) + gestockt;
    };
    double tk = blockzeit(0), tm = anfrage / fs + zufall(gen);
    double versatz = 0, naechsteluecke = luecke > 0 ? luecke : 1e300;
    bool vorgezogen = vorziehen <= 0;
    double angehoben = 0, anhebenab = -1; // s added so far, and since when
    double zuletzt = 0;              // when the latest block arrived
    bool bereit = false;
    std::vector<std::int16_t> puffer(anfrage);
    while (l.aus.size() < gesamt) {
        if (tk <= tm) {
            const double faellig = double((k + 1) * t) / fc;
            const bool verloren = stockenverloren && faellig >= stockenbei && faellig < stockenbei + stockdauer;
            if (verloren) {
                ++k;
                tk = std::max(tk, blockzeit(k));
                continue;
            }
            fifo.schreiben(l.ein.data() + k * t, t);
            zuletzt = tk;
            ++k;
            tk = std::max(tk, blockzeit(k));
            continue;
        }
        // A playback request at tm, as the playback callback serves it.
        if (!bereit) {
            const std::size_t da = fifo.fuellung();
            bereit = da >= t;
            if (bereit) {
                if (da > t) fifo.verwerfen(da - t);
                g.neustart();
            }
            std::fill(puffer.begin(), puffer.end(), std::int16_t{0});
        } else {
            const double wartend = double(fifo.fuellung()) + std::clamp((tm - zuletzt) * fs, 0.0, 2048.0);
            if (!g.spielen(fifo, wartend, puffer.data(), puffer.size())) {
                bereit = false;
                ++l.leerlaeufe;
            }
        }
        if (g.spruenge() > l.sprungbei.size()) l.sprungbei.push_back(l.aus.size());
        l.aus.insert(l.aus.end(), puffer.begin(), puffer.end());
        l.ppm.push_back(g.ppm());
        ++m;
        if (tm >= naechsteluecke) {
            naechsteluecke += luecke;
            versatz += spaet;
            l.lueckenbei.push_back(l.aus.size());
            l.aus.insert(l.aus.end(), static_cast<std::size_t>(std::lround(spaet * fs)), std::int16_t{0});
            ++l.luecken;
        }
        if (!vorgezogen && tm >= 3.5) {
            versatz -= vorziehen;
            vorgezogen = true;
        }
        if (anheben > 0 && anhebenab < 0 && g.umrechnend()) anhebenab = tm;
        if (anhebenab >= 0 && angehoben < anheben) {
            const double jetzt = std::min(anheben, anheben * (tm - anhebenab) / anhebendauer);
            versatz += jetzt - angehoben;
            angehoben = jetzt;
        }
        tm = std::max(tm, versatz + (m + 1) * anfrage / fs + zufall(gen));
    }
    l.spruenge = g.spruenge();
    l.wechsel = g.wechsel();
    return l;
}

// The tone's frequency in the output over [von, von + fs), relative to its frequency in the
// input, in ppm.
double tonabweichung(const std::vector<std::int16_t>& aus, std::size_t von)
{
    return audiotest::tonppm(aus, von, ton, fs);
}

// Where in the input the output's samples from `von` on stand one for one, or -1.
long einsfuereins(const Tlauf& l, std::size_t von, std::size_t laenge, long vermutet)
{
    auto passt = [&](long d) {
        if (d < 0 || static_cast<std::size_t>(d) + von + laenge > l.ein.size() + von) return false;
        for (std::size_t i = 0; i < laenge; ++i)
            if (l.aus[von + i] != l.ein[von + i - static_cast<std::size_t>(d)]) return false;
        return true;
    };
    if (passt(vermutet)) return vermutet;
    for (long d = 0; d < 8192; ++d)
        if (d != vermutet && static_cast<std::size_t>(d) <= von && passt(d)) return d;
    return -1;
}

double restnachton(const std::vector<std::int16_t>& x, std::size_t von, std::size_t n, double f)
{
    return audiotest::restnachton(x, von, n, f, fs);
}

struct Tdrift {
    double ppm;
    int anfrage;
};

class Gleichlauf : public ::testing::TestWithParam<Tdrift> {};

// Two clocks apart: locked within 30 s, the pitch then within 20 ppm of the clocks' true
// mismatch in every 1-s window, no window beyond the ratio's limit, no gap and no jump, one
// switch from one-for-one to resampling.
TEST_P(Gleichlauf, LocksOntoTheOtherClock)
{
    const auto [ppm, anfrage] = GetParam();
    const Tlauf l = simulieren(ppm, anfrage, 120);
    EXPECT_EQ(l.leerlaeufe, 0u);
    EXPECT_EQ(l.spruenge, 0u);
    EXPECT_EQ(l.wechsel, 1u) << "one switch into resampling, and none back";
    double schlimmste = 0;
    std::vector<double> reste; // 23-ms windows after 30 s
    for (std::size_t s = 1; s + 1 < l.aus.size() / static_cast<std::size_t>(fs); ++s) {
        const double a = tonabweichung(l.aus, s * static_cast<std::size_t>(fs));
        EXPECT_LE(std::abs(a), 2000 + 1) << "window at " << s << " s";
        if (s >= 30) {
            EXPECT_NEAR(a, ppm, 20) << "window at " << s << " s";
            schlimmste = std::max(schlimmste, std::abs(a - ppm));
            for (std::size_t v = 0; v + 256 <= static_cast<std::size_t>(fs); v += 256)
                reste.push_back(restnachton(l.aus, s * static_cast<std::size_t>(fs) + v, 256, ton * (1 + a * 1e-6)));
        }
    }
    std::sort(reste.begin(), reste.end());
    ASSERT_FALSE(reste.empty());
    const double rest99 = reste[reste.size() * 99 / 100];
    std::cout << "pitch error after 30 s: at most " << schlimmste << " ppm; ratio at the end " << l.ppm.back()
              << " ppm; residual after the tone in 23-ms windows: median " << reste[reste.size() / 2] << " dB, 99% "
              << rest99 << " dB, worst " << reste.back() << " dB\n";
    EXPECT_LE(rest99, -60.0);
}

INSTANTIATE_TEST_SUITE_P(Drift, Gleichlauf,
                         ::testing::Values(Tdrift{200, 256}, Tdrift{-200, 256}, Tdrift{1000, 256}, Tdrift{-1000, 256},
                                           Tdrift{200, 128}, Tdrift{-1000, 128}, Tdrift{1200, 512}),
                         // Named by value: the struct's padding would make the names differ from run to run.
                         [](const ::testing::TestParamInfo<Tdrift>& i) {
                             const long p = std::lround(i.param.ppm);
                             return (p < 0 ? "minus" + std::to_string(-p) : "plus" + std::to_string(p)) + "ppm_" +
                                    std::to_string(i.param.anfrage);
                         });

// One clock: after 10 s every sample is the input's, one for one, with no event at all.
TEST(GleichlaufEinTakt, PlaysOneForOneWhenTheClocksAgree)
{
    for (int anfrage : {128, 256, 512}) {
        SCOPED_TRACE(anfrage);
        const Tlauf l = simulieren(0, anfrage, 60, 2e-3, 7);
        EXPECT_EQ(l.leerlaeufe, 0u);
        EXPECT_EQ(l.spruenge, 0u);
        EXPECT_EQ(l.wechsel, 0u);
        int gleich = 0, fenster = 0;
        long d = -1;
        for (std::size_t s = 10; s + 1 < l.aus.size() / static_cast<std::size_t>(fs); ++s, ++fenster) {
            d = einsfuereins(l, s * static_cast<std::size_t>(fs), static_cast<std::size_t>(fs), d);
            gleich += d >= 0;
        }
        EXPECT_GE(gleich * 100, fenster * 99) << gleich << " of " << fenster << " windows one for one";
        for (double p : l.ppm) ASSERT_EQ(p, 0.0);
    }
}

// One clock, and now and then the sound server plays silence for a late request: the delay
// grows by as much each time. The step is left out again once, cross-faded, within a second
// or two; the path stays one for one between the steps, at the delay it started with.
TEST(GleichlaufEinTakt, LeavesOutWhatTheServersSilenceAdded)
{
    struct Fall {
        int anfrage;
        double spaet; // s
    };
    for (const Fall fall : {Fall{128, 0.005}, Fall{128, 0.012}, Fall{256, 0.02}, Fall{512, 0.05}}) {
        SCOPED_TRACE(testing::Message() << fall.anfrage << " samples a request, " << fall.spaet * 1000 << " ms late");
        const Tlauf l = simulieren(0, fall.anfrage, 60, 1e-3, 5, 7.0, fall.spaet);
        EXPECT_GE(l.luecken, 8u);
        EXPECT_EQ(l.leerlaeufe, 0u);
        EXPECT_EQ(l.wechsel, 0u) << "no resampling on one clock";
        EXPECT_EQ(l.spruenge, l.luecken) << "each step left out once";
        for (double p : l.ppm) ASSERT_EQ(p, 0.0);
        // The input's position in the output, second by second: one for one, at the delay of
        // the start, except in the windows that hold a step and its correction.
        long anfang = -1, d = -1;
        int gleich = 0, fenster = 0;
        for (std::size_t s = 1; s + 2 < l.aus.size() / static_cast<std::size_t>(fs); ++s, ++fenster) {
            d = einsfuereins(l, s * static_cast<std::size_t>(fs), static_cast<std::size_t>(fs), d);
            if (d < 0) continue;
            if (anfang < 0) anfang = d;
            EXPECT_NEAR(d, anfang, 0.001 * fs) << "window at " << s << " s: the delay moved by more than 1 ms";
            ++gleich;
        }
        EXPECT_GE(gleich * 100, fenster * 60) << gleich << " of " << fenster << " windows one for one";
        // A tone fades into itself where a step is left out, not against itself: no 5-ms window
        // outside the server's silence loses a tenth of the tone's level.
        const auto stille = static_cast<std::size_t>(std::lround(fall.spaet * fs));
        int einbrueche = 0;
        for (std::size_t i = 2 * 1024; i + 55 < l.aus.size() - 1024; i += 55) {
            const bool inluecke = std::any_of(l.lueckenbei.begin(), l.lueckenbei.end(),
                                              [&](std::size_t b) { return i + 55 > b && i < b + stille; });
            int spitze = 0;
            for (std::size_t j = i; j < i + 55; ++j) spitze = std::max(spitze, std::abs(int(l.aus[j])));
            einbrueche += !inluecke && spitze < 0.9 * 12000;
        }
        EXPECT_EQ(einbrueche, 0) << "5-ms windows where a cross-fade dipped";
    }
}

// Two clocks, and now and then the server's silence: each step is left out at most once, and
// the loop keeps its lock through it; between the steps the pitch stays within 100 ppm of the
// mismatch. At -1000 ppm each silence adds about what the slower capture lacks in 9 s: taken
// as it comes, the fill would stand still and the drift would hide behind the steps.
TEST(GleichlaufSprung, KeepsTheLockThroughTheServersSilence)
{
    for (const double ppm : {1000.0, -1000.0}) {
        SCOPED_TRACE(ppm);
        const Tlauf l = simulieren(ppm, 128, 90, 1e-3, 11, 9.0, 0.01);
        EXPECT_GE(l.luecken, 9u);
        EXPECT_EQ(l.leerlaeufe, 0u);
        EXPECT_LE(l.spruenge, l.luecken);
        EXPECT_GE(l.spruenge + 1, l.luecken) << "one step may pass while the loop has not locked yet";
        // A step soon after resampling began may send it back to one for one; once locked, it stays.
        const std::size_t ab = static_cast<std::size_t>(30 * fs / 128);
        ASSERT_GT(l.ppm.size(), ab);
        EXPECT_TRUE(std::all_of(l.ppm.begin() + static_cast<long>(ab), l.ppm.end(), [](double p) { return p != 0.0; }))
            << "fell back to one for one after 30 s";
        int gemessen = 0;
        double schlimmste = 0;
        for (std::size_t s = 30; s + 1 < l.aus.size() / static_cast<std::size_t>(fs); ++s) {
            // Not the windows with the silence in them, nor those of the cross-fade after it.
            const std::size_t von = s * static_cast<std::size_t>(fs);
            const bool stufe = std::any_of(l.lueckenbei.begin(), l.lueckenbei.end(), [&](std::size_t b) {
                return b < von + static_cast<std::size_t>(fs) && von < b + static_cast<std::size_t>(2 * fs);
            });
            if (stufe) continue;
            const double a = tonabweichung(l.aus, von);
            EXPECT_NEAR(a, ppm, 60) << "window at " << s << " s";
            schlimmste = std::max(schlimmste, std::abs(a - ppm));
            ++gemessen;
        }
        std::cout << ppm << " ppm with the server's silence every 9 s: pitch error between the steps at most "
                  << schlimmste << " ppm in " << gemessen << " windows\n";
        EXPECT_GE(gemessen, 20);
    }
}

// Parts of a block, as in the low-delay mode: a part comes with every request, up to 6 ms
// late (the sound server's monitor hands them over that unevenly). The loop may hold the fill
// at the bottom of its band for minutes (with the capture's clock the slower, the fill falls
// there first); the reserve must hold there too. No request runs dry.
// Not yet at -1000 ppm: with parts this uneven the loop does not see the drift clearly before
// the fill has fallen through its reserve.
TEST(GleichlaufTeile, KeepsItsReserveAtTheBottomOfItsBand)
{
    for (const double ppm : {-200.0, 0.0, 200.0, 1000.0}) {
        SCOPED_TRACE(ppm);
        const Tlauf l = simulieren(ppm, 128, 120, 1e-3, 13, 0, 0, 0, 0, 0, 2.0, 128, 6e-3);
        EXPECT_EQ(l.leerlaeufe, 0u);
    }
}

// A drift too small to matter is left alone: the path stays one for one.
TEST(GleichlaufEinTakt, LeavesATinyDriftAlone)
{
    const Tlauf l = simulieren(5, 256, 60, 1e-3, 3);
    EXPECT_EQ(l.wechsel, 0u);
    EXPECT_EQ(l.spruenge, 0u);
    EXPECT_EQ(l.leerlaeufe, 0u);
}

// The loop alone: fed a fill that rises at a steady rate, it settles on that rate as its ratio.
TEST(Gleichlaufregler, SettlesOnTheDriftOfTheFill)
{
    for (double ppm : {-1500.0, -300.0, 300.0, 1500.0}) {
        SCOPED_TRACE(ppm);
        Tgleichlaufregler r;
        r.einstellen(fs, 256, 1536);
        double fuellung = 1536;
        for (int i = 0; i < 120 * 43; ++i) {
            r.messen(fuellung, 256);
            fuellung += 256 * (ppm * 1e-6 - r.abweichung());
        }
        EXPECT_TRUE(r.umrechnen());
        EXPECT_NEAR(r.abweichung() * 1e6, ppm, 2.5);
        EXPECT_LT(std::abs(fuellung - r.ziel()), 1.0);
    }
}

// One clock, and a small step of the fill (a request a little late for the server, too small
// to be left out): a line through it has a slope, but that is no drift. It stays one for one.
TEST(Gleichlaufregler, TakesNoSmallStepForDrift)
{
    for (const double stufe : {8.0, 12.0, -10.0}) {
        SCOPED_TRACE(stufe);
        Tgleichlaufregler r;
        r.einstellen(fs, 128, 1312);
        std::mt19937 gen(3);
        std::uniform_real_distribution<double> zittern(-3.0, 3.0);
        bool je = false;
        for (int i = 0; i < 60 * 86; ++i) {
            const double t = i * 128 / fs;
            r.messen(1312 + (t > 7.0 ? stufe : 0.0) + zittern(gen), 128);
            if (r.umrechnen() && !je) std::cout << "switch at " << t << " s, " << r.abweichung() * 1e6 << " ppm\n";
            je = je || r.umrechnen();
        }
        EXPECT_FALSE(je);
    }
}

// One clock, and the fill wanders as the capture's clock is learned: a creep of 150 ppm over the
// first seconds that then stops, and later, every minute, a rise of 90 ppm for 8 s that falls
// back. A line over a few seconds calls each a drift; the drift measured over the minute
// does not, and nothing short is acted on while the measure is young. It stays one for one.
TEST(Gleichlaufregler, TakesTheWanderOfTheCaptureClockForNoDrift)
{
    Tgleichlaufregler r;
    r.einstellen(fs, 128, 1312);
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> zittern(-3.0, 3.0);
    auto wandern = [](double t) {
        double w = std::clamp(t - 2.0, 0.0, 12.0) * 150e-6 * fs;
        if (t > 62.5) { // just after the fill's short line started afresh
            const double p = std::fmod(t - 62.5, 60);
            w += p < 8 ? 90e-6 * fs * p : p < 16 ? 90e-6 * fs * (16 - p) : 0.0;
        }
        return w;
    };
    double zuerst = -1;
    for (int i = 0; i < 600 * 86; ++i) {
        const double t = i * 128 / fs;
        r.messen(1312 + wandern(t) + zittern(gen), 128);
        if (r.umrechnen() && zuerst < 0) zuerst = t;
    }
    EXPECT_LT(zuerst, 0) << "resampling from " << zuerst << " s";
}

// Beyond its limit the ratio stays at the limit.
TEST(Gleichlaufregler, KeepsTheRatioWithinItsLimit)
{
    Tgleichlaufregler r;
    r.einstellen(fs, 256, 1536);
    double fuellung = 1536;
    for (int i = 0; i < 60 * 43; ++i) {
        r.messen(fuellung, 256);
        ASSERT_LE(std::abs(r.abweichung()), Tgleichlaufregler::grenze);
        fuellung += 256 * (5000e-6 - r.abweichung());
    }
    EXPECT_DOUBLE_EQ(r.abweichung(), Tgleichlaufregler::grenze);
}

// A stall that lets blocks pile up is worn off in one cross-faded jump, not by seconds of
// resampling, and the loop starts afresh at its target.
TEST(GleichlaufSprung, LeavesOutAPileUpOnce)
{
    Tsamplefifo fifo;
    Tgleichlauf g;
    g.einstellen(fs, 256);
    std::vector<std::int16_t> block(1024), aus(256);
    std::int16_t wert = 0;
    auto schreiben = [&] {
        for (auto& s : block) s = wert++;
        ASSERT_TRUE(fifo.schreiben(block.data(), block.size()));
    };
    schreiben();
    schreiben();
    // Three quarters into the next block.
    ASSERT_TRUE(g.spielen(fifo, double(fifo.fuellung()) + 768, aus.data(), aus.size()));
    // Steady: a block every four requests; between blocks the capture's progress counts.
    for (int i = 0; i < 40; ++i) {
        if (i % 4 == 0) schreiben();
        ASSERT_TRUE(g.spielen(fifo, double(fifo.fuellung()) + 256.0 * (i % 4), aus.data(), aus.size()));
    }
    EXPECT_EQ(g.spruenge(), 0u);
    EXPECT_FALSE(g.umrechnend());
    // The next block and two more at once.
    schreiben();
    schreiben();
    schreiben();
    const std::int16_t vorher = aus.back();
    ASSERT_TRUE(g.spielen(fifo, double(fifo.fuellung()), aus.data(), aus.size()));
    EXPECT_EQ(g.spruenge(), 1u);
    EXPECT_EQ(aus.front(), static_cast<std::int16_t>(vorher + 1)) << "the jump begins where playing stood";
    ASSERT_TRUE(g.spielen(fifo, double(fifo.fuellung()), aus.data(), aus.size()));
    EXPECT_NEAR(g.fuellung(), Tgleichlauf::zielfuer(256), 1024);
    EXPECT_EQ(g.spruenge(), 1u);
}

// A capture that stalls for half a second runs the playback dry, and it starts afresh at its
// target fill. The clocks are still the same two: the loop goes on at the drift it measured,
// within 20 ppm from two seconds after the stall, instead of one for one for the ten seconds
// a new measure takes (a CW note a tone off by the whole mismatch meanwhile).
TEST(GleichlaufSprung, KeepsTheDriftThroughADropout)
{
    for (const bool verloren : {false, true})
    for (const double ppm : {-1000.0, -370.0, 400.0, 1000.0}) {
        SCOPED_TRACE(testing::Message() << ppm << " ppm" << (verloren ? ", the stalled sound lost" : ""));
        const Tlauf l = simulieren(ppm, 256, 80, 1e-3, 3, 0, 0, 0, 0, 0, 2.0, 1024, -1, 50.0, 0.5, verloren);
        EXPECT_GE(l.leerlaeufe, 1u) << "the stall did not run the playback dry";
        const auto sek = static_cast<std::size_t>(fs);
        for (std::size_t s = 53; s + 1 < l.aus.size() / sek; ++s)
            EXPECT_NEAR(tonabweichung(l.aus, s * sek), ppm, 20) << "window at " << s << " s";
    }
}

// A capture that now and then comes 4 ms late for a second or two: the fill dips by 44 samples
// and comes back. Neither is a step of the server's to leave out, nor drift: on one clock the
// path stays one for one; on two it locks, with no underrun and at most one jump before it
// resamples, near the true mismatch (a dip's way back once counted as a step and its dip did
// not: the drift's measure slid by hundreds of ppm, or jumps did the loop's work). Not yet
// within 20 ppm: the dips still move the fill the loop pulls to its target, and shorten the
// stretches the slope is measured over; after 45 s 15 to 50 ppm off, by the seed.
TEST(GleichlaufDelle, TakesTheCapturesDipsForNeitherStepNorDrift)
{
    for (const double ppm : {0.0, 200.0, -200.0, 1000.0, -1000.0}) {
        SCOPED_TRACE(ppm);
        const Tlauf l = simulieren(ppm, 256, 90, 1e-3, 1, 0, 0, 0.004);
        EXPECT_EQ(l.leerlaeufe, 0u);
        EXPECT_LE(l.spruenge, ppm == 0 ? 0u : 1u);
        EXPECT_EQ(l.wechsel, ppm == 0 ? 0u : 1u);
        double schlimmste = 0;
        for (std::size_t s = 45; s + 1 < l.aus.size() / static_cast<std::size_t>(fs); ++s) {
            const double a = tonabweichung(l.aus, s * static_cast<std::size_t>(fs));
            EXPECT_NEAR(a, ppm, 60) << "window at " << s << " s";
            schlimmste = std::max(schlimmste, std::abs(a - ppm));
        }
        std::cout << ppm << " ppm with the capture's dips: pitch error after 45 s at most " << schlimmste << " ppm\n";
    }
}

// Soon after the start, when the sound server takes more into its buffer (another stream
// joins the sink), the fill steps down for good by up to a reserve. That is no drift: the loop
// may resample to keep its reserve, but its drift's measure, taking the step for a stretch of
// steep drift, once sent the ratio to its limit for ten seconds. A step within the reserve is
// borne as a dip first and then as the fill's new level; one beyond it (9 ms at 128 samples a
// request) costs some tens of ppm (up to about 65 by the seed) while the fill is pulled back
// into its band, no more. On one clock the reserve is won back faster, at up to about 140 ppm
// for a minute, and then the path is one for one again (GoesBackToOneForOneAfterWinningItsReserveBack).
TEST(GleichlaufStart, TakesAStepDownAfterTheStartForNoDrift)
{
    struct Fall {
        double vorziehen, ppm;
    };
    // 9 ms is nearly the whole reserve at 128 samples a request: only with the fill creeping up.
    for (const Fall fall : {Fall{0.005, 0}, Fall{0.005, 200}, Fall{0.005, -200}, Fall{0.005, 1000}, Fall{0.009, 0},
                            Fall{0.009, 200}, Fall{0.009, 1000}}) {
        const auto [vorziehen, ppm] = fall;
        SCOPED_TRACE(testing::Message() << ppm << " ppm, the server " << vorziehen * 1000 << " ms ahead");
        const Tlauf l = simulieren(ppm, 128, 60, 1e-3, 1, 0, 0, 0, vorziehen);
        EXPECT_EQ(l.leerlaeufe, 0u);
        EXPECT_EQ(l.spruenge, 0u);
        // No window beyond both one for one and the mismatch by more than a few hundred ppm.
        double weitest = 0, schlimmste = 0;
        for (std::size_t s = 1; s + 1 < l.aus.size() / static_cast<std::size_t>(fs); ++s) {
            const double a = tonabweichung(l.aus, s * static_cast<std::size_t>(fs));
            weitest = std::max({weitest, a - std::max(0.0, ppm), std::min(0.0, ppm) - a});
            if (s >= 30) schlimmste = std::max(schlimmste, std::abs(a - ppm));
        }
        std::cout << ppm << " ppm, the server " << vorziehen * 1000 << " ms ahead: beyond 1:1 and the mismatch by "
                  << weitest << " ppm at most, after 30 s off by at most " << schlimmste << " ppm\n";
        EXPECT_LE(weitest, 400.0);
        EXPECT_LE(schlimmste, ppm == 0 ? 150.0 : 75.0);
    }
}

// One clock, and the server takes more into its buffer for good, beyond the reserve: the loop
// resamples to win the reserve back, then plays one for one again, where the fill stands then.
// Before, it went back only once its target had walked home at 2 ppm, which from the band's
// edge takes half an hour: all that time every sample was resampled, at a few ppm, for no drift.
TEST(GleichlaufEinTakt, GoesBackToOneForOneAfterWinningItsReserveBack)
{
    for (const double vorziehen : {0.007, 0.009}) {
        SCOPED_TRACE(testing::Message() << "the server " << vorziehen * 1000 << " ms ahead");
        const Tlauf l = simulieren(0, 128, 150, 1e-3, 1, 0, 0, 0, vorziehen);
        EXPECT_EQ(l.leerlaeufe, 0u);
        EXPECT_EQ(l.spruenge, 0u);
        EXPECT_GE(l.wechsel, 1u) << "the fill fell below its band: resampled to win the reserve back";
        // The last minute one for one, untouched.
        const std::size_t ab = static_cast<std::size_t>(90 * fs / 128);
        ASSERT_GT(l.ppm.size(), ab);
        const auto resampelt = std::count_if(l.ppm.begin() + static_cast<long>(ab), l.ppm.end(), [](double p) { return p != 0.0; });
        EXPECT_EQ(resampelt, 0) << "requests resampled in the last minute";
        long d = -1;
        int gleich = 0, fenster = 0;
        for (std::size_t s = 90; s + 1 < l.aus.size() / static_cast<std::size_t>(fs); ++s, ++fenster) {
            d = einsfuereins(l, s * static_cast<std::size_t>(fs), static_cast<std::size_t>(fs), d);
            gleich += d >= 0;
        }
        EXPECT_EQ(gleich, fenster) << "windows one for one in the last minute";
    }
}

// Right after the switch to resampling the fill rises by a hundred samples within two seconds
// and stays there (a sound server's requests coming later from then on): far steeper than any
// drift the ratio could follow, so it is no drift. Taken for drift, it once sent the ratio a
// thousand ppm past the mismatch, and after 30 s it was still hundreds off. Now the pitch stays
// within 100 ppm of the mismatch or one for one (up to about 70 by the seed), and after 30 s
// within 20 ppm of it (14 the worst of 20 seeds). At 128 samples a request the fill stood at
// the edge of its narrow band already, and the rise takes it beyond: that part is pulled back
// over a minute, at up to 20 ppm more (20 the worst of 20 seeds).
TEST(GleichlaufStart, TakesARiseRightAfterTheSwitchForNoDrift)
{
    struct Fall {
        double ppm;
        int anfrage;
        double anheben, dauer; // s
        double toleranz;       // ppm after 30 s
    };
    for (const Fall fall : {Fall{1000, 512, 0.009, 2.0, 20}, Fall{1000, 256, 0.009, 2.0, 20},
                            Fall{-1000, 512, 0.009, 2.0, 20}, Fall{200, 256, 0.009, 2.0, 20},
                            Fall{1000, 128, 0.005, 1.0, 30}, Fall{-200, 128, 0.005, 3.0, 20}}) {
        SCOPED_TRACE(testing::Message() << fall.ppm << " ppm, " << fall.anfrage << " a request, the fill up by "
                                        << fall.anheben * fs << " samples in " << fall.dauer << " s");
        const Tlauf l = simulieren(fall.ppm, fall.anfrage, 90, 1e-3, 1, 0, 0, 0, 0, fall.anheben, fall.dauer);
        EXPECT_EQ(l.leerlaeufe, 0u);
        EXPECT_LE(l.spruenge, 1u);
        double weitest = 0, schlimmste = 0;
        for (std::size_t s = 1; s + 1 < l.aus.size() / static_cast<std::size_t>(fs); ++s) {
            const std::size_t von = s * static_cast<std::size_t>(fs);
            const double a = tonabweichung(l.aus, von);
            // Part of the rise may be taken for the server's step and left out, once, with a
            // cross-fade: a window with that jump in it is no pitch.
            const bool sprung = std::any_of(l.sprungbei.begin(), l.sprungbei.end(), [&](std::size_t b) {
                return b < von + static_cast<std::size_t>(fs) && von < b + static_cast<std::size_t>(fs);
            });
            if (!sprung) weitest = std::max({weitest, a - std::max(0.0, fall.ppm), std::min(0.0, fall.ppm) - a});
            if (s >= 30) {
                schlimmste = std::max(schlimmste, std::abs(a - fall.ppm));
                EXPECT_NEAR(a, fall.ppm, fall.toleranz) << "window at " << s << " s";
            }
        }
        std::cout << fall.ppm << " ppm, the fill up by " << fall.anheben * fs << " samples in " << fall.dauer
                  << " s after the switch: beyond 1:1 and the mismatch by " << weitest
                  << " ppm at most, after 30 s off by at most " << schlimmste << " ppm\n";
        EXPECT_LE(weitest, 100.0);
    }
}

// A playback that may let a request wait for its block (the sound server playing on from its
// buffer meanwhile) keeps a reserve of its own size and asks before it plays. On one clock it
// plays every captured sample once, in order, untouched; a block that comes late makes requests
// wait and never plays silence or leaves a sample out.
TEST(GleichlaufWarten, ARequestWaitsForALateBlockAndNothingIsLost)
{
    Tgleichlauf standard;
    standard.einstellen(fs, 32);
    EXPECT_EQ(standard.sollfuellung(), Tgleichlauf::zielfuer(32));

    constexpr int anfrage = 32, reserve = 128;
    Tgleichlauf g;
    g.einstellen(fs, anfrage, 1024, reserve);
    EXPECT_EQ(g.sollfuellung(), Tgleichlauf::zielfuer(anfrage) - anfrage + reserve);

    Tsamplefifo fifo;
    EXPECT_FALSE(g.reicht(fifo, anfrage));

    // Time in samples on the one clock; block k is complete at 1024 (k + 1), late by `spaet`
    // for the block late in the run. Requests are due every 32 samples and wait while they
    // cannot be served.
    constexpr std::int64_t spaetblock = 40, spaet = 300;
    auto blockda = [&](std::int64_t k) { return 1024 * (k + 1) + (k == spaetblock ? spaet : 0); };
    std::vector<std::int16_t> aus;
    std::int16_t naechster = 1; // the captured samples count up
    std::int64_t k = 0, letzterblock = 0, gewartet = 0, gewartetspaet = 0;
    for (std::int64_t faellig = 1024; faellig < 1024 * 80; faellig += anfrage) {
        std::int64_t jetzt = faellig;
        for (;;) {
            while (blockda(k) <= jetzt) {
                std::int16_t block[1024];
                for (auto& x : block) x = naechster++;
                ASSERT_TRUE(fifo.schreiben(block, 1024));
                letzterblock = blockda(k);
                ++k;
            }
            if (g.reicht(fifo, anfrage)) break;
            ++gewartet;
            if (k == spaetblock) ++gewartetspaet;
            jetzt = blockda(k); // the next block
        }
        std::int16_t teil[anfrage];
        const double wartend = double(fifo.fuellung()) + double(jetzt - letzterblock);
        ASSERT_TRUE(g.spielen(fifo, wartend, teil, anfrage)) << "at " << faellig;
        aus.insert(aus.end(), teil, teil + anfrage);
    }
    EXPECT_GT(gewartetspaet, 0) << "no request waited for the late block";
    EXPECT_EQ(gewartet, gewartetspaet) << "requests waited with the blocks on time";
    EXPECT_EQ(g.spruenge(), 0u);
    EXPECT_EQ(g.wechsel(), 0u);
    // Silence while the start fills up to the target, then every sample in order.
    std::size_t i = 0;
    while (i < aus.size() && aus[i] == 0) ++i;
    ASSERT_LT(i, aus.size());
    for (std::size_t j = i + 1; j < aus.size(); ++j)
        ASSERT_EQ(aus[j], static_cast<std::int16_t>(aus[j - 1] + 1)) << "at output sample " << j;
}

// The capture's clock from its blocks' moments: the server hands them over in 20-ms pieces (a
// block comes with the piece that holds its last sample), a little later still now and then.
// Per case: the capture's clock against the steady clock.
struct Tuhrfall {
    double ppm;
    const char* name;
};

class Aufnahmeuhr : public ::testing::TestWithParam<Tuhrfall> {
protected:
    static constexpr double periode = 1024 / 11025.0;
    static constexpr double stueck = 0.020;
    std::mt19937 zufall{7};
    // The moment block k is complete, and when it comes: at the next piece's end, plus up to
    // half a millisecond; one in twenty up to 3 ms more.
    double fertig(int k, double ppm, double versatz = 0) const { return 1.0 + versatz + (k + 1) * periode / (1 + ppm * 1e-6); }
    double kommt(double t)
    {
        const double stueckende = std::ceil((t - 0.0037) / stueck) * stueck + 0.0037;
        std::uniform_real_distribution<double> klein(0, 0.0005), gross(0, 0.003);
        return stueckende + klein(zufall) + (zufall() % 20 == 0 ? gross(zufall) : 0.0);
    }
    static std::int64_t ns(double s) { return static_cast<std::int64_t>(std::llround(s * 1e9)); }
};

TEST_P(Aufnahmeuhr, GivesEachBlockItsDueTimeOnTheCapturesClock)
{
    const double ppm = GetParam().ppm;
    Taufnahmeuhr uhr;
    uhr.einstellen(11025, 1024);
    // After ten seconds: never after the block itself, and at one distance from the moment it
    // was complete, within 2 ms (the moments themselves spread over 20), over ten minutes:
    // no drift of its own.
    double lo = 1e9, hi = -1e9, frueh = 0, spaet = 0;
    int nfrueh = 0, nspaet = 0;
    const int bloecke = static_cast<int>(600 / periode);
    for (int k = 0; k < bloecke; ++k) {
        const double t = kommt(fertig(k, ppm));
        const double faellig = double(uhr.block(ns(t))) * 1e-9;
        ASSERT_LE(faellig, t + 1e-9) << "block " << k;
        if (k * periode < 10) continue;
        const double d = faellig - fertig(k, ppm);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
        if (k < bloecke / 2) {
            frueh += d;
            ++nfrueh;
        } else {
            spaet += d;
            ++nspaet;
        }
    }
    EXPECT_LE(hi - lo, 0.002) << "due times spread from " << lo * 1e3 << " to " << hi * 1e3 << " ms";
    EXPECT_NEAR(frueh / nfrueh, spaet / nspaet, 0.0002) << "the line drifts";
}

// The earliest blocks lie on a sawtooth (each block's end creeps through the pieces), not on a
// line. Once the clock has a minute of blocks, its due times keep within 1 ms of one distance
// from the blocks' true moments over ten minutes: the hull's edge between two bottoms of the
// sawtooth a few seconds apart wandered over 1.2 to 1.6 ms, and the fill with it, which the loop
// took for a drift of the clocks.
TEST_P(Aufnahmeuhr, HoldsItsLineThroughTheSawtoothOfTheEarliestBlocks)
{
    const double ppm = GetParam().ppm;
    Taufnahmeuhr uhr;
    uhr.einstellen(11025, 1024);
    double lo = 1e9, hi = -1e9;
    for (int k = 0; k < static_cast<int>(600 / periode); ++k) {
        const double t = fertig(k, ppm);
        const double d = double(uhr.block(ns(kommt(t)))) * 1e-9 - t;
        if (k * periode < 60) continue;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    EXPECT_LE(hi - lo, 0.001) << "due times spread from " << lo * 1e3 << " to " << hi * 1e3 << " ms";
}

INSTANTIATE_TEST_SUITE_P(Takt, Aufnahmeuhr,
                         ::testing::Values(Tuhrfall{0, "same"}, Tuhrfall{1000, "fast1000"}, Tuhrfall{-1000, "slow1000"},
                                           Tuhrfall{2000, "fast2000"}, Tuhrfall{-2000, "slow2000"}),
                         [](const ::testing::TestParamInfo<Tuhrfall>& i) { return std::string(i.param.name); });

// The capture restarts (the server's stall): its blocks come 50 ms later, or 30 ms earlier,
// from then on. The due times follow within a few seconds, never come after the blocks
// meanwhile, and hold the clock's rate from the start: the few points after a restart give no
// slope of their own.
TEST_F(Aufnahmeuhr, FollowsTheCaptureWhenItRestartsLaterOrEarlier)
{
    for (const double versatz : {0.050, -0.030}) {
        SCOPED_TRACE(versatz);
        Taufnahmeuhr uhr;
        uhr.einstellen(11025, 1024);
        const int wechsel = 300, bloecke = 700;
        double weitest = 0;
        // The due times' distance from the truth over the seconds after the restart: its slope
        // is what the loop would take for a drift.
        double s0 = 0, st = 0, sd = 0, stt = 0, std_ = 0;
        for (int k = 0; k < bloecke; ++k) {
            const double ab = k >= wechsel ? versatz : 0.0;
            const double t = kommt(fertig(k, 300, ab));
            const double faellig = double(uhr.block(ns(t))) * 1e-9;
            ASSERT_LE(faellig, t + 1e-9) << "block " << k;
            const double d = faellig - fertig(k, 300, ab), s = (k - wechsel) * periode;
            if (s >= 3.0) weitest = std::max(weitest, std::abs(d));
            if (s >= 2.0 && s < 6.0) {
                s0 += 1;
                st += s;
                sd += d;
                stt += s * s;
                std_ += s * d;
            }
        }
        EXPECT_LE(weitest, 0.002) << "due times off by " << weitest * 1e3 << " ms, from 3 s after the restart";
        const double steigung = (std_ - st * sd / s0) / (stt - st * st / s0);
        EXPECT_LE(std::abs(steigung), 100e-6) << "due times drift by " << steigung * 1e6 << " ppm after the restart";
    }
}

// A stall of the server's moves the capture a block later for good (90 ms), and the playback,
// which counts the late block's samples as there, runs dry. Told so, the clock takes the late
// blocks as its line after two of them: from then on no block is due before its sound was
// complete. Held to the old line for the second and a half that proves the move, the fill
// counted 90 ms that were not there; the playback ran dry at every block and each new start
// left out what came late (a tone lost half its level live). A dry playback with the blocks on
// time, or with one block late and the next on time again, moves nothing.
TEST_F(Aufnahmeuhr, TakesLateBlocksAfterThePlaybackRanDryAsItsLine)
{
    struct Tfall {
        double versatz;  // s the blocks come later from the dry playback on ...
        int bloecke;     // ... for this many blocks, then on time again
        bool folgt;      // the line follows
    };
    const int wechsel = 400, bloecke = 500;
    for (const Tfall f : {Tfall{0.0, 0, false}, Tfall{0.040, 1, false}, Tfall{0.090, 100, true}}) {
        SCOPED_TRACE(testing::Message() << f.versatz * 1000 << " ms for " << f.bloecke << " blocks");
        Taufnahmeuhr uhr, ungesagt;
        uhr.einstellen(11025, 1024);
        ungesagt.einstellen(11025, 1024);
        double frueh = 0, ungesagtfrueh = 0;
        for (int k = 0; k < bloecke; ++k) {
            const bool spaet = k >= wechsel && k < wechsel + f.bloecke;
            const double t = fertig(k, 0);
            const std::int64_t da = ns(kommt(t) + (spaet ? f.versatz : 0.0));
            if (k == wechsel) uhr.leergelaufen();
            const double faellig = double(uhr.block(da)) * 1e-9;
            const double ohne = double(ungesagt.block(da)) * 1e-9;
            if (!f.folgt) {
                ASSERT_EQ(faellig, ohne) << "block " << k;
                continue;
            }
            if (k < wechsel + 1) continue;
            frueh = std::max(frueh, t + f.versatz - faellig);
            ungesagtfrueh = std::max(ungesagtfrueh, t + f.versatz - ohne);
        }
        if (!f.folgt) continue;
        EXPECT_LE(frueh, 0.002) << "a block due " << frueh * 1e3 << " ms before it was complete";
        EXPECT_GT(ungesagtfrueh, 0.080) << "without being told, the clock held its line";
    }
}

// The first twelve seconds of a live run's blocks (µs after the first), from a pipe source the
// drift test paced 1000 ppm slow, handed over by a real sound server. Over the seconds the loop
// takes its first measure of the drift from (2 to 10 s), the due times run at the capture's
// rate, which the earliest blocks of the first and the last two seconds give: the line's slope
// coming at five seconds is no step in them.
TEST(AufnahmeuhrLive, KeepsTheCapturesRateWhenItsSlopeComes)
{
    static constexpr std::int64_t bloecke[] = {
    0, 91284, 187751, 278909, 370263, 466839, 558163, 649488, 746041, 837644,
    929367, 1021509, 1118151, 1209797, 1301371, 1394615, 1488081, 1672171, 1676472, 1767969,
    1859875, 1952972, 2045458, 2137120, 2233652, 2325088, 2416451, 2512929, 2605119, 2695624,
    2787264, 2884296, 2975227, 3067673, 3159033, 3255669, 3346985, 3438180, 3534780, 3626158,
    3718668, 3812970, 3903969, 4000524, 4091970, 4184342, 4275948, 4372298, 4463866, 4555281,
    4646591, 4743785, 4835283, 4926748, 5019325, 5115988, 5207549, 5299734, 5390962, 5490264,
    5579918, 5671189, 5762642, 5859321, 5951408, 6043400, 6135712, 6227606, 6325176, 6413366,
    6510091, 6603702, 6695430, 6788233, 6879486, 6971415, 7068404, 7156776, 7254270, 7346114,
    7437865, 7529907, 7625048, 7717745, 7810230, 7902236, 7995231, 8087497, 8185495, 8276093,
    8369949, 8463314, 8554633, 8648362, 8742201, 8833777, 8925693, 9020139, 9109873, 9206618,
    9298357, 9390133, 9481890, 9579061, 9671173, 9763025, 9855087, 9947307, 10039012, 10136283,
    10227981, 10320110, 10412096, 10508777, 10600598, 10692440, 10784295, 10876222, 10973228, 11065490,
    11159121, 11249241, 11341142, 11438024, 11529881, 11622020, 11713896, 11805846, 11902777, 11994446,
    12086277, 12178092, 12275032, 12366847, 12467145,
    };
    constexpr double periode = 1024 / 11025.0;
    const auto frueheste = [&](double von, double bis) {
        double m = 1e9, bei = 0;
        for (std::size_t k = 0; k < std::size(bloecke); ++k) {
            const double s = bloecke[k] * 1e-6, x = s - k * periode;
            if (s >= von && s < bis && x < m) {
                m = x;
                bei = s;
            }
        }
        return std::pair{bei, m};
    };
    const auto [s0, x0] = frueheste(0, 2);
    const auto [s1, x1] = frueheste(10, 12.5);
    const double rate = (x1 - x0) / (s1 - s0); // s per s the blocks fall behind the nominal rate
    ASSERT_NEAR(rate, 1000e-6, 150e-6);
    Taufnahmeuhr uhr;
    uhr.einstellen(11025, 1024);
    double n = 0, st = 0, sx = 0, stt = 0, stx = 0;
    for (std::size_t k = 0; k < std::size(bloecke); ++k) {
        const double s = bloecke[k] * 1e-6;
        const double faellig = double(uhr.block(1'000'000'000 + bloecke[k] * 1000) - 1'000'000'000) * 1e-9;
        ASSERT_LE(faellig, s + 1e-9);
        if (s < 2 || s >= 10) continue;
        const double x = faellig - k * periode;
        n += 1;
        st += s;
        sx += x;
        stt += s * s;
        stx += s * x;
    }
    const double steigung = (stx - st * sx / n) / (stt - st * st / n);
    std::cout << "due times at " << steigung * 1e6 << " ppm, the capture at " << rate * 1e6 << " ppm\n";
    EXPECT_NEAR(steigung, rate, 100e-6) << "due times at " << steigung * 1e6 << " ppm, the capture at " << rate * 1e6;
}

} // namespace
