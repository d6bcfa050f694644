#pragma once
// Linear prediction kernels: a predictor from a stretch of signal, and a gap filled from both
// sides with it. Pure functions on caller-owned arrays, no allocation.
#include <cstddef>

constexpr int praedordnungmax = 32;
constexpr int luemax = 128; // longest gap luefuellen fills
constexpr int praedfenstermax = 512; // longest stretch praediktor looks at (the latest part)

// Predictor a[1..p] (a[0] = 1) of x[0..n) by the autocorrelation method, so that
// x[i] ~ -sum a[k] x[i-k]; the filter 1/A(z) is always stable. Returns false for a stretch
// without energy (a stays all-pass: a[k] = 0).
bool praediktor(const double* x, int n, int p, double* a);

// Fills x[von..bis] (inclusive) from its surroundings: forward from the p samples before
// `von`, backward from the p samples after `bis` when `rechts` holds, the two joined under a
// raised-cosine cross-fade. At most luemax samples from von on are filled. x must hold p valid samples before von (and after bis if rechts).
void luefuellen(double* x, int von, int bis, const double* a, int p, bool rechts);
