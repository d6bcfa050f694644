// Playback on a clock apart from the capture's: the reserve stays where it started.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "plattform/audio_angleich.h"
#include "plattform/audio_warteschlangen.h"

namespace {

TEST(Strecken, KeepsTheEndsAndInterpolatesBetween)
{
    for (int m : {127, 129}) {
        SCOPED_TRACE(m);
        std::vector<std::int16_t> ein(m), aus(128);
        for (int i = 0; i < m; ++i) ein[i] = static_cast<std::int16_t>(100 * i - 6000);
        strecken(ein.data(), m, aus.data(), 128);
        EXPECT_EQ(aus.front(), ein.front());
        EXPECT_EQ(aus.back(), ein.back());
        // A ramp stays a ramp, only with a new slope.
        const double steigung = 100.0 * (m - 1) / 127.0;
        for (int j = 0; j < 128; ++j) EXPECT_NEAR(aus[j], ein[0] + steigung * j, 0.5 + 1e-9) << j;
    }
}

TEST(Tsamplefifo, SkipsTheOldestAndKeepsTheNewest)
{
    Tsamplefifo f;
    std::vector<std::int16_t> ein(3000);
    for (std::size_t i = 0; i < ein.size(); ++i) ein[i] = static_cast<std::int16_t>(i);
    ASSERT_TRUE(f.schreiben(ein.data(), ein.size()));
    EXPECT_EQ(f.verwerfen(1976), 1976u);
    std::int16_t aus[1024];
    ASSERT_EQ(f.lesen(aus, 1024), 1024u);
    EXPECT_EQ(aus[0], 1976);
    EXPECT_EQ(aus[1023], 2999);
    EXPECT_EQ(f.verwerfen(10), 0u) << "nothing left to skip";
}

TEST(Twartemass, SmoothsAndStartsAfreshWithPlayback)
{
    Twartemass m;
    EXPECT_FALSE(m.bekannt()) << "nothing measured yet";
    m.messen(400);
    EXPECT_TRUE(m.bekannt());
    EXPECT_EQ(m.wert(), 400) << "the first measure stands as it is";
    m.messen(240);
    EXPECT_EQ(m.wert(), 380) << "then an eighth of each change";
    m.neustart();
    EXPECT_FALSE(m.bekannt()) << "a start makes the old value unknown";
    EXPECT_EQ(m.wert(), 380) << "the readout keeps it meanwhile";
    m.messen(240);
    EXPECT_TRUE(m.bekannt());
    EXPECT_EQ(m.wert(), 240) << "the first block after the start replaces it";
}

struct Tnehmenfall {
    const char* name;
    int wartend;
    int erwartet;
};

TEST(Tangleich, TakesOneMoreOrLessOnlyOutsideItsBand)
{
    const Tnehmenfall faelle[] = {
        {"leer", 0, 127}, {"knapp", 223, 127}, {"unten", 224, 128}, {"mitte", 240, 128}, {"oben", 256, 128},
        {"voll", 257, 129},
    };
    for (const auto& f : faelle) {
        Tangleich a;
        a.einstellen(128);
        EXPECT_EQ(a.nehmen(128, f.wartend), f.erwartet) << f.name;
    }
    Tangleich gross;
    gross.einstellen(1024);
    EXPECT_EQ(gross.nehmen(1024, 0), 1024) << "requests beyond the largest are left alone";
}

TEST(Tangleich, OnceABlockNearTheBandAndOnceARequestFarOutside)
{
    Tangleich a;
    a.einstellen(128);
    int nah = 0, weit = 0;
    for (int r = 0; r < 8 * 100; ++r) nah += a.nehmen(128, 200) != 128;
    for (int r = 0; r < 8 * 100; ++r) weit += a.nehmen(128, 100) != 128;
    EXPECT_EQ(nah, 100);
    EXPECT_EQ(weit, 800);
}

TEST(Tangleich, LeavesOutOnlyWhatPiledUpMoreThanHalfARequestAboveTheBand)
{
    struct Tfall {
        const char* name;
        int wartend, weg;
    } const faelle[] = {
        {"im Band", 240, 0}, {"knapp darueber", 300, 0}, {"eine halbe Anfrage darueber", 320, 0},
        {"mehr", 321, 81}, {"eine Anfrage darueber", 384, 144}, {"gestaut", 700, 460},
    };
    Tangleich a;
    a.einstellen(128);
    for (const auto& f : faelle) EXPECT_EQ(a.ueberschuss(128, f.wartend), f.weg) << f.name;
    EXPECT_EQ(a.ueberschuss(64, 321), 81) << "a smaller request than set";
    EXPECT_EQ(a.ueberschuss(1024, 5000), 0) << "requests beyond the largest are left alone";
}

TEST(Tangleich, CrossFadeKeepsBothEnds)
{
    std::int16_t a[128], b[128], aus[128];
    for (int j = 0; j < 128; ++j) {
        a[j] = 1000;
        b[j] = -1000;
    }
    ueberblenden(a, b, aus, 128);
    EXPECT_EQ(aus[0], 1000);
    EXPECT_EQ(aus[127], -1000);
    for (int j = 1; j < 128; ++j) EXPECT_LE(aus[j], aus[j - 1]) << "no overshoot on the way";
}

// Blocks of 1024 arrive on the capture clock, requests of 128 leave on the playback clock,
// apart by `ppm`; the playback starts as the device does, with one request of silence. A
// block's wait (queue and time to the next request) is what the device measures and adjusts.
struct Tlauf {
    long leerlaeufe = 0, verworfen = 0;
    int wenigste = 1 << 30, meiste = 0; // a block's wait when it came, after ten seconds
    long gegenlaeufig = 0; // stretched while the last block waited above the band, or squeezed below
    double erholt = -1.0; // seconds from the end of a stall until a block waits in the band again
};

// frisch: the measure starts afresh as playback starts, as the device does it; without, it
// goes on smoothing from what it measured before.
// stau: the sound server takes no request for that many requests' time, five seconds in,
// and plays on later; the samples pile up in the queue.
Tlauf simulieren(double ppm, bool angleichen, double sekunden, bool frisch = true, long stau = 0)
{
    Tsamplefifo fifo;
    Tangleich angleich;
    angleich.einstellen(128);
    std::vector<std::int16_t> block(1024, 1000), aus(128);
    const double takt = 1024.0 * (1.0 + ppm * 1e-6); // playback samples between two blocks
    double naechster = 50.0; // the first block between two requests
    Twartemass wartend;
    int geglaettet = 0; // without a fresh start: smoothed on from zero
    bool bereit = false;
    int zuletzt = 0; // the last block's wait as it came
    Tlauf l;
    const long anfragen = static_cast<long>(sekunden * 11025 / 128);
    const long staubeginn = 5 * 11025 / 128, stauende = staubeginn + stau;
    for (long r = 0; r < anfragen; ++r) {
        // The capture clock runs on through a stall; the requests resume where they stopped.
        const double jetzt = r * 128.0;
        while (naechster <= jetzt) {
            // Queue plus the time to the next request, as the device measures it.
            const int vor = static_cast<int>(fifo.fuellung()) + 128 - static_cast<int>(naechster - (jetzt - 128.0));
            wartend.messen(vor);
            geglaettet += (vor - geglaettet) / 8;
            if (jetzt > 10 * 11025) {
                l.wenigste = std::min(l.wenigste, vor);
                l.meiste = std::max(l.meiste, vor);
            }
            zuletzt = vor;
            if (stau > 0 && r > stauende && l.erholt < 0.0 && vor <= 2 * 128 + 20)
                l.erholt = (r - stauende) * 128.0 / 11025;
            l.verworfen += !fifo.schreiben(block.data(), block.size());
            naechster += takt;
        }
        if (r >= staubeginn && r < stauende) continue;
        if (!bereit) {
            bereit = fifo.fuellung() >= 1024;
            if (bereit && frisch) wartend.neustart();
            continue;
        }
        if (angleichen && frisch && wartend.bekannt() && auslassen(fifo, angleich, wartend, aus.data(), 128))
            continue;
        const int nimm = !angleichen                ? 128
                         : !frisch                  ? angleich.nehmen(128, geglaettet)
                         : wartend.bekannt()        ? angleich.nehmen(128, wartend.wert())
                                                    : 128;
        l.gegenlaeufig += (nimm < 128 && zuletzt > 2 * 128) || (nimm > 128 && zuletzt < 128 + 3 * 32);
        std::int16_t roh[Tangleich::groesste + 1];
        if (fifo.lesen(roh, static_cast<std::size_t>(nimm)) < static_cast<std::size_t>(nimm)) {
            ++l.leerlaeufe;
            bereit = false;
            continue;
        }
        strecken(roh, nimm, aus.data(), 128);
    }
    return l;
}

TEST(Tangleich, HoldsTheReserveAcrossClocksApart)
{
    for (double ppm : {-800.0, -300.0, -30.0, 0.0, 30.0, 300.0, 800.0}) {
        SCOPED_TRACE(ppm);
        const Tlauf mit = simulieren(ppm, true, 1800.0);
        EXPECT_EQ(mit.leerlaeufe, 0);
        EXPECT_EQ(mit.verworfen, 0);
        EXPECT_GE(mit.wenigste, 128 + 3 * 32 - 20) << "the reserve ran low";
        EXPECT_LE(mit.meiste, 2 * 128 + 20) << "the delay grew";
        EXPECT_EQ(mit.gegenlaeufig, 0);
    }
    // Without it, the same clocks run dry or overflow within the half hour.
    EXPECT_GT(simulieren(300.0, false, 1800.0).leerlaeufe, 0);
    EXPECT_GT(simulieren(-300.0, false, 1800.0).verworfen, 0);
}

} // namespace

