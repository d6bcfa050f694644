#pragma once
// One tick of the spectrum smoothing for one bin: m is the new magnitude, s the stored value.
#include <cstdint>

enum class Glaettung : std::int32_t { keine = 0, mittel = 1, hoch = 2, spitzen = 3 };

// A weighted value that is not above zero becomes 0.1, so a smoothed value is never zero
// and the display's logarithm always has something to work on.
constexpr double glattboden(double n) noexcept { return n > 0.0 ? n : 0.1; }

template <Glaettung g>
constexpr double glattschritt(double m, double s) noexcept
{
    if constexpr (g == Glaettung::keine) {
        return glattboden(m);
    } else if constexpr (g == Glaettung::mittel) {
        return glattboden(0.25 * m) + 0.74 * s; // settles at 0.25/0.26 of m
    } else if constexpr (g == Glaettung::hoch) {
        return glattboden(0.1 * m) + 0.9 * s;
    } else {
        const double n = glattboden(m);
        return n > s ? n : 0.8 * s; // peak hold; an equal value lets it fall
    }
}
