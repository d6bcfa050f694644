#pragma once
// The sound device operations the capture and playback path relies on: one capture and one
// playback stream of the same format, buffers described by headers, and every captured buffer
// handed back to a callback in the order it was queued. The SDL layer in src/plattform
// implements it for the sound card; tests bring their own fakes.
#include <cstdint>
#include <limits>

// Stream format, field for field the PCM wave format record.
struct Twaveformat {
    std::uint16_t formattag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplespersec = 0;
    std::uint32_t avgbytespersec = 0;
    std::uint16_t blockalign = 0;
    std::uint16_t bitspersample = 0;
    std::uint16_t cbsize = 0;
};

// One buffer at the device. The device sets flags and bytesrecorded; the rest is the caller's.
struct Twaveheader {
    std::int16_t* data = nullptr;
    std::uint32_t bufferlength = 0; // bytes
    std::uint32_t bytesrecorded = 0;
    std::uintptr_t user = 0;
    std::uint32_t flags = 0;
    std::uint32_t loops = 0;
    std::uintptr_t reserved = 0;
};

constexpr std::uint16_t wave_format_pcm = 1;
constexpr std::uint32_t mm_wim_open = 0x3BE;
constexpr std::uint32_t mm_wim_close = 0x3BF;
constexpr std::uint32_t mm_wim_data = 0x3C0;
constexpr std::uint32_t whdr_done = 0x01;
constexpr std::uint32_t whdr_prepared = 0x02;
constexpr std::uint32_t whdr_inqueue = 0x10;

class Taudiogeraet;

// Called on the device's own thread with a returned capture buffer (mm_wim_data) and, on the
// opening and closing thread, with mm_wim_open / mm_wim_close. Calls never overlap.
using Twaveincallback = void (*)(Taudiogeraet* geraet, std::uint32_t message, void* instanz,
                                 Twaveheader* header, std::uintptr_t param2);

class Taudiogeraet {
public:
    virtual ~Taudiogeraet() = default;

    virtual bool outopen(const Twaveformat& format) = 0;
    virtual bool outprepareheader(Twaveheader& h) = 0;
    // Queues a block; blocks are played in the order written. Callable from the capture callback.
    virtual bool outwrite(Twaveheader& h) = 0;
    virtual void outreset() = 0;
    virtual void outclose() = 0;

    virtual bool inopen(const Twaveformat& format, Twaveincallback callback, void* instanz) = 0;
    virtual bool inprepareheader(Twaveheader& h) = 0;
    // Queues a capture buffer. Callable from the capture callback.
    virtual bool inaddbuffer(Twaveheader& h) = 0;
    virtual bool instart() = 0;
    // Stops capture and hands every queued buffer back through the callback. Returns only when
    // no callback is running and none will run before the next instart.
    virtual void inreset() = 0;
    virtual void inclose() = 0;

    // Input-to-output delay in ms while running; negative when not known.
    virtual double latenzms() const { return -1.0; }
    // How far playback runs from one-for-one to follow the capture's clock, ppm; NaN: unknown.
    virtual double taktppm() const { return std::numeric_limits<double>::quiet_NaN(); }
};
