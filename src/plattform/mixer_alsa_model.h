#pragma once
// Which ALSA simple-mixer elements stand for which mixer lines and controls. Pure: built
// from a description of the card's elements, so that any card layout can be tried.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lauf/mixerdevice.h"

struct Alsaelement {
    std::string name;
    unsigned index = 0;
    bool pvolume = false, pswitch = false; // playback side
    bool cvolume = false, cswitch = false; // capture side
    bool cexclusive = false;               // capture switch in an exclusive group
    bool enumcapture = false;              // enumerated input-source element
    std::vector<std::string> enumitems;
};

struct Alsasource {
    std::string name;
    int capture = -1;  // element of the recording source (-1 for an enumerated item)
    int playback = -1; // element whose playback side is the playback source
    int enumitem = -1; // item of the input-source element standing for this source
};

class Alsamodel {
public:
    explicit Alsamodel(std::vector<Alsaelement> elements);

    std::optional<Tmixerline> line(std::int32_t componenttype) const;
    std::optional<Tmixerline> source(std::int32_t destination, std::int32_t index) const;
    std::optional<Tmixercontrol> control(std::int32_t lineid, std::int32_t controltype) const;

    // The element and side behind a line's volume and mute.
    struct Target {
        int element = -1;
        bool capture = false;
    };
    std::optional<Target> target(std::int32_t lineid) const;

    static constexpr std::int32_t recordingline = 0x200;
    const std::vector<Alsaelement>& elements() const { return elements_; }
    const std::vector<Alsasource>& sources() const { return sources_; }
    bool exclusive() const { return exclusive_; }     // mux = exclusive capture switches
    int inputselect() const { return inputselect_; } // else mux = this enumerated element

private:
    std::vector<Alsaelement> elements_;
    std::vector<Alsasource> sources_;
    int master_ = -1, capture_ = -1, pcm_ = -1, inputselect_ = -1;
    bool exclusive_ = false, nonexclusive_ = false, hasrecording_ = false;
};
