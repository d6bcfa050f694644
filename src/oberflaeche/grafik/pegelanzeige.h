#pragma once
// Screen 2 on every display tick: bars for signal-to-noise ratio and level, a mark for the
// strongest frequency. Raises pegelein/pegelaus to 0.0001 and snrein/snraus to 0.001.

void pegelzeigen();
