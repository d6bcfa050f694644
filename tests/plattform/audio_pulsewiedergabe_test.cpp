// The playback stream straight into PulseAudio, against the test daemon (the `pulse` fixture):
// it plays only what it is given, at the sink's pace, waits without a sound for samples that are
// not there yet, and tells a sink that is missing or goes away.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "audiotesthilfe.h"
#include "plattform/audio_pulsewiedergabe.h"

namespace {

using namespace std::chrono_literals;

// A command's first line of output, without its line end; empty when it failed.
std::string ausgabe(const std::string& befehl)
{
    std::string s;
    if (FILE* f = popen(befehl.c_str(), "r")) {
        char zeile[256];
        if (std::fgets(zeile, sizeof zeile, f)) s = zeile;
        if (pclose(f) != 0) s.clear();
    }
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

struct Tquelle {
    std::atomic<bool> hat{false};      // samples to give
    std::atomic<long> gefragt{0}, gegeben{0};
    std::atomic<int> groesst{0};        // the most any request asked for
    std::atomic<double> imserverhoechst{0};
    static bool liefern(void* self, std::int16_t* aus, std::size_t n, double imserver) noexcept
    {
        auto* q = static_cast<Tquelle*>(self);
        q->gefragt.fetch_add(1);
        if (static_cast<int>(n) > q->groesst.load()) q->groesst.store(static_cast<int>(n));
        if (imserver > q->imserverhoechst.load()) q->imserverhoechst.store(imserver);
        if (!q->hat.load()) return false;
        for (std::size_t i = 0; i < n; ++i) aus[i] = static_cast<std::int16_t>(1000 * ((q->gegeben.load() + long(i)) % 7));
        q->gegeben.fetch_add(static_cast<long>(n));
        return true;
    }
};

constexpr int anfrage = 32, puffer = 232, rate = 11025;

TEST(PulseWiedergabe, WaitsSilentlyThenPlaysAtTheSinksPace)
{
    Tquelle q;
    Tpulsewiedergabe w;
    std::string fehler;
    ASSERT_TRUE(w.oeffnen("ohrwald_out", rate, anfrage, puffer, "test", Tquelle::liefern, &q, fehler)) << fehler;
    w.laufen(true);

    // Nothing to give: asked again and again, nothing played, so nothing can run dry.
    std::this_thread::sleep_for(500ms);
    EXPECT_GT(q.gefragt.load(), 5) << "a request with nothing to give was not asked again";
    EXPECT_EQ(q.gegeben.load(), 0);
    EXPECT_EQ(w.unterlaeufe(), 0u);

    // Given all it asks for: the sink takes it at its own pace, a request at a time, and the
    // buffer never holds more than was asked for.
    // An idle null sink takes a new stream's latency only at the end of the long block it is
    // rendering, up to two seconds on; until then the buffer stays full.
    q.hat = true;
    const auto anlauf = std::chrono::steady_clock::now() + 5s;
    while (q.gegeben.load() < 4 * puffer && std::chrono::steady_clock::now() < anlauf) std::this_thread::sleep_for(10ms);
    ASSERT_GE(q.gegeben.load(), 4 * puffer) << "the sink took nothing";
    const long vorher = q.gegeben.load();
    const auto von = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(2s);
    const double sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - von).count();
    const double proSekunde = (q.gegeben.load() - vorher) / sekunden;
    EXPECT_NEAR(proSekunde, rate, 0.05 * rate);
    EXPECT_EQ(q.groesst.load(), anfrage);
    EXPECT_LE(q.imserverhoechst.load(), puffer);
    EXPECT_FALSE(w.verloren());

    // Corked, it asks for nothing more.
    w.laufen(false);
    std::this_thread::sleep_for(100ms);
    const long gestoppt = q.gefragt.load();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(q.gefragt.load(), gestoppt);
    w.schliessen();
    EXPECT_FALSE(w.offen());
}

TEST(PulseWiedergabe, AMissingSinkIsAnError)
{
    Tquelle q;
    Tpulsewiedergabe w;
    std::string fehler;
    EXPECT_FALSE(w.oeffnen("no_such_sink", rate, anfrage, puffer, "test", Tquelle::liefern, &q, fehler));
    EXPECT_FALSE(fehler.empty());
    EXPECT_FALSE(w.offen());
    // Sizes it cannot serve are refused before the server is asked.
    fehler.clear();
    EXPECT_FALSE(w.oeffnen("ohrwald_out", rate, 0, puffer, "test", Tquelle::liefern, &q, fehler));
    EXPECT_FALSE(fehler.empty());
    EXPECT_FALSE(w.oeffnen("ohrwald_out", rate, anfrage, anfrage - 1, "test", Tquelle::liefern, &q, fehler));
}

TEST(PulseWiedergabe, TellsWhenItsSinkGoesAway)
{
    const std::string modul = ausgabe("pactl load-module module-null-sink sink_name=ohrwald_weg");
    ASSERT_FALSE(modul.empty()) << "could not load a sink";
    Tquelle q;
    q.hat = true;
    Tpulsewiedergabe w;
    std::string fehler;
    ASSERT_TRUE(w.oeffnen("ohrwald_weg", rate, anfrage, puffer, "test", Tquelle::liefern, &q, fehler)) << fehler;
    w.laufen(true);
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(w.verloren());
    audiotest::warte(audiotest::starte({"pactl", "unload-module", modul}));
    const auto frist = std::chrono::steady_clock::now() + 5s;
    while (!w.verloren() && std::chrono::steady_clock::now() < frist) std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(w.verloren());
}

TEST(PulseWiedergabe, NoServerIsAnErrorNotAHang)
{
    const char* vorher = std::getenv("PULSE_SERVER");
    const std::string alt = vorher ? vorher : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/ohrwald-test/native", 1);
    Tquelle q;
    Tpulsewiedergabe w;
    std::string fehler;
    EXPECT_FALSE(w.oeffnen({}, rate, anfrage, puffer, "test", Tquelle::liefern, &q, fehler));
    EXPECT_FALSE(fehler.empty());
    if (vorher) setenv("PULSE_SERVER", alt.c_str(), 1);
    else unsetenv("PULSE_SERVER");
}

} // namespace
