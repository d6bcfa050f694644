#pragma once
// Spectra of the display copies, the passband measurement and the signal-to-noise figures.
// UI thread only (the display timer).
#include <cstdint>

#include "kern/blocks.h"

constexpr int spektrumbins = 512;
constexpr double binbreite = 11025.0 / 1024.0; // Hz per bin

struct Tanalyse {
    std::int32_t bitrevtab[blocklen] = {};
    // Channel 0 is the input (rawkopie), channel 1 the output (workkopie); natural bin order.
    double fftre[2][blocklen] = {};
    double fftim[2][blocklen] = {};
    double spektrumein[spektrumbins] = {};
    double spektrumaus[spektrumbins] = {};
    double snrein = 0.0, snraus = 0.0;               // amplitude ratios, smoothed over ticks
    double spitzenfrqein = 0.0, spitzenfrqaus = 0.0; // Hz
};

extern Tanalyse analyse;

void fftinit();
void bitrevinit();
void fftupdate();
void glattkeine();
void glattmittel();
void glatthoch();
void glattspitzen();
void zfmessen();
void zfglaetten();
void zfgrenzen();
void snrupdate();
