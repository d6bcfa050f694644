#pragma once
// The filters' global data: coefficients designed on the UI thread (and by the chain while a
// lock-on runs), and the chain's memories, which only the audio thread touches.
#include <cstdint>

#include "filter/sektion.h"
#include "globvar/blocks.h"

constexpr int maxsektionen = 5; // order step 5 = order 10

// Written by the design at any time, read by the chain once per block.
struct Tfilterkoeff {
    Tnennergeteilt tpkoeff[maxsektionen];
    Tnennergeteilt hpkoeff[maxsektionen];
    Tnennergeteilt bf1koeff[2]; // upper-tuned, then lower-tuned resonator
    Tnennergeteilt bf2koeff[2];
};

// One lock-on. The base holds the loop filter's memories x1, x2, y1, y2.
struct Teinrasten : Tgedaechtnis {
    std::int32_t zaehler = 0; // samples since the oscillator phase last wrapped
    double phase0 = 0.0;      // rad, oscillator phase offset
    double faktor = 0.0;      // oscillator frequency factor, 1 + 0.2 x loop-filter output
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
};

extern Tfilterkoeff filterkoeff;
extern Tfilterzustand filterzustand;
