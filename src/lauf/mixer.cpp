// The mixer operations of the settings dialog: which line, which control, which value, in
// which order. Playback source n and recording source n are taken to be the same input.
#include <algorithm>

#include "lauf/mixer.h"

namespace {

// A source index is usable only when mixerinit found that many recording sources; the -1 of an
// empty list fails here.
bool validsource(std::int32_t n)
{
    return n >= 0 && n < mixer.recsources;
}

// Maps the dialog's kind 1..3 to a line component type; 0 marks an unknown kind, which callers
// treat as no line.
std::int32_t lineofkind(std::int32_t kind)
{
    switch (kind) {
    case 1: return mixerline::wavein;
    case 2: return mixerline::speakers;
    case 3: return mixerline::waveout;
    default: return 0;
    }
}

} // namespace

// Reads the recording master's sources into the name table; without a device or that line the
// count stays 0 and mixerinputmax becomes -1.
void mixerinit()
{
    for (auto& name : mixer.mixerinputnames) name = {};
    std::int32_t count = 0;
    if (Tmixerdevice* d = mixer.device.get()) {
        if (const auto master = d->line(mixerline::wavein)) {
            // A card reporting more than mixermaxsources inputs is cut to that many, so the loops
            // stay within the fixed arrays.
            count = std::clamp(master->connections, 0, mixermaxsources);
            for (std::int32_t s = 0; s < count; ++s)
                if (const auto src = d->source(master->destination, s))
                    mixer.mixerinputnames[s].assign(src->name);
        }
    }
    // Every later per-source loop runs to recsources, so mixerinit comes before mixersave,
    // mixermute and mixerselect.
    mixer.recsources = count;
    mixer.mixerinputmax = count - 1;
}

// Records the card's state for mixerrestore.
void mixersave()
{
    using namespace mixerline;
    // Later tests override earlier ones: per-source mutes over a multiplexer over a mixer.
    mixer.selectmode = 0;
    if (mixercontrol(wavein, mixerctl::mixer, mixerop::haslinecontrol, 0) == 0)
        mixer.selectmode = mixerctl::mixer;
    if (mixercontrol(wavein, mixerctl::mux, mixerop::haslinecontrol, 0) == 0)
        mixer.selectmode = mixerctl::mux;
    // The mute test looks only at source 0 of the recording master.
    if (mixercontrol(wavein, mixerctl::mute, mixerop::hassourcecontrol, 0) == 0)
        mixer.selectmode = mixerctl::mute;

    if (mixer.selectmode == mixerctl::mute) {
        for (std::int32_t i = 0; i < mixer.recsources; ++i) {
            mixercontrol(wavein, mixerctl::mute, mixerop::readsource, i);
            mixer.savedselect[i] = static_cast<std::uint8_t>(mixer.mixervalue);
        }
    } else if (mixer.selectmode != 0) {
        // Through mixercontrol, readlist copies the list's items into savedselect, so both modes
        // keep the choice in the same array.
        mixercontrol(wavein, mixer.selectmode, mixerop::readlist, 0);
    }

    mixercontrol(speakers, mixerctl::volume, mixerop::readline, 0);
    mixer.savedmastervolume = mixer.mixervalue;
    mixercontrol(speakers, mixerctl::mute, mixerop::readline, 0);
    mixer.savedmastermute = static_cast<std::uint8_t>(mixer.mixervalue);

    // The wave output's destination holds the playback sources.
    for (std::int32_t i = 0; i < mixer.recsources; ++i) {
        mixercontrol(waveout, mixerctl::volume, mixerop::readsource, i);
        mixer.savedpbvolume[i] = mixer.mixervalue;
        mixercontrol(waveout, mixerctl::mute, mixerop::readsource, i);
        mixer.savedpbmute[i] = static_cast<std::uint8_t>(mixer.mixervalue);
    }
}

