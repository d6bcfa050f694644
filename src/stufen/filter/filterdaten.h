#pragma once
// The filters' global data: coefficients designed on the UI thread (and by the chain while a
// lock-on runs), and the chain's memories, which only the audio thread touches.
#include <atomic>
#include <cstdint>
#include <thread>

#include "stufen/filter/sektion.h"
#include "kern/blocks.h"

constexpr int maxsektionen = 5; // order step 5 = order 10

// Version count of one set of denominators, so the chain takes a design whole or not at all:
// the writer makes the count odd while it stores, and a reader's copy counts only when the
// count was even and is unchanged after it. A mix of two designs can be violently unstable.
// The denominators themselves are stored with release and loaded with acquire, which orders
// them against the count without fences.
class Tversion {
public:
    Tversion() = default;
    Tversion(const Tversion& o) noexcept : n_(o.n_.load(std::memory_order_relaxed)) {}
    Tversion& operator=(const Tversion& o) noexcept
    {
        n_.store(o.n_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }
    // One writer at a time (Tschreibsperre).
    void schreibbeginn() noexcept { n_.store(n_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    void schreibende() noexcept { n_.store(n_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    std::uint32_t lesebeginn() const noexcept { return n_.load(std::memory_order_acquire); }
    bool lesegueltig(std::uint32_t beginn) const noexcept
    {
        return (beginn & 1u) == 0 && n_.load(std::memory_order_relaxed) == beginn;
    }

private:
    std::atomic<std::uint32_t> n_{0};
};

// Keeps the two writers of the band filters (the dialog's design and the chain's lock-on)
// from storing at once. The audio thread only ever tries it and never waits.
class Tschreibsperre {
public:
    Tschreibsperre() = default;
    Tschreibsperre(const Tschreibsperre&) noexcept {}
    Tschreibsperre& operator=(const Tschreibsperre&) noexcept { return *this; }
    bool try_lock() noexcept { return !besetzt_.exchange(true, std::memory_order_acquire); }
    void lock() noexcept
    {
        while (!try_lock()) std::this_thread::yield();
    }
    void unlock() noexcept { besetzt_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> besetzt_{false};
};

// Written by the design at any time, read by the chain once per block.
struct Tfilterkoeff {
    Tnennergeteilt tpkoeff[maxsektionen];
    Tnennergeteilt hpkoeff[maxsektionen];
    Tnennergeteilt bf1koeff[2]; // upper-tuned, then lower-tuned resonator
    Tnennergeteilt bf2koeff[2];
    Tversion tpversion, hpversion, bf1version, bf2version;
    Tschreibsperre schreibsperre;
    // What the stored designs were made from: a redesign stores only the filters whose inputs
    // changed, so a slider move redesigns only its own filter. Under schreibsperre only.
    struct Thptpstand {
        const void* tabelle = nullptr; // the character's tables
        double grenzfrq = 0.0;
        int zeile = -1;                // order step's row; -1: nothing designed yet
    };
    struct Tbandstand {
        double mitte = -1.0, breite = -1.0; // -1: nothing designed yet
    };
    Thptpstand tpstand, hpstand;
    Tbandstand bf1stand, bf2stand;
};

// One lock-on. The base holds the loop filter's memories x1, x2, y1, y2.
struct Teinrasten : Tgedaechtnis {
    std::int32_t zaehler = 0; // samples since the oscillator phase last wrapped
    double phase0 = 0.0;      // rad, oscillator phase offset
    double faktor = 0.0;      // oscillator frequency factor, 1 + 0.2 x loop-filter output
};

// The lock-on's mean factor over the last block's worth of samples, for cycles on parts of
// a block: the sums of the latest parts and their lengths, newest at `pos`.
struct Trastfenster {
    static constexpr int teile = 16;
    double summe[teile] = {};
    int anzahl[teile] = {};
    int pos = 0;
};

// Audio thread only. Zero at start and never cleared: a stage that is off keeps its memories.
struct Tfilterzustand {
    Tgedaechtnis tpzustand[maxsektionen];
    Tgedaechtnis hpzustand[maxsektionen];
    Tgedaechtnis bf1zustand[2]; // upper, lower resonator
    Tgedaechtnis bf2zustand[2];
    std::int32_t bf1block[blocklen] = {}; // band-pass output of the last block band filter 1 ran
    std::int32_t bf2block[blocklen] = {};
    Teinrasten einrast1, einrast2;
    Trastfenster rastfenster1, rastfenster2;
    // The last design taken whole; used while a new one is being stored.
    Tnenner tpnenner[maxsektionen], hpnenner[maxsektionen], bf1nenner[2], bf2nenner[2];
};

extern Tfilterkoeff filterkoeff;
extern Tfilterzustand filterzustand;