namespace {

// After the sound server stalled the playback for 46 ms, the pile is left out within a few
// blocks; a sample a request would take six seconds.
TEST(Tangleich, LeavesOutWhatAStallPiledUp)
{
    for (double ppm : {-300.0, 0.0, 300.0}) {
        SCOPED_TRACE(ppm);
        const Tlauf l = simulieren(ppm, true, 20.0, true, 4);
        EXPECT_EQ(l.leerlaeufe, 0);
        EXPECT_EQ(l.verworfen, 0);
        EXPECT_GE(l.erholt, 0.0) << "never back in the band";
        EXPECT_LT(l.erholt, 0.5);
        EXPECT_GE(l.wenigste, 128 + 3 * 32 - 20) << "left out too much";
        EXPECT_LE(l.meiste, 2 * 128 + 20);
    }
}

// As playback starts, the measure must not read "too little" from before the start: stretching
// on that builds up delay while the block already waits above the band.
TEST(Tangleich, StartsWithoutBuildingUpDelay)
{
    for (double ppm : {-300.0, 0.0, 300.0}) {
        SCOPED_TRACE(ppm);
        EXPECT_EQ(simulieren(ppm, true, 20.0).gegenlaeufig, 0);
        EXPECT_GT(simulieren(ppm, true, 20.0, false).gegenlaeufig, 0) << "smoothing on from before the start";
    }
}

} // namespace
