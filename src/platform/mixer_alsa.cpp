// How the card's simple-mixer elements stand in for the mixer lines:
//
//   recording master (wavein)    the "Capture" element's capture side; with none, a line
//                                without controls of its own that still holds the sources
//     volume                     capture volume of "Capture"
//     mux                        an exclusive capture group among the sources, or else an
//                                enumerated input-source element; item n = recording source n
//     mixer                      non-exclusive capture switches of the sources
//   recording source n           the n-th other element with a capture volume or switch, in
//                                the card's order; with none of those, the items of the
//                                enumerated input-source element
//     volume / mute              its capture volume / its capture switch off (not when the
//                                switch belongs to an exclusive group)
//   playback master (speakers)   "Master": playback volume, playback switch off = mute
//   playback source n            the playback side of the element of recording source n
//                                (for an enumerated item: the element of the item's name)
//   wave output (waveout)        "PCM": playback volume and switch; the line itself is always
//                                there, as a source of the playback master
//
// Every channel is set alike; reads take the first channel.
#include "platform/mixer_alsa.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Clamps `raw` into min..max and maps it linearly onto 0..mixerfullvolume, rounded to nearest. An
// empty or inverted range gives 0. Example: min -10, max 30, raw 10 gives (10 + 10) / 40 = 0.5, so
// half of mixerfullvolume.
std::int32_t alsatovolume(long raw, long min, long max)
{
    if (max <= min) return 0;
    const double x = static_cast<double>(std::clamp(raw, min, max) - min) / static_cast<double>(max - min);
    return static_cast<std::int32_t>(std::lround(x * mixerfullvolume));
}

// The inverse of alsatovolume: `volume` is clamped to 0..mixerfullvolume and spread over min..max,
// rounded half away from zero; an empty or inverted range gives min. Example: range 0..31 and half
// volume give 15.5, so 16, which reads back as 16/31 rather than one half.
long volumetoalsa(std::int32_t volume, long min, long max)
{
    if (max <= min) return min;
    const double x = std::clamp(volume, 0, mixerfullvolume) / static_cast<double>(mixerfullvolume);
    return min + std::lround(x * static_cast<double>(max - min));
}

namespace {

// Fixed ids for the three lines. A source's id is its base plus its index in sources_, so target()
// recovers the index by subtracting the base.
constexpr std::int32_t playdest = 0, recdest = 1;
constexpr std::int32_t playline = 0x100, recline = 0x200, waveline = 0x300;
constexpr std::int32_t playsource = 0x1000, recsource = 0x2000;

// Names a simple element by name and index instead of holding a pointer; find() looks it up again
// on every use. An empty name means no element.
struct Elemref {
    std::string name;
    unsigned index = 0;
    bool valid() const { return !name.empty(); }
};

// Which half of an element a line is bound to: its playback controls or its capture controls.
enum class Side { playback, capture };

// One recording source with its playback counterpart. For an item of the input-source element
// `elem` stays empty, so control() offers it no volume or mute.
struct Source {
    std::string name;
    Elemref elem;      // capture side (empty for an enumerated item)
    Elemref playback;  // element whose playback side is playback source n
    int enumitem = -1; // item of the input-source element standing for this source
};

// Owns the mixer handle and closes it in the destructor; copying is deleted so it is closed once.
// scan() fixes the sources at construction; each call then refreshes events and finds its element
// anew.
class Alsamixer final : public Tmixerdevice {
public:
    explicit Alsamixer(snd_mixer_t* h) : h_(h) { scan(); }
    ~Alsamixer() override { snd_mixer_close(h_); }
    Alsamixer(const Alsamixer&) = delete;
    Alsamixer& operator=(const Alsamixer&) = delete;

    // Speakers and wave output are always returned, even without a "Master" or "PCM" element;
    // their controls then come back empty from control(). The recording master exists only when
    // scan() found something to record from.
    std::optional<Tmixerline> line(std::int32_t type) override
    {
        const auto n = static_cast<std::int32_t>(sources_.size());
        switch (type) {
        case mixerline::speakers: return Tmixerline{playline, playdest, n, "Master"};
        case mixerline::waveout: return Tmixerline{waveline, playdest, 0, "PCM"};
        case mixerline::wavein:
            if (!hasrecording_) return std::nullopt;
            return Tmixerline{recline, recdest, n, "Capture"};
        default: return std::nullopt;
        }
    }

