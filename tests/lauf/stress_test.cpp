// Threads as in the running program: the audio thread runs cycles through the capture
// callback, the UI thread changes every working setting and redesigns the filters as fast as
// it can, the display reads the copies and levels, and recordings start and stop while the
// recording's writer thread takes the queued blocks to a file. Built with ThreadSanitizer by
// scripts/test.sh, which fails on any race report; every build checks that the cycle allocates
// nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "stufen/filter/filterdesign.h"
#include "kern/blocks.h"
#include "kern/blockring.h"
#include "kern/kopien.h"
#include "kern/settings.h"
#include "dateien/aufnahmedatei.h"
#include "lauf/aufnahme.h"
#include "stufen/zusatz/autonotch.h"
#include "lauf/cycle.h"
#include "kern/denormals.h"
#include "lauf/waveio.h"
#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/zusatz/regelung.h"

namespace {
std::atomic<long> zyklusallokationen{0};
thread_local bool zaehlen = false;
std::atomic<double> anzeigesumme{0.0};

void* anfordern(std::size_t n)
{
    if (zaehlen) zyklusallokationen.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* anfordern(std::size_t n, std::align_val_t a)
{
    if (zaehlen) zyklusallokationen.fetch_add(1, std::memory_order_relaxed);
    const std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t n) { return anfordern(n); }
void* operator new[](std::size_t n) { return anfordern(n); }
void* operator new(std::size_t n, std::align_val_t a) { return anfordern(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return anfordern(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// Takes every buffer and does nothing with it: the callback path without a sound card.
class Tstillgeraet : public Taudiogeraet {
public:
    bool outopen(const Twaveformat&) override { return true; }
    bool outprepareheader(Twaveheader&) override { return true; }
    bool outwrite(Twaveheader&) override { return true; }
    void outreset() override {}
    void outclose() override {}
    bool inopen(const Twaveformat&, Twaveincallback, void*) override { return true; }
    bool inprepareheader(Twaveheader&) override { return true; }
    bool inaddbuffer(Twaveheader&) override { return true; }
    bool instart() override { return true; }
    void inreset() override {}
    void inclose() override {}
};

// Bursts of a drifting tone and a steady whistle in noise, with loud and silent stretches, so
// that lock-on, tone and noise reduction and the squelch all have something to do.
std::vector<std::int16_t> signal(int bloecke)
{
    std::mt19937 gen(5);
    std::normal_distribution<double> rauschen(0.0, 300.0);
    std::vector<std::int16_t> s(static_cast<std::size_t>(bloecke) * blocklen);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / samplerate;
        const int block = static_cast<int>(i / blocklen);
        const double huelle = block % 7 == 6 ? 0.0 : (block % 5 == 0 ? 3.0 : 1.0);
        const double v = huelle * (4000 * std::sin(2 * M_PI * (700 + 30 * std::sin(t)) * t)
                                   + 1500 * std::sin(2 * M_PI * 1500 * t) + rauschen(gen));
        s[i] = static_cast<std::int16_t>(std::clamp(std::lround(v), -32768l, 32767l));
    }
    return s;
}

template <class T>
T wahl(std::mt19937& gen, T lo, T hi)
{
    if constexpr (std::is_floating_point_v<T>) return std::uniform_real_distribution<T>(lo, hi)(gen);
    else return std::uniform_int_distribution<T>(lo, hi)(gen);
}

// Every working setting at a random value of its range, as the dialog would set them.
void allesaendern(std::mt19937& gen)
{
    auto& s = settings;
    auto ja = [&] { return (gen() & 1) != 0; };
    s.hpgrenzfrq = wahl(gen, 20, 1000);
    s.tpgrenzfrq = wahl(gen, 1000, 4000);
    s.hpordnung = wahl(gen, 1, 5);
    s.tpordnung = wahl(gen, 1, 5);
    s.hptpcharakter = wahl(gen, 0, 1);
    s.bf1mittefrq = wahl(gen, 100, 4000);
    s.bf2mittefrq = wahl(gen, 100, 4000);
    s.bf1breite = wahl(gen, 0.01, 0.21);
    s.bf2breite = wahl(gen, 0.01, 0.21);
    s.hpaktiv = ja();
    s.tpaktiv = ja();
    s.bf1aktiv = ja();
    s.bf2aktiv = ja();
    s.bf1sperre = ja();
    s.bf2sperre = ja();
    s.bfparallel = ja();
    s.bf1einrasten = ja();
    s.bf2einrasten = ja();
    s.dynverstaktiv = ja();
    s.dynvauto = ja();
    s.rauschpegel = wahl(gen, -50, -10);
    s.sperrpegel = wahl(gen, -50, -10);
    s.tonaktiv = ja();
    s.tonfrequenz = wahl(gen, 1, 4000);
    s.fftglaettung = wahl(gen, 0, 3);
    s.levelmodus = wahl(gen, 0, 2);
    s.lcdfarbe = static_cast<std::uint32_t>(gen() & 0xFFFFFF);
    s.eigenefarbe = wahl(gen, 0, 1);
    s.anzeigemodus = wahl(gen, 0, 2);
    s.aktivetaste = wahl(gen, 0, 6);
    s.modindex = wahl(gen, 0, 5);
    s.messlauf = ja();
    s.messtakt = wahl(gen, 0, 100);
    austasterstufe.setzean(ja());
    austasterstufe.setzeschwelle(wahl(gen, 10, 40));
    autonotchstufe.setzean(ja());
    entrauscherstufe.setzean(ja());
    entrauscherstufe.setzedb(wahl(gen, 0, 40));
    regelungsstufe.setzean(ja());
    regelungsstufe.setzeziel(wahl(gen, -30, -6));
    s.optionsbereit = true;
    blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(wahl(gen, 0, 10));
    if (gen() % 8 == 0) blocks.clickflag = true;
}

TEST(Stress, CycleSettingsAndDisplayRunTogetherWithoutRacesOrAllocation)
{
    constexpr int zyklen = 1500;
    const auto eingang = signal(40);
    Tstillgeraet geraet;
    blocks = {};
    ring = {};
    waveio = {};
    waveio.geraet = &geraet;
    settings.optionsbereit = true;
    filterupdate();
    wavestart();

    std::atomic<bool> fertig{false};
    std::atomic<long> aenderungen{0}, lesungen{0};
    long ausgangsumme = 0;

    // Short recordings one after the other, of every kind, the first begun before the cycles.
    // A recording never replaces a file: each one after the first gets a numbered name beside it,
    // so they all go into a folder of their own, which goes afterwards.
    const auto ordner = std::filesystem::temp_directory_path() / ("ohrwald_stress_" + std::to_string(getpid()));
    std::filesystem::remove_all(ordner);
    std::filesystem::create_directories(ordner);
    const auto datei = ordner / "stress.flac";
    std::atomic<long> aufnahmen{0};
    Taufnahmeschreiber schreiber;
    std::string startfehler;
    ASSERT_TRUE(schreiber.starten(datei.string(), Aufnahmeart::beide, startfehler)) << startfehler;
    std::thread audio([&] {
        flushdenormals();
        zaehlen = true;
        for (int k = 0; k < zyklen; ++k) {
            const int n = ring.ringindex;
            const std::int16_t* quelle = &eingang[static_cast<std::size_t>(k % 40) * blocklen];
            for (int i = 0; i < blocklen; ++i) ring.inbuffers[n][i] = quelle[i];
            waveincallback(&geraet, mm_wim_data, &waveio.recorder, &waveio.inheaders[n], 0);
            for (int i = 0; i < blocklen; i += 64) ausgangsumme += std::abs(ring.outbuffers[n][i]);
        }
        zaehlen = false;
        fertig = true;
    });
    std::thread ui([&] {
        std::mt19937 gen(99);
        while (!fertig) {
            allesaendern(gen);
            filterupdate();
            bandfilterupdate();
            aenderungen.fetch_add(1, std::memory_order_relaxed);
        }
    });
    std::thread aufnehmen([&] {
        for (int k = 0;; ++k) {
            for (int i = 0; i < 4 && !fertig; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            schreiber.beenden();
            // Far faster than real time the queue may overflow; anything else is a fault.
            const std::string f = schreiber.fehlerholen();
            if (!f.empty() && f.find("misses") == std::string::npos) ADD_FAILURE() << f;
            aufnahmen.fetch_add(1, std::memory_order_relaxed);
            if (fertig) return;
            std::string fehler;
            if (!schreiber.starten(datei.string(), static_cast<Aufnahmeart>(k % 3), fehler)) {
                ADD_FAILURE() << fehler;
                return;
            }
        }
    });
    std::thread anzeige([&] {
        static std::int32_t raw[blocklen], work[blocklen];
        double summe = 0;
        Tringleser leser;
        while (!fertig) {
            kopienlesen(raw, work);
            while (blockringlesen(leser, raw, work)) summe += raw[1] + work[1];
            summe += kopien.pegelein + kopien.pegelaus + settings.bf1mitteist + settings.bf2mitteist
                     + settings.tonanzeige + raw[blocklen / 2] + work[blocklen / 2] + autonotchstufe.bild().anzahl;
            lesungen.fetch_add(1, std::memory_order_relaxed);
        }
        anzeigesumme.store(summe, std::memory_order_relaxed); // keeps the reads from being optimised away
    });
    audio.join();
    ui.join();
    anzeige.join();
    aufnehmen.join();
    wavestop();
    std::filesystem::remove_all(ordner);

    std::cout << zyklen << " cycles, " << aenderungen << " changes with redesign, " << lesungen
              << " reads of the copies, " << aufnahmen << " recordings\n";
    EXPECT_EQ(zyklusallokationen.load(), 0) << "the cycle allocated";
    EXPECT_GT(aenderungen.load(), 10);
    EXPECT_GT(lesungen.load(), 10);
    EXPECT_GE(aufnahmen.load(), 1);
    EXPECT_GT(ausgangsumme, 0) << "nothing came out";
    EXPECT_EQ(ring.ringindex, zyklen % ringslots);
    waveio = {};
}

// The recording queue between two threads as the audio thread and the writer use it. First
// the writer waits at a full queue, so every block must arrive, the ring wrapping many times;
// then, as the audio thread does, it never waits and drops a block at a full queue, while the
// reader stalls until it has. The reader gets every block it gets whole and in order, and the
// counts add up. Under ThreadSanitizer a block read before its writer finished is reported.
TEST(Stress, RecordingQueueHandsBlocksOverWholeAndInOrder)
{
    constexpr int verlustfrei = 10000, anzahl = 20000;
    const long allokationen = zyklusallokationen.load();
    static Taufnahmequeue queue; // 512 KiB: not on the stack
    queue.leeren();
    std::atomic<bool> fertig{false};
    std::atomic<long> verloren{0};
    std::thread schreiber([&] {
        static std::int16_t ein[blocklen], aus[blocklen];
        zaehlen = true;
        for (int k = 0; k < anzahl; ++k) {
            // Block k: its number spread over both halves, so a torn block shows.
            for (int i = 0; i < blocklen; ++i) {
                ein[i] = static_cast<std::int16_t>(k + i);
                aus[i] = static_cast<std::int16_t>(k - i);
            }
            if (k < verlustfrei) {
                while (!queue.schreiben(ein, aus)) std::this_thread::yield();
            } else if (!queue.schreiben(ein, aus)) {
                verloren.fetch_add(1, std::memory_order_relaxed);
            }
        }
        zaehlen = false;
        fertig = true;
    });
    long erhalten = 0, ganz = 0, ersterteil = 0;
    int letzter = -1;
    std::mt19937 gen(3);
    for (;;) {
        const bool ende = fertig.load();
        while (const Taufnahmeblock* b = queue.vorne()) {
            const int k = static_cast<std::uint16_t>(b->ein[0]);
            bool heil = true;
            for (int i = 0; i < blocklen; ++i)
                heil = heil && b->ein[i] == static_cast<std::int16_t>(k + i) && b->aus[i] == static_cast<std::int16_t>(k - i);
            ganz += heil ? 1 : 0;
            EXPECT_GT(k, letzter) << "out of order after block " << letzter; // below the 16-bit wrap
            if (k <= letzter) break;
            letzter = k;
            ++erhalten;
            ersterteil += k < verlustfrei ? 1 : 0;
            queue.weg();
            if (gen() % 512 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200)); // the disk stalls
            // All of the first part is in: now the writer has to drop, whatever the pace.
            if (erhalten == verlustfrei)
                while (verloren.load() == 0 && !fertig.load()) std::this_thread::yield();
        }
        if (ende || HasFailure()) break;
        std::this_thread::yield();
    }
    schreiber.join();
    std::cout << erhalten << " blocks taken, " << verloren << " dropped at a full queue\n";
    EXPECT_EQ(ganz, erhalten) << "torn blocks";
    EXPECT_EQ(erhalten + verloren.load(), anzahl);
    EXPECT_EQ(ersterteil, verlustfrei) << "lost while the writer waited";
    EXPECT_GT(verloren.load(), 0);
    EXPECT_EQ(queue.fuellung(), 0u);
    EXPECT_EQ(zyklusallokationen.load(), allokationen) << "queueing allocated";
}

// The counting itself works: an allocation on a counting thread is seen.
TEST(Stress, AllocationCounterSeesAnAllocation)
{
    const long vorher = zyklusallokationen.load();
    zaehlen = true;
    auto* p = new std::vector<int>(100);
    zaehlen = false;
    delete p;
    EXPECT_GE(zyklusallokationen.load() - vorher, 2);
    zyklusallokationen = vorher;
}

} // namespace
