#pragma once
// Section parameters of the low-pass and high-pass cascades. Row = order step p - 1,
// column = section k - 1; cells beyond the step hold the filler 0.8 and are never run.
// These rounded values are the ones the program uses, not recomputed ones.

// Damping of each Butterworth section.
inline constexpr double butterdaempfung[5][5] = {
    {0.7071, 0.8, 0.8, 0.8, 0.8},
    {0.9239, 0.3827, 0.8, 0.8, 0.8},
    {0.966, 0.7071, 0.2588, 0.8, 0.8},
    {0.9808, 0.8315, 0.5555, 0.1951, 0.8},
    {0.9877, 0.891, 0.7071, 0.454, 0.1565},
};

// Natural frequency of each Chebyshev (3 dB ripple) section as a ratio of the cut-off.
inline constexpr double tschebyfrequenz[5][5] = {
    {0.7197, 0.8, 0.8, 0.8, 0.8},
    {0.4251, 0.9125, 0.8, 0.8, 0.8},
    {0.2926, 0.7094, 0.9595, 0.8, 0.8},
    {0.222, 0.5607, 0.8303, 0.9769, 0.8},
    {0.1785, 0.4595, 0.708, 0.8895, 0.9851},
};

// Damping of each Chebyshev section.
inline constexpr double tschebydaempfung[5][5] = {
    {0.3833, 0.8, 0.8, 0.8, 0.8},
    {0.4645, 0.0896, 0.8, 0.8, 0.8},
    {0.4788, 0.1446, 0.0391, 0.8, 0.8},
    {0.4837, 0.1624, 0.0733, 0.0219, 0.8},
    {0.486, 0.1703, 0.0878, 0.0448, 0.0139},
};