    // Both destinations list the same sources under the same names; the recording side has them
    // only when recording exists.
    std::optional<Tmixerline> source(std::int32_t destination, std::int32_t index) override
    {
        if (index < 0 || index >= static_cast<std::int32_t>(sources_.size())) return std::nullopt;
        if (destination == playdest) return Tmixerline{playsource + index, playdest, 0, sources_[index].name};
        if (destination == recdest && hasrecording_)
            return Tmixerline{recsource + index, recdest, 0, sources_[index].name};
        return std::nullopt;
    }

    // Mux is offered for an exclusive capture group or an input-source element, and mixer for
    // non-exclusive switches, so both may appear at once. Volume and mute are offered only when
    // the bound element really has that control on the line's side.
    std::optional<Tmixercontrol> control(std::int32_t lineid, std::int32_t type) override
    {
        refresh();
        const auto items = static_cast<std::int32_t>(sources_.size());
        if (lineid == recline && (type == mixerctl::mux || type == mixerctl::mixer)) {
            if (type == mixerctl::mux && (exclusive_ || enumsel_.valid()) && items > 0)
                return Tmixercontrol{lineid, type, items};
            if (type == mixerctl::mixer && nonexclusive_ && items > 0)
                return Tmixercontrol{lineid, type, items};
            return std::nullopt;
        }
        if (type != mixerctl::volume && type != mixerctl::mute) return std::nullopt;
        const auto t = target(lineid);
        if (!t) return std::nullopt;
        snd_mixer_elem_t* e = find(t->first);
        if (!e) return std::nullopt;
        const bool capture = t->second == Side::capture;
        bool has = false;
        if (type == mixerctl::volume)
            has = capture ? snd_mixer_selem_has_capture_volume(e) : snd_mixer_selem_has_playback_volume(e);
        else if (capture)
            // A switch in an exclusive group selects; it is no per-source mute.
            has = snd_mixer_selem_has_capture_switch(e) && !snd_mixer_selem_has_capture_switch_exclusive(e);
        else
            has = snd_mixer_selem_has_playback_switch(e);
        if (!has) return std::nullopt;
        return Tmixercontrol{lineid, type, 0};
    }

    // Mute reads as the inverted switch; `sw` starts at 1 so a failed read reports not muted. A
    // missing element reads as 0. Each volume read is remembered with its raw value for
    // writevalue.
    std::int32_t readvalue(const Tmixercontrol& c) override
    {
        refresh();
        const auto t = target(c.line);
        snd_mixer_elem_t* e = t ? find(t->first) : nullptr;
        if (!e) return 0;
        const bool capture = t->second == Side::capture;
        const auto ch = SND_MIXER_SCHN_FRONT_LEFT;
        if (c.type == mixerctl::mute) {
            int sw = 1;
            if (capture) snd_mixer_selem_get_capture_switch(e, ch, &sw);
            else snd_mixer_selem_get_playback_switch(e, ch, &sw);
            return sw ? 0 : 1;
        }
        long min = 0, max = 0, raw = 0;
        if (capture) {
            snd_mixer_selem_get_capture_volume_range(e, &min, &max);
            snd_mixer_selem_get_capture_volume(e, ch, &raw);
        } else {
            snd_mixer_selem_get_playback_volume_range(e, &min, &max);
            snd_mixer_selem_get_playback_volume(e, ch, &raw);
        }
        const std::int32_t v = alsatovolume(raw, min, max);
        lastread_[c.line] = {v, raw};
        return v;
    }

    // A nonzero mute value switches the element off. Every channel gets the same switch or volume.
    void writevalue(const Tmixercontrol& c, std::int32_t value) override
    {
        refresh();
        const auto t = target(c.line);
        snd_mixer_elem_t* e = t ? find(t->first) : nullptr;
        if (!e) return;
        const bool capture = t->second == Side::capture;
        if (c.type == mixerctl::mute) {
            const int sw = value ? 0 : 1;
            if (capture) snd_mixer_selem_set_capture_switch_all(e, sw);
            else snd_mixer_selem_set_playback_switch_all(e, sw);
            return;
        }
        long min = 0, max = 0;
        if (capture) snd_mixer_selem_get_capture_volume_range(e, &min, &max);
        else snd_mixer_selem_get_playback_volume_range(e, &min, &max);
        long raw = volumetoalsa(value, min, max);
        // A range finer than 0..65530 loses steps on the way; a value read here earlier
        // goes back exactly as it was.
        if (auto it = lastread_.find(c.line); it != lastread_.end() && it->second.first == value)
            raw = it->second.second;
        if (capture) snd_mixer_selem_set_capture_volume_all(e, raw);
        else snd_mixer_selem_set_playback_volume_all(e, raw);
    }

