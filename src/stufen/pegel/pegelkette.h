#pragma once
// The dynamics chain: tone and noise reduction, levels, display copies, squelch. The click
// sound is the output conversion's (storeblock).
void pegelkette();

// The same, with the band filters' lock-ons run beside the trackers, sample by sample: the
// cycle's way after filterstufen(). Gives what filterkette() then pegelkette() give.
void pegelketteeinrastend();
