// The mixer interface over ALSA's simple mixer. Which element stands for which line is
// decided in mixer_alsa_model.cpp; here the values are read and written. Every channel
// is set alike; reads take the first channel.
#include "plattform/mixer_alsa.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "plattform/mixer_alsa_model.h"

// Maps the raw value, first clamped into min..max, linearly onto 0..mixerfullvolume and rounds it;
// with min 0, max 100 and raw 50, x is 0.5 and the result is half of mixerfullvolume, rounded.
std::int32_t alsatovolume(long raw, long min, long max)
{
    // An empty or inverted range reads as 0, which also keeps the division below from dividing by
    // zero.
    if (max <= min) return 0;
    const double x = static_cast<double>(std::clamp(raw, min, max) - min) / static_cast<double>(max - min);
    return static_cast<std::int32_t>(std::lround(x * mixerfullvolume));
}

// The inverse of alsatovolume: the volume is clamped to 0..mixerfullvolume and scaled onto
// min..max, rounding to the nearest raw step.
long volumetoalsa(std::int32_t volume, long min, long max)
{
    // A degenerate range has only one value to write, min.
    if (max <= min) return min;
    const double x = std::clamp(volume, 0, mixerfullvolume) / static_cast<double>(mixerfullvolume);
    return min + std::lround(x * static_cast<double>(max - min));
}

namespace {

constexpr auto firstchannel = SND_MIXER_SCHN_FRONT_LEFT;

// Records only the capabilities the model decides by; an element counts as exclusive only when it
// also has a capture switch.
Alsaelement describe(snd_mixer_elem_t* e)
{
    Alsaelement d;
    d.name = snd_mixer_selem_get_name(e);
    d.index = snd_mixer_selem_get_index(e);
    d.pvolume = snd_mixer_selem_has_playback_volume(e);
    d.pswitch = snd_mixer_selem_has_playback_switch(e);
    d.cvolume = snd_mixer_selem_has_capture_volume(e);
    d.cswitch = snd_mixer_selem_has_capture_switch(e);
    d.cexclusive = d.cswitch && snd_mixer_selem_has_capture_switch_exclusive(e);
    d.enumcapture = snd_mixer_selem_is_enumerated(e) && snd_mixer_selem_is_enum_capture(e);
    if (d.enumcapture) {
        const int count = snd_mixer_selem_get_enum_items(e);
        for (int i = 0; i < count; ++i) {
            // Zeroed, and the size passed is one short, so an item name stays terminated even when
            // ALSA cuts it at the buffer's end.
            char buf[64] = {};
            snd_mixer_selem_get_enum_item_name(e, static_cast<unsigned>(i), sizeof buf - 1, buf);
            d.enumitems.emplace_back(buf);
        }
    }
    return d;
}

// Inactive elements are left out; positions in this vector, in the card's order, are the element
// numbers the model hands back and find() indexes with.
std::vector<Alsaelement> describeall(snd_mixer_t* h)
{
    std::vector<Alsaelement> all;
    for (auto* e = snd_mixer_first_elem(h); e; e = snd_mixer_elem_next(e))
        if (snd_mixer_selem_is_active(e)) all.push_back(describe(e));
    return all;
}

// Owns the mixer handle and closes it on destruction; the model is built once from the elements
// present when the mixer opens, while the elements themselves are looked up again on each use.
class Alsamixer final : public Tmixerdevice {
public:
    explicit Alsamixer(snd_mixer_t* h) : h_(h), model_(describeall(h)) {}
    ~Alsamixer() override { snd_mixer_close(h_); }
    Alsamixer(const Alsamixer&) = delete;
    Alsamixer& operator=(const Alsamixer&) = delete;

    std::optional<Tmixerline> line(std::int32_t type) override { return model_.line(type); }
    std::optional<Tmixerline> source(std::int32_t destination, std::int32_t index) override
    {
        return model_.source(destination, index);
    }
    std::optional<Tmixercontrol> control(std::int32_t lineid, std::int32_t type) override
    {
        return model_.control(lineid, type);
    }

