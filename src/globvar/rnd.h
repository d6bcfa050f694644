#pragma once
// Real to integer: nearest, halves to the even neighbour. Values beyond int32 saturate and
// NaN gives 0, so no conversion is ever undefined.
#include <cmath>
#include <cstdint>

inline std::int32_t rnd(double x) noexcept
{
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return 2147483647;
    if (x <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(std::nearbyint(x));
}
