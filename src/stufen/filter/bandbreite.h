#pragma once
// The -3 dB width of a band filter as the chain runs it, for the dialog's readout: the
// relative width alone says little (0.01 at 1000 Hz is a notch a few hertz wide).

struct Tbandkanten {
    double unten = 0.0, oben = 0.0; // Hz; NaN for an edge outside 0..fs/2
};

// The two frequencies around `mitte` (Hz) where the response of the resonator pair for the
// relative width `breite` crosses -3 dB: as band-pass the pair times two, as band-stop the
// input minus that.
Tbandkanten bandkanten3db(double mitte, double breite, bool sperre);

// Width in Hz between those edges; 0 when an edge lies outside 0..fs/2.
double bandbreite3db(double mitte, double breite, bool sperre);
