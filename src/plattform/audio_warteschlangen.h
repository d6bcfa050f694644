#pragma once
// Lock-free hand-overs between the program's threads and the audio threads: the queue of
// capture buffers waiting at the device, the samples waiting for playback, and how long a new
// block waits.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "lauf/audiogeraet.h"

// Capture buffers in the order they were queued. Any thread may add (the program while
// starting, the capture callback while running); only the capture thread takes, or the
// program once the capture thread has stopped. Holds more slots than there are buffers, so a
// buffer can only be added after its slot's previous occupant has been taken.
class Theaderqueue {
public:
    void add(Twaveheader* h) noexcept
    {
        const std::uint32_t t = tail_.fetch_add(1, std::memory_order_relaxed);
        slots_[t % slotcount].store(h, std::memory_order_release);
    }
    Twaveheader* front() const noexcept
    {
        return slots_[head_.load(std::memory_order_relaxed) % slotcount].load(std::memory_order_acquire);
    }
    void pop() noexcept
    {
        const std::uint32_t h = head_.load(std::memory_order_relaxed);
        slots_[h % slotcount].store(nullptr, std::memory_order_relaxed);
        head_.store(h + 1, std::memory_order_relaxed);
    }

private:
    static constexpr std::uint32_t slotcount = 32;
    std::array<std::atomic<Twaveheader*>, slotcount> slots_{};
    std::atomic<std::uint32_t> tail_{0};
    std::atomic<std::uint32_t> head_{0};
};

// Samples from one writer (the capture callback) to one reader (the playback callback).
class Tsamplefifo {
public:
    static constexpr std::size_t kapazitaet = 4096;

    std::size_t fuellung() const noexcept
    {
        return schreib_.load(std::memory_order_acquire) - lese_.load(std::memory_order_relaxed);
    }
    // All or nothing: a block that does not fit is dropped whole.
    bool schreiben(const std::int16_t* p, std::size_t n) noexcept
    {
        const std::size_t w = schreib_.load(std::memory_order_relaxed);
        if (n > kapazitaet - (w - lese_.load(std::memory_order_acquire))) return false;
        for (std::size_t i = 0; i < n; ++i) puffer_[(w + i) % kapazitaet] = p[i];
        schreib_.store(w + n, std::memory_order_release);
        return true;
    }
    std::size_t lesen(std::int16_t* p, std::size_t n) noexcept
    {
        const std::size_t r = lese_.load(std::memory_order_relaxed);
        const std::size_t da = std::min(n, schreib_.load(std::memory_order_acquire) - r);
        for (std::size_t i = 0; i < da; ++i) p[i] = puffer_[(r + i) % kapazitaet];
        lese_.store(r + da, std::memory_order_release);
        return da;
    }
    // The reader skips up to n of the oldest samples; how many it skipped.
    std::size_t verwerfen(std::size_t n) noexcept
    {
        const std::size_t r = lese_.load(std::memory_order_relaxed);
        const std::size_t da = std::min(n, schreib_.load(std::memory_order_acquire) - r);
        lese_.store(r + da, std::memory_order_release);
        return da;
    }
    // Only while neither side runs.
    void leeren() noexcept { lese_.store(schreib_.load(std::memory_order_relaxed), std::memory_order_relaxed); }

private:
    std::array<std::int16_t, kapazitaet> puffer_{};
    std::atomic<std::size_t> schreib_{0};
    std::atomic<std::size_t> lese_{0};
};

// A new block's wait for playback in samples, smoothed over about eight blocks: measured by
// the capture thread as each block comes, read by the playback thread. When playback (re)starts
// the next block's wait replaces the smoothed one, and until it has, the wait is unknown.
// Smoothing up from a stale value would read as "too little" for a dozen blocks, and stretching
// on that would build up delay.
class Twartemass {
public:
    void neustart() noexcept { start_.fetch_add(1, std::memory_order_relaxed); } // playback thread

    void messen(int jetzt) noexcept // capture thread
    {
        const unsigned s = start_.load(std::memory_order_relaxed);
        const int alt = wert_.load(std::memory_order_relaxed);
        const bool frisch = gemessen_.load(std::memory_order_relaxed) != s;
        wert_.store(frisch ? jetzt : alt + (jetzt - alt) / 8, std::memory_order_relaxed);
        gemessen_.store(s, std::memory_order_release);
    }

    // Measured since the last start; a start after the measure began makes it unknown again.
    bool bekannt() const noexcept
    {
        return gemessen_.load(std::memory_order_acquire) == start_.load(std::memory_order_relaxed);
    }
    int wert() const noexcept { return wert_.load(std::memory_order_relaxed); }

private:
    std::atomic<int> wert_{0};
    std::atomic<unsigned> start_{0};
    std::atomic<unsigned> gemessen_{~0u}; // the start the value belongs to
};
