#pragma once
// A synthetic shortwave reception for a first run without a receiver: 20 seconds at 11025 Hz
// mono of a keyed 700 Hz telegraphy signal (from 0.5 s) and a voice-band signal (10..19.4 s)
// in receiver-shaped noise (300..2700 Hz), under a heterodyne whistle drifting slowly
// between about 1440 and 1560 Hz. Made at run time, the same on every call.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr double demosekunden = 20.0;

std::vector<std::int16_t> demosignal();

// Settings that show what the processing does to it: a band-stop with lock-on on the whistle,
// the noise reduction, low-pass and high-pass around the voice band, unity output gain.
// Pairs of working-setting name and value.
const std::vector<std::pair<std::string, std::string>>& demoeinstellungen();
