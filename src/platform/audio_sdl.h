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
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "waveiounit/audiogeraet.h"

Taudiogeraet& soundkarte();

// samples: mono at 11025 Hz, delivered block by block at the real-time pace and looped; the
// processed sound goes to the default playback device. Replaces what an earlier call gave.
Taudiogeraet& pufferquelle(std::vector<std::int16_t> samples);

// A recording read piece by piece, for one too long to hold: `lesen` gives up to n next samples
// (mono, 11025 Hz), 0 at the end; `vonvorn` starts it over and says whether that worked.
class Tsamplequelle {
public:
    virtual ~Tsamplequelle() = default;
    virtual std::size_t lesen(std::int16_t* ziel, std::size_t n) = 0;
    virtual bool vonvorn() = 0;
};

// The same as pufferquelle, looped, with the samples read ahead on a thread of their own into
// a ring of a few seconds, so memory does not grow with the recording and the sound thread
// never waits for the disk (when the disk falls behind, it hears silence).
Taudiogeraet& stromquelle(std::unique_ptr<Tsamplequelle> quelle);
