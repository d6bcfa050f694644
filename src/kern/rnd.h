#pragma once
// Real to integer: nearest, halves to the even neighbour. Values beyond int32 saturate and
// NaN gives 0, so no conversion is ever undefined.
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline std::int32_t rnd(double x) noexcept
{
#if defined(__SSE2__)
    // cvtsd2si rounds by the current mode, to nearest even as nearbyint does, without a call.
    // It gives the lowest int32 for NaN and whatever lies beyond the range: one test then
    // sorts those out, rather than three before every conversion.
    const std::int32_t r = _mm_cvtsd_si32(_mm_set_sd(x));
    if (r != -2147483647 - 1) [[likely]] return r;
    if (!(x == x)) return 0;
    return x > 0.0 ? 2147483647 : -2147483647 - 1;
#else
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return 2147483647;
    if (x <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(std::nearbyint(x));
#endif
}
