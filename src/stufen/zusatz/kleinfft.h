#pragma once
// A small in-place transform for the stages' own spectra (FFTW underneath): planned once at start,
// no allocation per call.
constexpr int kleinfftlaenge = 512;

// Forward DFT of re + j im (kleinfftlaenge points each), natural order in and out.
void kleinfft(double* re, double* im);
