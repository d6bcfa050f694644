#pragma once
// The dynamics chain: tone and noise reduction, levels, display copies, squelch, click.
void pegelkette();

// The same, with the band filters' lock-ons run beside the trackers, sample by sample: the
// cycle's way after filterstufen(). Gives what filterkette() then pegelkette() give.
void pegelketteeinrastend();
