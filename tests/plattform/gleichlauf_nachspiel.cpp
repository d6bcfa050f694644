/*
 * Replays recorded capture blocks and playback requests through the queue and ratio loop the
 * playback uses, and holds Tblockuhr, a block-timing loop kept for comparison. lesen keeps only
 * kind 0 and kind 1 lines and sorts them by time. nachspielen walks them in order: each block
 * writes a test tone into a Tsamplefifo and feeds the chosen clock, and each request asks
 * Tgleichlauf to play with the fill counted from that clock. rateueber fits cumulative samples
 * against time, and abstand and the result's mismatch come from its rates.
 */
#include "gleichlauf_nachspiel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "plattform/audio_gleichlauf.h"
#include "plattform/audio_warteschlangen.h"

namespace gleichlaufspur {

void Tblockuhr::einstellen(double rate, int block) noexcept
{
    // Zero or negative inputs fall back to 1024 samples at 11025/s, about 0.0929 s per block; the
    // restart makes the next block() begin afresh.
    periode_ = (block > 0 ? block : 1024) / (rate > 0 ? rate : 11025);
    neustart();
}

// A second-order loop: t1_ predicts the next due time in seconds from null_, and e2_ holds the
// period. The error e moves the phase by sqrt(2)·wp·e and the period by wf²·e.
std::int64_t Tblockuhr::block(std::int64_t ns) noexcept
{
    if (n_ > 0) {
        const double t = double(ns - null_) * 1e-9;
        const double e = t - t1_;
        // Within half a block of its due time: a fragment's jitter; beyond: not this clock's
        // doing, and the loop starts again from here.
        if (std::abs(e) < 0.5 * periode_) {
            // Wide at first, so that the blocks' phase is soon found, and the period soon the
            // capture's own (up to a few thousand ppm off the steady clock's); then narrow. After
            // a block far off, only the phase is sought again: the clock is the same.
            auto weite = [&](int bloecke) {
                // Bandwidth is the larger of bandbreite and 1/(1 + half the blocks' span), times
                // 2π·period. At 0.0929 s it is about 0.56 after one block and narrows to about
                // 0.029 past roughly 409 blocks.
                return 2 * M_PI * std::max(bandbreite, 1.0 / (1.0 + 0.5 * bloecke * periode_)) * periode_;
            };
            // The phase gain counts blocks since the latest far-off block, the period gain all
            // blocks since the full start, so after a far-off block only the phase gain widens.
            const double wp = weite(seit_), wf = weite(n_);
            // The due time just predicted becomes this block's, which is what is returned.
            t0_ = t1_;
            t1_ += std::sqrt(2.0) * wp * e + e2_;
            e2_ += wf * wf * e;
            ++n_;
            ++seit_;
            const std::int64_t faellig = null_ + static_cast<std::int64_t>(std::llround(t0_ * 1e9));
            if (t0_ > 1000) { // counted from nearer, so that the seconds keep their nanoseconds
                // Origin and t1_ shift by the same amount, so the next prediction is unchanged in
                // absolute time.
                null_ = faellig;
                t1_ -= t0_;
                t0_ = 0;
            }
            return faellig;
        }
    }
    // Afresh: this block on time; the period as measured so far, or as set.
    if (n_ == 0 || e2_ <= 0.5 * periode_ || e2_ >= 2 * periode_) {
        e2_ = periode_;
        n_ = 0;
    }
    // The block's own moment becomes origin and due time, with the next expected one period later.
    null_ = ns;
    t0_ = 0;
    t1_ = e2_;
    n_ = std::max(n_, 1);
    seit_ = 1;
    return ns;
}

double Tblockuhr::fortschritt(std::int64_t jetzt, std::int64_t faellig, double rate, int block) noexcept
{
    if (faellig == 0) return 0;
    // Converts ns to samples: 10 ms at 11025/s is about 110. Bounded from minus half a block to
    // 2048.
    return std::clamp(double(jetzt - faellig) * 1e-9 * rate, -0.5 * block, 2048.0);
}

bool lesen(const std::string& datei, std::vector<Tereignis>& ereignisse)
{
    std::ifstream f(datei);
    if (!f) return false;
    ereignisse.clear();
    std::string zeile;
    while (std::getline(f, zeile)) {
        std::istringstream z(zeile);
        Tereignis e;
        // Lines lacking kind, ns or count are skipped; the value is optional and stays 0.
        if (!(z >> e.art >> e.ns >> e.n)) continue;
        z >> e.wert;
        if (e.art == 0 || e.art == 1) ereignisse.push_back(e);
    }
    // The stable sort keeps events with equal times in file order.
    std::stable_sort(ereignisse.begin(), ereignisse.end(),
                     [](const Tereignis& a, const Tereignis& b) { return a.ns < b.ns; });
    return true;
}

namespace {

// Samples counted against time: the slope of a least-squares line, samples per second.
double rateueber(const std::vector<Tereignis>& e, int art, std::int64_t von, std::int64_t bis)
{
    double n = 0, st = 0, ss = 0, stt = 0, sts = 0, summe = 0;
    for (const Tereignis& x : e) {
        if (x.art != art) continue;
        // The sum counts every event of the kind from the run's start, so each fitted point is the
        // total so far; only points inside the window enter the fit.
        summe += x.n;
        if (x.ns < von || x.ns >= bis) continue;
        const double t = double(x.ns - von) * 1e-9;
        n += 1;
        st += t;
        ss += summe;
        stt += t * t;
        sts += t * summe;
    }
    const double sxx = stt - st * st / n;
    // Fewer than three points, or no spread in time, give 0.
    return n > 2 && sxx > 0 ? (sts - st * ss / n) / sxx : 0.0;
}

} // namespace

double abstand(const std::vector<Tereignis>& e, double von, double bis)
{
    if (e.empty()) return 0;
    const std::int64_t a = e.front().ns + static_cast<std::int64_t>(von * 1e9);
    const std::int64_t b = e.front().ns + static_cast<std::int64_t>(bis * 1e9);
    const double c = rateueber(e, 0, a, b), p = rateueber(e, 1, a, b);
    // Capture over playback rate minus one, times a million: 11025.11 against 11025 gives about
    // +10 ppm.
    return p > 0 ? (c / p - 1) * 1e6 : 0.0;
}

Tnachspiel nachspielen(const std::vector<Tereignis>& e, double rate, int teil, Tuhrart art, int reserve)
{
    Tnachspiel r;
    if (e.empty()) return r;
    const std::int64_t null = e.front().ns;
    int anfrage = 0;
    for (const Tereignis& x : e)
        if (x.art == 1) {
            anfrage = static_cast<int>(x.n);
            break;
        }
    // The first request's length is what each Tgleichlauf call plays; with no request nothing is
    // replayed.
    if (anfrage <= 0) return r;
    Tsamplefifo fifo;
    Tgleichlauf g;
    g.einstellen(rate, anfrage, teil, reserve);
    Tblockuhr uhr;
    uhr.einstellen(rate, teil);
    Taufnahmeuhr auhr;
    auhr.einstellen(rate, teil);
    std::vector<std::int16_t> block, aus;
    std::int64_t zuletzt = 0, letzterblock = 0;
    double summe = 0;
    std::uint64_t gezaehltq = 0;
    std::uint64_t gezaehlt = 0;
    bool bereit = false;
    for (const Tereignis& x : e) {
        if (x.art == 0) {
            block.resize(x.n);
            for (std::uint32_t i = 0; i < x.n; ++i, ++gezaehlt)
                block[i] = static_cast<std::int16_t>(std::lround(8000 * std::sin(2 * M_PI * 500.0 / rate * double(gezaehlt % 11025))));
            fifo.schreiben(block.data(), block.size());
            // Only the chosen clock is fed; with roh the block's moment itself is the reference.
            zuletzt = art == Tuhrart::huelle ? auhr.block(x.ns) : art == Tuhrart::mittel ? uhr.block(x.ns) : x.ns;
            // The first block is never reported, since letzterblock is still 0.
            if (std::getenv("NACHSPIEL_LAUT") && x.ns - letzterblock > 120000000 && letzterblock)
                std::fprintf(stderr, "late block at %.3f: %.1f ms after the one before\n", double(x.ns - null) * 1e-9,
                             double(x.ns - letzterblock) * 1e-6);
            if (std::getenv("NACHSPIEL_UHR"))
                std::fprintf(stderr, "U %.4f %.3f %lld\n", double(x.ns - null) * 1e-9, double(x.ns - zuletzt) * 1e-6, static_cast<long long>(zuletzt));
            letzterblock = x.ns;
            continue;
        }
        aus.resize(x.n);
        Tanfrage a;
        a.t = double(x.ns - null) * 1e-9;
        // Counted only while playing and from 30 s on, before this request takes samples.
        if (bereit && a.t >= 30) {
            const double q = double(fifo.fuellung());
            summe += q;
            ++gezaehltq;
            r.schlangemin = gezaehltq == 1 ? q : std::min(r.schlangemin, q);
        }
        // Read before the call, so the flags show whether this request made a jump or switch.
        const std::uint64_t sp = g.spruenge(), we = g.wechsel();
        if (!bereit) {
            const std::size_t da = fifo.fuellung();
            bereit = da >= static_cast<std::size_t>(teil);
            if (bereit) {
                // Excess is dropped from the oldest end, so playback starts with exactly teil
                // samples.
                if (da > static_cast<std::size_t>(teil)) fifo.verwerfen(da - static_cast<std::size_t>(teil));
                g.neustart();
            }
        } else {
            // For roh, 0 in zuletzt means no block yet and adds nothing.
            const double seit = art != Tuhrart::roh ? Tblockuhr::fortschritt(x.ns, zuletzt, rate, teil)
                                       : (zuletzt == 0 ? 0.0 : std::clamp(double(x.ns - zuletzt) * 1e-9 * rate, 0.0, 2048.0));
            const double wartend = double(fifo.fuellung()) + seit;
            // A failed play means the queue ran dry: playback waits for teil samples again.
            if (!g.spielen(fifo, wartend, aus.data(), aus.size())) {
                bereit = false;
                auhr.leergelaufen();
                a.leer = true;
                if (std::getenv("NACHSPIEL_LAUT"))
                    std::fprintf(stderr, "dry at %.3f: fill %.1f fifo %zu since block %.1f ms ppm %.1f\n", a.t, wartend,
                                 fifo.fuellung(), double(x.ns - letzterblock) * 1e-6, g.ppm());
                ++r.leerlaeufe;
            }
        }
        a.ppm = g.ppm();
        a.fuellung = g.fuellung();
        a.sprung = g.spruenge() != sp;
        a.wechsel = g.wechsel() != we;
        // Every request is recorded, also before playback starts.
        r.anfragen.push_back(a);
    }
    r.spruenge = g.spruenge();
    r.wechsel = g.wechsel();
    r.schlangemittel = gezaehltq ? summe / double(gezaehltq) : 0.0;
    // One ns past the last event, so it falls inside the half-open range.
    const std::int64_t ende = e.back().ns + 1;
    r.aufnahmerate = rateueber(e, 0, null, ende);
    r.wiedergaberate = rateueber(e, 1, null, ende);
    r.abstandppm = r.wiedergaberate > 0 ? (r.aufnahmerate / r.wiedergaberate - 1) * 1e6 : 0.0;
    return r;
}

} // namespace gleichlaufspur
