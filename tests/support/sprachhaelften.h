#pragma once
// The speech material split in two halves for a stage whose settings are tuned on speech: tune
// on one half, judge on the other, which the tuning never sees. The halves share no voice, no
// text and no noise seed; each holds English, German and French.
//
//   for (const Tmaterial& m : haelftensatz(Haelfte::zurueckgehalten)) ...
//
// The voices come from tests/support/sprache/ and tests/support/stimmen/ (made by
// stimmenmaterial.sh), on the 16-bit sample scale like the rest of sprachmaterial.h.
#include <string>
#include <vector>

#include "sprachmaterial.h"

enum class Haelfte { abgestimmt, zurueckgehalten };

std::vector<std::string> haelftedateien(Haelfte h); // the clean files of one half
std::vector<double> stimme(const std::string& name); // one clean file of either folder

// Every file of the half with white and pink noise at 3 and 9 dB SNR, each with its own seed.
std::vector<Tmaterial> haelftensatz(Haelfte h);
