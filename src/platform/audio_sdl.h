#pragma once
// Sound devices for the live program, over SDL2.
//
//   waveio.geraet = &soundkarte();            // the system's default capture and playback
//   waveio.geraet = &pufferquelle(samples);    // a recording, looped, instead of the capture
//   wavestart(); ... wavestop();
//
// Capture and playback run in the program's own format (mono, 16 bit, 11025 Hz); SDL converts
// where a device cannot do that itself. A device that is missing, cannot be opened or goes away
// is reported on stderr once; the program runs on silent, and the default devices are opened
// again as soon as they can be.
#include <cstdint>
#include <vector>

#include "waveiounit/audiogeraet.h"

Taudiogeraet& soundkarte();

// samples: mono at 11025 Hz, delivered block by block at the real-time pace and looped; the
// processed sound goes to the default playback device. Replaces what an earlier call gave.
Taudiogeraet& pufferquelle(std::vector<std::int16_t> samples);
