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
//                                switch belongs to an exclusive group: that one selects)
//   playback master (speakers)   "Master": playback volume, playback switch off = mute
//   playback source n            the playback side of the element of recording source n
//                                (for an enumerated item: the element of the item's name)
//   wave output (waveout)        "PCM": playback volume and switch. The line is always there,
//                                as a source of the playback master, so the playback sources
//                                reached through it are saved even on a card without "PCM".
#include "plattform/mixer_alsa_model.h"

namespace {

constexpr std::int32_t playdest = 0, recdest = 1;
constexpr std::int32_t playline = 0x100, waveline = 0x300;
constexpr std::int32_t playsource = 0x1000, recsource = 0x2000;

std::string labelof(const Alsaelement& e)
{
    return e.index ? e.name + " " + std::to_string(e.index) : e.name;
}

bool capturing(const Alsaelement& e)
{
    return e.cvolume || e.cswitch;
}

} // namespace

Alsamodel::Alsamodel(std::vector<Alsaelement> elements) : elements_(std::move(elements))
{
    const int n = static_cast<int>(elements_.size());
    const auto named = [&](const std::string& name) {
        for (int i = 0; i < n; ++i)
            if (elements_[i].name == name && elements_[i].index == 0) return i;
        return -1;
    };
    const auto playing = [&](int i) { return i >= 0 && (elements_[i].pvolume || elements_[i].pswitch); };

    if (const int i = named("Master"); playing(i)) master_ = i;
    if (const int i = named("PCM"); playing(i)) pcm_ = i;
    if (const int i = named("Capture"); i >= 0 && capturing(elements_[i])) capture_ = i;

    for (int i = 0; i < n; ++i) {
        const auto& e = elements_[i];
        if (i == capture_) continue;
        if (e.enumcapture) {
            if (inputselect_ < 0) inputselect_ = i;
            continue;
        }
        if (!capturing(e)) continue;
        sources_.push_back({labelof(e), i, i, -1});
        if (e.cswitch) (e.cexclusive ? exclusive_ : nonexclusive_) = true;
    }
    if (inputselect_ >= 0) {
        const auto& items = elements_[inputselect_].enumitems;
        const int count = static_cast<int>(items.size());
        if (sources_.empty()) {
            // The input-source element alone chooses: its items are the sources.
            for (int k = 0; k < count; ++k) {
                const int p = named(items[k]);
                sources_.push_back({items[k], -1, playing(p) ? p : -1, k});
            }
        } else {
            for (auto& s : sources_)
                for (int k = 0; k < count; ++k)
                    if (items[k] == s.name) s.enumitem = k;
        }
    }
    hasrecording_ = capture_ >= 0 || !sources_.empty();
}

std::optional<Tmixerline> Alsamodel::line(std::int32_t type) const
{
    const auto n = static_cast<std::int32_t>(sources_.size());
    switch (type) {
    case mixerline::speakers: return Tmixerline{playline, playdest, n, "Master"};
    case mixerline::waveout: return Tmixerline{waveline, playdest, 0, "PCM"};
    case mixerline::wavein:
        if (!hasrecording_) return std::nullopt;
        return Tmixerline{recordingline, recdest, n, "Capture"};
    default: return std::nullopt;
    }
}

std::optional<Tmixerline> Alsamodel::source(std::int32_t destination, std::int32_t index) const
{
    if (index < 0 || index >= static_cast<std::int32_t>(sources_.size())) return std::nullopt;
    if (destination == playdest) return Tmixerline{playsource + index, playdest, 0, sources_[index].name};
    if (destination == recdest && hasrecording_)
        return Tmixerline{recsource + index, recdest, 0, sources_[index].name};
    return std::nullopt;
}

std::optional<Tmixercontrol> Alsamodel::control(std::int32_t lineid, std::int32_t type) const
{
    const auto items = static_cast<std::int32_t>(sources_.size());
    if (type == mixerctl::mux || type == mixerctl::mixer) {
        if (lineid != recordingline || !hasrecording_ || items == 0) return std::nullopt;
        const bool has = type == mixerctl::mux ? exclusive_ || inputselect_ >= 0 : nonexclusive_;
        if (!has) return std::nullopt;
        return Tmixercontrol{lineid, type, items};
    }
    if (type != mixerctl::volume && type != mixerctl::mute) return std::nullopt;
    const auto t = target(lineid);
    if (!t) return std::nullopt;
    const auto& e = elements_[t->element];
    bool has = false;
    if (type == mixerctl::volume) has = t->capture ? e.cvolume : e.pvolume;
    else has = t->capture ? e.cswitch && !e.cexclusive : e.pswitch;
    if (!has) return std::nullopt;
    return Tmixercontrol{lineid, type, 0};
}

std::optional<Alsamodel::Target> Alsamodel::target(std::int32_t lineid) const
{
    int element = -1;
    bool capture = false;
    const auto count = static_cast<std::int32_t>(sources_.size());
    if (lineid == playline) element = master_;
    else if (lineid == waveline) element = pcm_;
    else if (lineid == recordingline) element = capture_, capture = true;
    else if (lineid >= playsource && lineid < playsource + count) element = sources_[lineid - playsource].playback;
    else if (lineid >= recsource && lineid < recsource + count)
        element = sources_[lineid - recsource].capture, capture = true;
    if (element < 0) return std::nullopt;
    return Target{element, capture};
}
