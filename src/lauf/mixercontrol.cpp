// The one mixer query or change that every mixer operation is built from.
#include <algorithm>
#include <span>

#include "lauf/mixer.h"

Tmixer mixer;

void mixerattach(std::unique_ptr<Tmixerdevice> device)
{
    mixer.device = std::move(device);
}

namespace {

// Finds the control on the line of componenttype, or for source codes (low bits 4) on source index
// of that line's destination; a missing device, line or source, or a negative index, gives none.
std::optional<Tmixercontrol> findcontrol(std::int32_t componenttype, std::int32_t controltype,
                                         std::int32_t code, std::int32_t index)
{
    Tmixerdevice* d = mixer.device.get();
    if (!d) return std::nullopt;
    auto l = d->line(componenttype);
    if (l && (code & 0x0F) == 4) {
        if (index < 0) return std::nullopt;
        l = d->source(l->destination, index);
    }
    if (!l) return std::nullopt;
    return d->control(l->id, controltype);
}

// The first entries of the item buffer that the control has, at most ten.
std::span<std::int32_t> itemsof(const Tmixercontrol& c)
{
    // A negative item count gives an empty span; more than ten is cut to the buffer's size.
    const auto n = static_cast<std::size_t>(std::clamp(c.items, 0, mixermaxsources));
    return std::span<std::int32_t>(mixer.items, n);
}

} // namespace

std::int32_t mixercontrol(std::int32_t componenttype, std::int32_t controltype,
                          std::int32_t code, std::int32_t index)
{
    const auto c = findcontrol(componenttype, controltype, code, index);
    const std::int32_t r = c ? 0 : mixernocontrol;
    // The test codes return 0 or mixernocontrol; every other code returns 1, whether or not a
    // control was found.
    if (code == mixerop::hassourcecontrol || code == mixerop::haslinecontrol) return r;
    if (!c) return 1;
    Tmixerdevice& d = *mixer.device;
    // List work covers only the first recsources entries, clamped to the buffer.
    const int nsel = std::clamp(mixer.recsources, 0, mixermaxsources);
    switch (code) {
    case mixerop::readline:
    case mixerop::readsource:
        mixer.mixervalue = d.readvalue(*c);
        break;
    case mixerop::writeline:
    case mixerop::writesource:
        d.writevalue(*c, mixer.mixervalue);
        break;
    case mixerop::selectitem:
        // An index outside the sources would select an item that stands for no source.
        if (index < 0 || index >= nsel) break;
        // Example: index 2 with four sources leaves items 0, 0, 1, 0 before the write.
        for (int i = 0; i < nsel; ++i) mixer.items[i] = 0;
        mixer.items[index] = 1;
        d.writeitems(*c, itemsof(*c));
        break;
    case mixerop::readlist:
        d.readitems(*c, itemsof(*c));
        for (int i = 0; i < nsel; ++i)
            mixer.savedselect[i] = static_cast<std::uint8_t>(mixer.items[i] & 0xFF);
        break;
    case mixerop::writelist:
        // Puts back the items that readlist saved.
        for (int i = 0; i < nsel; ++i) mixer.items[i] = mixer.savedselect[i];
        d.writeitems(*c, itemsof(*c));
        break;
    default:
        break;
    }
    return 1;
}
