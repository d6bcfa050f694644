#pragma once
// The 5 ms one-pole smoothing of the noise and squelch controls: S := beta*P + alpha*S.
// Its gain at 0 Hz is beta / (1 - alpha), about 1.009, which is why an open squelch and a
// settled control sit slightly above 1.
#include <cmath>

#include "kern/blocks.h"

inline const double glattalpha = std::exp(-200.0 / samplerate);
inline constexpr double glattbeta = 200.0 / samplerate;

inline void glaetten(double& s, double p) noexcept
{
    s = glattbeta * p + glattalpha * s;
}
