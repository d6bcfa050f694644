#pragma once
// The traces of screens 0 and 1, drawn on every display tick into the window only.

void zeitspuren();     // minimum and maximum of 7 samples per column, from the block copies
void spektrumspuren(); // smallest and largest of 4 bins per column, in dB
void spurpunkte();     // the two 255-point polylines
void spurenzeigen();   // draws the polylines and shows both graphs
