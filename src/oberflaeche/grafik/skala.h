#pragma once
// The static parts of the three screens: labels into the skin, frame and grid into `raster`.
// Each ends with rasterkopie, which puts the empty graphs on the skin and in the window.

void skalazeit();     // screen 0, time view
void skalaspektrum(); // screen 1, spectrum
void skalapegel();    // screen 2, level view
void rasterkopie();

// The level view's S/N numbers end where the first column's ticks begin, and keep at least a
// pixel of screen between them and the frame at x 0.
constexpr int snrtick = 18, snrlabelrand = 2;
