// Magnitudes of bins 0..511 of both channels, smoothed over ticks into the two spectra.
#include <cmath>

#include "analyse/analyse.h"
#include "analyse/glattkern.h"

namespace {

// Reads bins 0..511 of both channels after fftupdate and folds each magnitude into the stored
// spectrum, so the spectra carry state from tick to tick.
template <Glaettung g>
void glaetten()
{
    double* spektrum[2] = {analyse.spektrumein, analyse.spektrumaus};
    for (int ch = 0; ch < 2; ++ch) {
        for (int k = 0; k < spektrumbins; ++k) {
            const double re = analyse.fftre[ch][k];
            const double im = analyse.fftim[ch][k];
            const double m = std::sqrt(re * re + im * im);
            spektrum[ch][k] = glattschritt<g>(m, spektrum[ch][k]);
        }
    }
}

} // namespace

// One plain function per mode lets a caller choose at run time while each loop is built for a
// single mode.
void glattkeine() { glaetten<Glaettung::keine>(); }
void glattmittel() { glaetten<Glaettung::mittel>(); }
void glatthoch() { glaetten<Glaettung::hoch>(); }
void glattspitzen() { glaetten<Glaettung::spitzen>(); }
