#pragma once
// The small mixer interface the mixer logic runs on. A device offers destination lines
// (recording master, playback master) with numbered source lines, and source lines that
// can also be found by their own component type (the wave output). Lines carry controls
// of a type: single values (volume, mute) or item lists (input multiplexer or mixer).
// Values are 32-bit; volumes use 0..65530 whatever the hardware range is.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Line component types.
namespace mixerline {
inline constexpr std::int32_t speakers = 4;       // playback master (destination)
inline constexpr std::int32_t wavein = 7;         // recording master (destination)
inline constexpr std::int32_t waveout = 0x1008;   // wave output (a source of the playback master)
} // namespace mixerline

// Control types.
namespace mixerctl {
inline constexpr std::int32_t volume = 0x50030001;
inline constexpr std::int32_t mute = 0x20010002;
inline constexpr std::int32_t mux = 0x70010001;   // list, exactly one item set
inline constexpr std::int32_t mixer = 0x71010001; // list, any items set
} // namespace mixerctl

inline constexpr std::int32_t mixerfullvolume = 65530;

struct Tmixerline {
    std::int32_t id = 0;
    std::int32_t destination = 0; // index of the destination the line belongs to
    std::int32_t connections = 0; // number of sources (destinations only)
    std::string name;
};

struct Tmixercontrol {
    std::int32_t line = 0;  // id of the line
    std::int32_t type = 0;
    std::int32_t items = 0; // list entries of a list control, 0 for single values
};

class Tmixerdevice {
public:
    virtual ~Tmixerdevice() = default;
    // The line of a component type: a destination, or a source line naming its destination.
    virtual std::optional<Tmixerline> line(std::int32_t componenttype) = 0;
    // Source `index` of destination `destination`.
    virtual std::optional<Tmixerline> source(std::int32_t destination, std::int32_t index) = 0;
    virtual std::optional<Tmixercontrol> control(std::int32_t lineid, std::int32_t controltype) = 0;
    virtual std::int32_t readvalue(const Tmixercontrol& c) = 0;
    virtual void writevalue(const Tmixercontrol& c, std::int32_t value) = 0;
    // Item lists: entry n stands for item n; only the first items.size() entries are used.
    virtual void readitems(const Tmixercontrol& c, std::span<std::int32_t> items) = 0;
    virtual void writeitems(const Tmixercontrol& c, std::span<const std::int32_t> items) = 0;
};
