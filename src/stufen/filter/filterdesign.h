#pragma once
// Filter design from the working settings; UI thread (and the chain, for the band filters).
// Bilinear transforms of analogue second-order prototypes at 11025 Hz, pre-warped.
#include "stufen/filter/sektion.h"

void filterupdate();      // low-pass and high-pass by character, then the band filters
void bandfilterupdate();  // both band filters, settling the effective centres
// The chain's redesign after a lock-on: skipped, never waited for, while the UI thread is
// storing a design (which then takes the lock-on's centre itself).
bool bandfilterupdateversuch();
void hptpbutterworth();   // all five low-pass and high-pass sections, Butterworth
void hptptschebyscheff(); // the same, Chebyshev 3 dB ripple

// Pure kernels. grenzfrq, mitte: Hz; r: natural frequency / cut-off; zeta: damping.
Tnenner tiefpassnenner(double grenzfrq, double r, double zeta); // numerator (1, 2, 1)
// The same from the pre-warped cut-off tan(pi grenzfrq / fs), for a caller that has it already.
inline Tnenner tiefpassnennertan(double tangens, double r, double zeta) noexcept
{
    const double k = 1.0 / (r * tangens);
    return {k * k + 2.0 * zeta * k + 1.0, 2.0 - 2.0 * k * k, k * k - 2.0 * zeta * k + 1.0};
}
Tnenner hochpassnenner(double grenzfrq, double r, double zeta); // numerator (1, -2, 1)
// Stagger-tuned resonator pair of a band filter; each has the numerator (1, 0, -1).
struct Tresonatorpaar {
    Tnenner oben, unten;
};
Tresonatorpaar resonatorpaar(double mitte, double breite);
