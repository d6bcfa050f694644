#pragma once
// Sound capture and playback around the processing cycle: ten capture buffers queued at the
// device; each one that comes back runs one cycle, goes back to the device, and its processed
// block is queued for playback.
#include <cstdint>

#include "kern/blocks.h"
#include "kern/relaxed.h"
#include "lauf/audiogeraet.h"

// The object the capture callback calls for each block; its one operation runs the cycle.
class twaverecorder {
public:
    virtual ~twaverecorder() = default;
    // Runs the cycle for slot ring.ringindex; the three arguments are not used.
    virtual void processblock(std::uint16_t message, Twaveheader* header, std::int32_t size);
};

struct Twaveio {
    Taudiogeraet* geraet = nullptr; // the devices wavestart opens; none: the program runs silent
    Twaveformat informat{};
    Twaveformat outformat{};
    Twaveheader inheaders[ringslots]{};
    Twaveheader outheaders[ringslots]{};
    twaverecorder* recorder = nullptr;
    relaxed<bool> waveaktiv; // the callback does nothing while false
};

extern Twaveio waveio;

void wavestart(); // opens and starts both streams
void wavestop();  // stops and closes both; returns when no cycle runs and none will
void waveincallback(Taudiogeraet* geraet, std::uint32_t message, void* instanz, Twaveheader* header,
                    std::uintptr_t param2);
bool requeueblock(std::int32_t n); // capture header n back to the device
