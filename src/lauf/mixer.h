#pragma once
// The sound card's mixer: recording input choice, four volumes, muting of every playback
// source but the wave output at start, and putting the found state back at exit.
// UI thread only; the audio thread never touches the mixer.
//
// Use from the settings dialog:
//   start:   mixerattach(alsamixeropen()) (plattform/mixer_alsa.h, library ohrwald_mixer);
//            mixerinit(); mixersave(); mixermute();
//            disable a slider when mixernovolume(kind) is true (1 "Summeein", 2 "Summeaus",
//            3 "Waveaus"); list mixer.mixerinputnames[0..mixer.mixerinputmax].
//   running: mixerselect(n), mixerinputvolume(n, v), mixervolume(kind, v) with
//            v = mixervolumeforposition(slider position).
//   exit:    mixerrestore().
// Without a device, or for lines and controls the card lacks, nothing happens.
#include <cstdint>
#include <memory>

#include "kern/str16.h"
#include "lauf/mixerdevice.h"

inline constexpr int mixermaxsources = 10;

// Operation codes of mixercontrol: low four bits = target (1 line value, 4 value of source
// `index`, 2/6 item list), high bits = read (0x40) or write (0x10); 4 and 64 only test.
namespace mixerop {
inline constexpr std::int32_t hassourcecontrol = 0x04;
inline constexpr std::int32_t haslinecontrol = 0x40;
inline constexpr std::int32_t readline = 0x41;
inline constexpr std::int32_t readsource = 0x44;
inline constexpr std::int32_t writeline = 0x11;
inline constexpr std::int32_t writesource = 0x14;
inline constexpr std::int32_t selectitem = 0x12;
inline constexpr std::int32_t readlist = 0x42;
inline constexpr std::int32_t writelist = 0x16;
} // namespace mixerop

// Result of the two test codes when the line or the control is missing (0 = present).
inline constexpr std::int32_t mixernocontrol = 1;

struct Tmixer {
    str16 mixerinputnames[mixermaxsources] = {}; // recording source names, cut to 16 characters
    std::int32_t mixerinputmax = -1;             // recsources - 1
    std::int32_t recsources = 0;                 // at most mixermaxsources
    std::int32_t selectmode = 0;                 // mixerctl::mute, mux, mixer, or 0 = none
    std::int32_t mixervalue = 0;                 // exchange cell of single values
    std::uint8_t savedselect[mixermaxsources] = {};
    std::int32_t savedpbvolume[mixermaxsources] = {};
    std::uint8_t savedpbmute[mixermaxsources] = {};
    std::int32_t savedmastervolume = 0;
    std::uint8_t savedmastermute = 0;
    std::int32_t items[mixermaxsources] = {};    // item buffer of the list operations
    std::unique_ptr<Tmixerdevice> device;        // null: no mixer
};

extern Tmixer mixer;

void mixerattach(std::unique_ptr<Tmixerdevice> device);

// One query or change; see mixerop. Returns 0/mixernocontrol for the test codes, else 1.
std::int32_t mixercontrol(std::int32_t componenttype, std::int32_t controltype,
                          std::int32_t code, std::int32_t index);

void mixerinit();
void mixersave();
void mixermute();
bool mixernovolume(std::int32_t kind); // kind 1 recording master, 2 playback master, 3 wave output
void mixerselect(std::int32_t n);
void mixerinputvolume(std::int32_t n, std::int32_t value);
void mixervolume(std::int32_t kind, std::int32_t value);
void mixerrestore();

// Slider position 0..10 (0 = loudest) as a mixer volume: (10 - p) x 6553, 65530 down to 0.
std::int32_t mixervolumeforposition(std::int32_t position);