    // Without an exclusive group the mux state is the input-source element's current item: the
    // source bound to that item reads 1, all others 0. Otherwise each source reports its capture
    // switch. Items past the source count, or all items when the enum read fails, are left
    // untouched.
    void readitems(const Tmixercontrol& c, std::span<std::int32_t> items) override
    {
        refresh();
        if (c.line != recline) return;
        if (c.type == mixerctl::mux && !exclusive_) {
            snd_mixer_elem_t* e = find(enumsel_);
            unsigned cur = 0;
            if (!e || snd_mixer_selem_get_enum_item(e, SND_MIXER_SCHN_FRONT_LEFT, &cur) < 0) return;
            for (std::size_t n = 0; n < items.size() && n < sources_.size(); ++n)
                items[n] = sources_[n].enumitem >= 0 && static_cast<unsigned>(sources_[n].enumitem) == cur;
            return;
        }
        for (std::size_t n = 0; n < items.size() && n < sources_.size(); ++n) {
            snd_mixer_elem_t* e = find(sources_[n].elem);
            int sw = 0;
            if (e && snd_mixer_selem_has_capture_switch(e))
                snd_mixer_selem_get_capture_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &sw);
            items[n] = sw ? 1 : 0;
        }
    }

    // Only entries that have a matching source are applied; extra entries are ignored.
    void writeitems(const Tmixercontrol& c, std::span<const std::int32_t> items) override
    {
        refresh();
        if (c.line != recline) return;
        const std::size_t n = std::min(items.size(), sources_.size());
        if (c.type == mixerctl::mux && !exclusive_) {
            // Only the first marked source that has an item is selected; the loop stops there.
            snd_mixer_elem_t* e = find(enumsel_);
            for (std::size_t i = 0; e && i < n; ++i)
                if (items[i] && sources_[i].enumitem >= 0) {
                    snd_mixer_selem_set_enum_item(e, SND_MIXER_SCHN_FRONT_LEFT,
                                                  static_cast<unsigned>(sources_[i].enumitem));
                    // Other channels follow the first.
                    for (int ch = 1; ch <= SND_MIXER_SCHN_LAST; ++ch)
                        if (snd_mixer_selem_has_capture_channel(e, static_cast<snd_mixer_selem_channel_id_t>(ch)))
                            snd_mixer_selem_set_enum_item(e, static_cast<snd_mixer_selem_channel_id_t>(ch),
                                                          static_cast<unsigned>(sources_[i].enumitem));
                    break;
                }
            return;
        }
        // Sources without a capture switch, or whose element is gone, are skipped.
        for (std::size_t i = 0; i < n; ++i) {
            snd_mixer_elem_t* e = find(sources_[i].elem);
            if (!e || !snd_mixer_selem_has_capture_switch(e)) continue;
            // In an exclusive group switching one on switches the others off.
            if (c.type == mixerctl::mux && !items[i]) continue;
            snd_mixer_selem_set_capture_switch_all(e, items[i] ? 1 : 0);
        }
    }

private:
    snd_mixer_t* h_;
    bool hasrecording_ = false;
    Elemref master_, capture_, pcm_, enumsel_;
    std::vector<Source> sources_;
    bool exclusive_ = false, nonexclusive_ = false;
    std::map<std::int32_t, std::pair<std::int32_t, long>> lastread_; // line -> (volume, raw)

    // Captures the element's name and index so the element can be found again later.
    static Elemref refof(snd_mixer_elem_t* e)
    {
        return {snd_mixer_selem_get_name(e), snd_mixer_selem_get_index(e)};
    }
    static std::string labelof(const Elemref& r)
    {
        return r.index ? r.name + " " + std::to_string(r.index) : r.name;
    }

    // The id is allocated on the stack and freed on return. An inactive element counts as missing,
    // so callers treat it like an absent one.
    snd_mixer_elem_t* find(const Elemref& r) const
    {
        if (!r.valid()) return nullptr;
        snd_mixer_selem_id_t* sid = nullptr;
        snd_mixer_selem_id_alloca(&sid);
        snd_mixer_selem_id_set_name(sid, r.name.c_str());
        snd_mixer_selem_id_set_index(sid, r.index);
        snd_mixer_elem_t* e = snd_mixer_find_selem(h_, sid);
        return e && snd_mixer_selem_is_active(e) ? e : nullptr;
    }

    // Values changed by others (another program, the sound server) arrive as events.
    void refresh() { snd_mixer_handle_events(h_); }

