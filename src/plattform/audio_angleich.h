#pragma once
// Capture and playback often run on different clocks (the receiver's sound card in, the
// computer's out; even two sinks of one sound server), apart by up to a few hundred parts per
// million. The samples waiting for playback then creep down to an underrun, or up until
// blocks are dropped and the delay grows. Tangleich holds them near where playback started:
// a playback request now and then takes one sample more or one less than it plays, stretched
// or squeezed over the whole request. What a stalled sound server let pile up is left out at
// once. Inside its band nothing is touched, so a steady path plays exactly what the cycle
// produced.
#include <atomic>
#include <cstddef>
#include <cstdint>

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

class Tangleich {
public:
    // Largest request that is adjusted; larger ones are played as they come.
    static constexpr int groesste = 512;

    // Playback requests of `anfrage` samples. The measure is how long a block arriving now
    // waits to be played: the queue plus the time to the next request. Should a request come
    // before the block, it needs a whole request from the queue, so the wait must not fall
    // below one request; the reserve of one request at the start leaves it one to two. A
    // playback clock ahead of the capture's wears it down, one behind builds it up. The band
    // holds one and three quarters to two requests: its floor is the reserve against a late
    // block, and every sample above it is delay.
    void einstellen(int anfrage) noexcept
    {
        anfrage_ = anfrage;
        unten_ = anfrage + 3 * anfrage / 4;
        oben_ = 2 * anfrage;
        pause_ = 0;
    }

    // How many samples a request of n should take, given the (smoothed) wait of the blocks
    // as they came: n - 1, n or n + 1. Once per block near the band; once per request while
    // more than half a request outside (above it, ueberschuss leaves the pile out first).
    int nehmen(int n, int wartend) noexcept
    {
        if (n > groesste || n < 2) return n;
        if (pause_ > 0) {
            pause_ -= n;
            return n;
        }
        if (wartend >= unten_ && wartend <= oben_) return n;
        const bool weit = wartend < unten_ - anfrage_ / 2 || wartend > oben_ + anfrage_ / 2;
        pause_ = weit ? 0 : 1024 - n;
        return wartend < unten_ ? n - 1 : n + 1;
    }

    // Samples to leave out at once when the wait lies more than half a request above the band,
    // as when the sound server stalled the playback and blocks piled up: back to the band's
    // middle in one go rather than a sample a request for seconds. 0 otherwise.
    int ueberschuss(int n, int wartend) const noexcept
    {
        if (n > groesste || n < 2 || wartend <= oben_ + anfrage_ / 2) return 0;
        return wartend - (unten_ + oben_) / 2;
    }

private:
    int anfrage_ = 0, unten_ = 0, oben_ = 1 << 30;
    int pause_ = 0; // samples to play before the next adjustment
};

// The point w (0..1) of the way from x to y, rounded half away from zero.
inline std::int16_t zwischen(std::int16_t x, std::int16_t y, double w) noexcept
{
    const double v = x + w * (y - x);
    return static_cast<std::int16_t>(v < 0 ? v - 0.5 : v + 0.5);
}

// One request from `a`, what would play now, into `b`, what plays after the left-out stretch;
// the first sample is a's and the last b's, so both neighbours join without a step.
inline void ueberblenden(const std::int16_t* a, const std::int16_t* b, std::int16_t* aus, int n) noexcept
{
    for (int j = 0; j < n; ++j) aus[j] = zwischen(a[j], b[j], n > 1 ? double(j) / double(n - 1) : 1.0);
}

// m samples onto n (m = n - 1 or n + 1) by linear interpolation; the first and the last
// sample stay as they are, so the request joins its neighbours without a step.
inline void strecken(const std::int16_t* ein, int m, std::int16_t* aus, int n) noexcept
{
    if (n < 2 || m < 2) {
        for (int j = 0; j < n; ++j) aus[j] = ein[j < m ? j : m - 1];
        return;
    }
    const double schritt = double(m - 1) / double(n - 1);
    for (int j = 0; j < n; ++j) {
        const double p = j * schritt;
        int i = static_cast<int>(p);
        if (i >= m - 1) i = m - 2;
        aus[j] = zwischen(ein[i], ein[i + 1], p - i);
    }
}

// Leaves out what piled up beyond the band, cross-fading one request of n over the gap, and
// starts the measure afresh, since its smoothed value still holds the pile. False when nothing
// is left out. Playback thread; `fifo` is the queue the blocks wait in.
template <class Fifo>
bool auslassen(Fifo& fifo, const Tangleich& angleich, Twartemass& wartend, std::int16_t* aus, std::size_t n) noexcept
{
    const int weg = angleich.ueberschuss(static_cast<int>(n), wartend.wert());
    if (weg == 0 || fifo.fuellung() < static_cast<std::size_t>(weg) + n) return false;
    // a: the n samples that would play now; b: the n after the left-out stretch.
    std::int16_t roh[2 * Tangleich::groesste];
    const auto w = static_cast<std::size_t>(weg);
    const std::int16_t* b = roh + w;
    if (w < n) {
        fifo.lesen(roh, n + w);
    } else {
        fifo.lesen(roh, n);
        fifo.verwerfen(w - n);
        fifo.lesen(roh + n, n);
        b = roh + n;
    }
    ueberblenden(roh, b, aus, static_cast<int>(n));
    wartend.neustart();
    return true;
}
