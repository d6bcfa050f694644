#pragma once
// A record of the sound devices' timing, for finding out offline what a live run's clock loop
// saw: when each block reached the playback queue and when each playback request came.
// Switched on by OHRWALD_TAKTSPUR=file before the devices open (a "%p" in it becomes the process
// id); written when the program ends.
// The audio threads only store into memory taken at start, and stop storing when it is full.
// A line per entry: kind (0 a block, its value how many ms after its due time on the capture's
// clock it came; 1 a request, its value the samples queued then; 2 the queue ran dry (count 1:
// the sound server's buffer, playing straight into PulseAudio); 3 the loop after a request:
// first its jumps so far and the fill it was given, then its switches and its ratio in ppm),
// ns, samples or count, value.
#include <cstdint>

namespace audiospur {

enum Tart : std::uint8_t { block = 0, anfrage = 1, leer = 2, takt = 3 };

void an(const char* datei); // outside the audio threads; nullptr: off
bool laeuft() noexcept;
// Audio threads: ns on the steady clock, samples.
void merken(Tart art, std::int64_t ns, std::uint32_t n, double wert = 0) noexcept;

} // namespace audiospur