    // Resolves a line id to its element and side. A source id outside the range of the current
    // sources gives nothing.
    std::optional<std::pair<Elemref, Side>> target(std::int32_t lineid) const
    {
        if (lineid == playline) return std::pair{master_, Side::playback};
        if (lineid == recline) return std::pair{capture_, Side::capture};
        if (lineid == waveline) return std::pair{pcm_, Side::playback};
        const auto count = static_cast<std::int32_t>(sources_.size());
        if (lineid >= playsource && lineid < playsource + count)
            return std::pair{sources_[lineid - playsource].playback, Side::playback};
        if (lineid >= recsource && lineid < recsource + count)
            return std::pair{sources_[lineid - recsource].elem, Side::capture};
        return std::nullopt;
    }

    // Only active elements are considered. named() matches index 0 only.
    void scan()
    {
        std::vector<snd_mixer_elem_t*> elems;
        for (auto* e = snd_mixer_first_elem(h_); e; e = snd_mixer_elem_next(e))
            if (snd_mixer_selem_is_active(e)) elems.push_back(e);
        const auto named = [&](const char* name) -> snd_mixer_elem_t* {
            for (auto* e : elems)
                if (std::string(snd_mixer_selem_get_name(e)) == name && snd_mixer_selem_get_index(e) == 0) return e;
            return nullptr;
        };
        if (auto* e = named("Master"); e && (snd_mixer_selem_has_playback_volume(e) || snd_mixer_selem_has_playback_switch(e)))
            master_ = refof(e);
        if (auto* e = named("PCM"); e && (snd_mixer_selem_has_playback_volume(e) || snd_mixer_selem_has_playback_switch(e)))
            pcm_ = refof(e);
        snd_mixer_elem_t* cap = named("Capture");
        // "Capture" serves as the recording master only if it has a capture volume or switch.
        if (cap && !snd_mixer_selem_has_capture_volume(cap) && !snd_mixer_selem_has_capture_switch(cap)) cap = nullptr;
        if (cap) capture_ = refof(cap);

        snd_mixer_elem_t* sel = nullptr;
        // The first enumerated capture element becomes the input-source element, and other
        // enumerated elements are skipped. Every other element with a capture volume or switch
        // becomes a source, in the card's order, using itself for both sides.
        for (auto* e : elems) {
            if (e == cap) continue;
            if (snd_mixer_selem_is_enumerated(e)) {
                if (!sel && snd_mixer_selem_is_enum_capture(e)) sel = e;
                continue;
            }
            if (!snd_mixer_selem_has_capture_volume(e) && !snd_mixer_selem_has_capture_switch(e)) continue;
            const Elemref r = refof(e);
            sources_.push_back({labelof(r), r, r, -1});
            if (snd_mixer_selem_has_capture_switch(e)) {
                if (snd_mixer_selem_has_capture_switch_exclusive(e)) exclusive_ = true;
                else nonexclusive_ = true;
            }
        }
        // Item names are read into a zeroed 64-byte buffer with at most 63 bytes written, so each
        // name is terminated.
        if (sel) {
            enumsel_ = refof(sel);
            const int count = snd_mixer_selem_get_enum_items(sel);
            std::vector<std::string> names;
            for (int i = 0; i < count; ++i) {
                char buf[64] = {};
                snd_mixer_selem_get_enum_item_name(sel, static_cast<unsigned>(i), sizeof buf - 1, buf);
                names.emplace_back(buf);
            }
            // With no switch or volume sources, the items themselves become the sources, each
            // paired with a playback element of the same name when one exists.
            if (sources_.empty()) {
                // The input-source element alone chooses: its items are the sources.
                for (int i = 0; i < count; ++i) {
                    Source s{names[i], {}, {}, i};
                    if (auto* p = named(names[i].c_str())) s.playback = refof(p);
                    sources_.push_back(std::move(s));
                }
            } else {
                // Otherwise a source is bound to the item whose name equals its label exactly; if
                // several items match, the last one wins.
                for (auto& s : sources_)
                    for (int i = 0; i < count; ++i)
                        if (names[i] == s.name) s.enumitem = i;
            }
        }
        // Recording exists with a usable "Capture" element or at least one source.
        hasrecording_ = cap || !sources_.empty();
    }
};

// Open, attach, register and load must all succeed in that order. On any failure the handle is
// closed and null returned, so no handle leaks.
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

// Without a name the first card is tried as "hw:N", then "default". If neither opens, the result
// is null.
std::unique_ptr<Tmixerdevice> alsamixeropen(const char* name)
{
    snd_mixer_t* h = nullptr;
    if (name) {
        h = openmixer(name);
    } else {
        int card = -1;
        if (snd_card_next(&card) == 0 && card >= 0) h = openmixer(("hw:" + std::to_string(card)).c_str());
        if (!h) h = openmixer("default");
    }
    if (!h) return nullptr;
    return std::make_unique<Alsamixer>(h);
}
