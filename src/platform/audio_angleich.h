#pragma once
// Capture and playback often run on different clocks (the receiver's sound card in, the
// computer's out; even two sinks of one sound server), apart by up to a few hundred parts per
// million. The samples waiting for playback then creep down to an underrun, or up until
// blocks are dropped and the delay grows. Tangleich holds them near where playback started:
// a playback request now and then takes one sample more or one less than it plays, stretched
// or squeezed over the whole request. Inside its band nothing is touched, so a steady path
// plays exactly what the cycle produced.
#include <cstddef>
#include <cstdint>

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
    // more than half a request outside, as after the start.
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

private:
    int anfrage_ = 0, unten_ = 0, oben_ = 1 << 30;
    int pause_ = 0; // samples to play before the next adjustment
};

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
        const double a = p - i;
        const double v = ein[i] + a * (ein[i + 1] - ein[i]);
        aus[j] = static_cast<std::int16_t>(v < 0 ? v - 0.5 : v + 0.5);
    }
}