// Sets mute value 1 on each playback-master source, then unmutes the wave output and the playback
// master itself.
void mixermute()
{
    using namespace mixerline;
    mixer.mixervalue = 1;
    for (std::int32_t i = 0; i < mixer.recsources; ++i)
        mixercontrol(speakers, mixerctl::mute, mixerop::writesource, i);
    // After the loop: the wave output may be one of the sources just muted.
    mixer.mixervalue = 0;
    mixercontrol(waveout, mixerctl::mute, mixerop::writeline, 0);
    mixercontrol(speakers, mixerctl::mute, mixerop::writeline, 0);
}

// True when the kind's line lacks a volume control, since the test then returns mixernocontrol
// (1); an unknown kind gives false.
bool mixernovolume(std::int32_t kind)
{
    const std::int32_t type = lineofkind(kind);
    if (type == 0) return false;
    return mixercontrol(type, mixerctl::volume, mixerop::haslinecontrol, 0) != 0;
}

void mixerselect(std::int32_t n)
{
    // The dialog's list without a selection gives -1.
    if (!validsource(n)) return;
    // With per-source mutes, selecting means muting every recording source and then unmuting only
    // n.
    if (mixer.selectmode == mixerctl::mute) {
        mixer.mixervalue = 1;
        for (std::int32_t i = 0; i < mixer.recsources; ++i)
            mixercontrol(mixerline::wavein, mixerctl::mute, mixerop::writesource, i);
        mixer.mixervalue = 0;
        mixercontrol(mixerline::wavein, mixerctl::mute, mixerop::writesource, n);
    } else if (mixer.selectmode != 0) {
        // For a multiplexer or mixer list, mixercontrol sets item n alone and clears the others.
        mixercontrol(mixerline::wavein, mixer.selectmode, mixerop::selectitem, n);
    }
}

// Source n is taken as the same input on both destinations, so one value goes to its playback and
// its recording volume.
void mixerinputvolume(std::int32_t n, std::int32_t value)
{
    if (!validsource(n)) return;
    mixer.mixervalue = value;
    mixercontrol(mixerline::waveout, mixerctl::volume, mixerop::writesource, n);
    mixercontrol(mixerline::wavein, mixerctl::volume, mixerop::writesource, n);
}

void mixervolume(std::int32_t kind, std::int32_t value)
{
    const std::int32_t type = lineofkind(kind);
    if (type == 0) return;
    mixer.mixervalue = value;
    mixercontrol(type, mixerctl::volume, mixerop::writeline, 0);
}

// Writes back what mixersave read; with selectmode 0 the input choice is left as it is.
void mixerrestore()
{
    using namespace mixerline;
    if (mixer.selectmode == mixerctl::mute) {
        for (std::int32_t i = 0; i < mixer.recsources; ++i) {
            mixer.mixervalue = mixer.savedselect[i];
            mixercontrol(wavein, mixerctl::mute, mixerop::writesource, i);
        }
    } else if (mixer.selectmode != 0) {
        mixercontrol(wavein, mixer.selectmode, mixerop::writelist, 0);
    }
    for (std::int32_t i = 0; i < mixer.recsources; ++i) {
        mixer.mixervalue = mixer.savedpbvolume[i];
        mixercontrol(waveout, mixerctl::volume, mixerop::writesource, i);
        mixer.mixervalue = mixer.savedpbmute[i];
        mixercontrol(waveout, mixerctl::mute, mixerop::writesource, i);
    }
    mixer.mixervalue = mixer.savedmastervolume;
    mixercontrol(speakers, mixerctl::volume, mixerop::writeline, 0);
    mixer.mixervalue = mixer.savedmastermute;
    mixercontrol(speakers, mixerctl::mute, mixerop::writeline, 0);
}

// Example: position 3 gives (10 - 3) x 6553 = 45871; position -2 clamps to 0 and gives 65530.
std::int32_t mixervolumeforposition(std::int32_t position)
{
    // A slider never leaves 0..10; a stored position outside stays within the volume range.
    return (10 - std::clamp(position, 0, 10)) * 6553;
}
