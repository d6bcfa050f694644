#pragma once
// The one second-order section of every filter in the program: the denominator comes from
// a design, the numerator is fixed by the kind, four float64 memories carry the state.
#include "kern/relaxed.h"

struct Tnenner {
    double a0 = 1.0, a1 = 0.0, a2 = 0.0;
};

// A denominator written by the UI thread while the audio thread filters; the audio thread
// takes a copy per block. Release and acquire order these against the design's version count.
struct Tnennergeteilt {
    relaxed<double> a0{1.0}, a1{0.0}, a2{0.0};
    Tnenner load() const noexcept { return {a0.load_acquire(), a1.load_acquire(), a2.load_acquire()}; }
    void store(const Tnenner& n) noexcept
    {
        a0.store_release(n.a0);
        a1.store_release(n.a1);
        a2.store_release(n.a2);
    }
};

struct Tgedaechtnis {
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

// Numerators by kind: low-pass (1, 2, 1), high-pass (1, -2, 1), band resonator (1, 0, -1).
enum class Zaehler { tiefpass, hochpass, resonator };

// The denominator as the filters' step uses it: a0 taken as its reciprocal once per design,
// so no division sits in their recursion. The 16-bit results stay the same as dividing.
struct Tschritt {
    double a1 = 0.0, a2 = 0.0, kehrwert = 1.0;
};

inline Tschritt schritt(const Tnenner& a) noexcept
{
    return {a.a1, a.a2, 1.0 / a.a0};
}

template <Zaehler kind>
inline double sektion(const Tschritt& a, Tgedaechtnis& m, double x) noexcept
{
    double num;
    if constexpr (kind == Zaehler::tiefpass) num = x + 2.0 * m.x1 + m.x2;
    else if constexpr (kind == Zaehler::hochpass) num = x - 2.0 * m.x1 + m.x2;
    else num = x - m.x2;
    const double y = (num - a.a1 * m.y1 - a.a2 * m.y2) * a.kehrwert;
    m.y2 = m.y1;
    m.y1 = y;
    m.x2 = m.x1;
    m.x1 = x;
    return y;
}

// The step as written, dividing by a0. The lock-on's loop keeps it: running free on
// silence, that loop carries any difference in the last bit on into audible ones.
template <Zaehler kind>
inline double sektion(const Tnenner& a, Tgedaechtnis& m, double x) noexcept
{
    double num;
    if constexpr (kind == Zaehler::tiefpass) num = x + 2.0 * m.x1 + m.x2;
    else if constexpr (kind == Zaehler::hochpass) num = x - 2.0 * m.x1 + m.x2;
    else num = x - m.x2;
    const double y = (num - a.a1 * m.y1 - a.a2 * m.y2) / a.a0;
    m.y2 = m.y1;
    m.y1 = y;
    m.x2 = m.x1;
    m.x1 = x;
    return y;
}