    // Mute reads as 1 when the switch is off; a line without an element reads as 0. The volume
    // read is remembered with its raw value for writevalue.
    std::int32_t readvalue(const Tmixercontrol& c) override
    {
        refresh();
        const auto t = model_.target(c.line);
        snd_mixer_elem_t* e = t ? find(t->element) : nullptr;
        if (!e) return 0;
        if (c.type == mixerctl::mute) {
            // Starts at on, so a switch that cannot be read reports not muted.
            int sw = 1;
            if (t->capture) snd_mixer_selem_get_capture_switch(e, firstchannel, &sw);
            else snd_mixer_selem_get_playback_switch(e, firstchannel, &sw);
            return sw ? 0 : 1;
        }
        long min = 0, max = 0, raw = 0;
        if (t->capture) {
            snd_mixer_selem_get_capture_volume_range(e, &min, &max);
            snd_mixer_selem_get_capture_volume(e, firstchannel, &raw);
        } else {
            snd_mixer_selem_get_playback_volume_range(e, &min, &max);
            snd_mixer_selem_get_playback_volume(e, firstchannel, &raw);
        }
        const std::int32_t v = alsatovolume(raw, min, max);
        // Keyed by line, so each line keeps only its most recent read.
        lastread_[c.line] = {v, raw};
        return v;
    }

    // Mute 1 switches every channel off and 0 switches them on; a volume is converted into the
    // element's own range and set on every channel alike.
    void writevalue(const Tmixercontrol& c, std::int32_t value) override
    {
        refresh();
        const auto t = model_.target(c.line);
        snd_mixer_elem_t* e = t ? find(t->element) : nullptr;
        if (!e) return;
        if (c.type == mixerctl::mute) {
            const int sw = value ? 0 : 1;
            if (t->capture) snd_mixer_selem_set_capture_switch_all(e, sw);
            else snd_mixer_selem_set_playback_switch_all(e, sw);
            return;
        }
        long min = 0, max = 0;
        if (t->capture) snd_mixer_selem_get_capture_volume_range(e, &min, &max);
        else snd_mixer_selem_get_playback_volume_range(e, &min, &max);
        long raw = volumetoalsa(value, min, max);
        // A range finer than 0..65530 loses steps on the way; a value read here earlier
        // goes back exactly as it was.
        if (auto it = lastread_.find(c.line); it != lastread_.end() && it->second.first == value)
            raw = it->second.second;
        if (t->capture) snd_mixer_selem_set_capture_volume_all(e, raw);
        else snd_mixer_selem_set_playback_volume_all(e, raw);
    }

    // Fills one entry per recording source, up to the shorter of the span and the source list; any
    // other line leaves the span untouched.
    void readitems(const Tmixercontrol& c, std::span<std::int32_t> items) override
    {
        refresh();
        if (c.line != Alsamodel::recordingline) return;
        const auto& src = model_.sources();
        const std::size_t n = std::min(items.size(), src.size());
        // Without an exclusive group the mux is the enumerated input-source element: exactly the
        // source whose enum item is current gets 1, and sources without an item get 0.
        if (c.type == mixerctl::mux && !model_.exclusive()) {
            snd_mixer_elem_t* e = find(model_.inputselect());
            unsigned cur = 0;
            // If the element is gone or its current item cannot be read, the span keeps whatever
            // it held before.
            if (!e || snd_mixer_selem_get_enum_item(e, firstchannel, &cur) < 0) return;
            for (std::size_t i = 0; i < n; ++i)
                items[i] = src[i].enumitem >= 0 && static_cast<unsigned>(src[i].enumitem) == cur;
            return;
        }
        for (std::size_t i = 0; i < n; ++i) {
            snd_mixer_elem_t* e = find(src[i].capture);
            int sw = 0;
            // A source whose element has vanished or has no capture switch reads as 0.
            if (e && snd_mixer_selem_has_capture_switch(e)) snd_mixer_selem_get_capture_switch(e, firstchannel, &sw);
            items[i] = sw ? 1 : 0;
        }
    }

    // Only the recording line takes items; for a mux through the enumerated element, the first
    // source marked on that has an enum item becomes the selection, and all later marks are
    // ignored.
    void writeitems(const Tmixercontrol& c, std::span<const std::int32_t> items) override
    {
        refresh();
        if (c.line != Alsamodel::recordingline) return;
        const auto& src = model_.sources();
        const std::size_t n = std::min(items.size(), src.size());
        if (c.type == mixerctl::mux && !model_.exclusive()) {
            snd_mixer_elem_t* e = find(model_.inputselect());
            for (std::size_t i = 0; e && i < n; ++i)
                if (items[i] && src[i].enumitem >= 0) {
                    setenumall(e, static_cast<unsigned>(src[i].enumitem));
                    break;
                }
            return;
        }
        // For the mixer control every source with a capture switch is set to its item, on or off.
        for (std::size_t i = 0; i < n; ++i) {
            snd_mixer_elem_t* e = find(src[i].capture);
            if (!e || !snd_mixer_selem_has_capture_switch(e)) continue;
            // In an exclusive group switching one on switches the others off.
            if (c.type == mixerctl::mux && !items[i]) continue;
            snd_mixer_selem_set_capture_switch_all(e, items[i] ? 1 : 0);
        }
    }

private:
    snd_mixer_t* h_;
    Alsamodel model_;
    std::map<std::int32_t, std::pair<std::int32_t, long>> lastread_; // line -> (volume, raw)

    // Looked up anew each time: elements may come and go with the card.
    snd_mixer_elem_t* find(int element) const
    {
        // -1 stands for an element the model did not find, so the lookup is skipped.
        if (element < 0) return nullptr;
        const auto& d = model_.elements()[static_cast<std::size_t>(element)];
        snd_mixer_selem_id_t* sid = nullptr;
        snd_mixer_selem_id_alloca(&sid);
        snd_mixer_selem_id_set_name(sid, d.name.c_str());
        snd_mixer_selem_id_set_index(sid, d.index);
        snd_mixer_elem_t* e = snd_mixer_find_selem(h_, sid);
        return e && snd_mixer_selem_is_active(e) ? e : nullptr;
    }

    // Values changed by others (another program, the sound server) arrive as events; the
    // mixer's control handle is non-blocking, so this only takes what is pending.
    void refresh() { snd_mixer_handle_events(h_); }

    // Channel 0 is always set; the other channels are set only where the element has a capture
    // channel of that number.
    static void setenumall(snd_mixer_elem_t* e, unsigned item)
    {
        for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch) {
            const auto id = static_cast<snd_mixer_selem_channel_id_t>(ch);
            if (ch == 0 || snd_mixer_selem_has_capture_channel(e, id)) snd_mixer_selem_set_enum_item(e, id, item);
        }
    }
};

// Attach, register the simple-element class and load must run in this order; if any step fails,
// the handle is closed so that nothing leaks and null is returned.
snd_mixer_t* openmixer(const char* name)
{
    snd_mixer_t* h = nullptr;
    if (snd_mixer_open(&h, 0) < 0) return nullptr;
    if (snd_mixer_attach(h, name) < 0 || snd_mixer_selem_register(h, nullptr, nullptr) < 0 ||
        snd_mixer_load(h) < 0) {
        snd_mixer_close(h);
        return nullptr;
    }
    return h;
}

} // namespace

namespace {
// ALSA prints its own errors to stderr (a machine without a card gets a page of them); a
// missing mixer is normal here and simply means no lines and no controls.
void alsastill(const char*, int, const char*, int, const char*, ...) {}
} // namespace

std::unique_ptr<Tmixerdevice> alsamixeropen(const char* name)
{
    // The handler applies to the whole process, not just this mixer, so ALSA stays silent for
    // every later call too.
    snd_lib_error_set_handler(alsastill);
    snd_mixer_t* h = nullptr;
    if (name) {
        h = openmixer(name);
    } else {
        int card = -1;
        // snd_card_next with -1 gives the first card's number, or leaves -1 when there is none; if
        // opening that card fails, "default" is tried.
        if (snd_card_next(&card) == 0 && card >= 0) h = openmixer(("hw:" + std::to_string(card)).c_str());
        if (!h) h = openmixer("default");
    }
    // Null when no mixer could be opened.
    if (!h) return nullptr;
    return std::make_unique<Alsamixer>(h);
}
