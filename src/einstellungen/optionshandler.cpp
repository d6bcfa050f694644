// Filter, noise, display and mixer handlers of the settings dialog.
#include "einstellungen/optionshandler.h"

#include <algorithm>
#include <cmath>

#include "einstellungen/einstellungsnamen.h"
#include "stufen/filter/filterdesign.h"
#include "kern/blocks.h"
#include "kern/config.h"
#include "kern/settings.h"
#include "lauf/latenz.h"

namespace {
// Calls a connection only when it is set, so a front end may leave any of them empty.
template <class F, class... A>
void rufen(const F& f, A... a)
{
    if (f) f(a...);
}

// Every setting of the handler's rows into its working value (the rows say where).
void uebertragen(Handler h)
{
    // Walks every row and keeps those whose control belongs to handler `h` and has a setter; the
    // value is already in the setting's unit.
    for (const Teinstellung& e : einstellungen()) {
        const Teilinfo& c = info(e.teil);
        if (c.handler == h && c.setzen) c.setzen(einstellungswert(e));
    }
}

} // namespace

void optionsupdate(Teil sender)
{
    // optionsbereit is false while einstellungsetzen fills controls, so no handler runs halfway.
    if (!settings.optionsbereit) return;
    uebertragen(Handler::optionsupdate);
    // A connected filterupdate replaces the built-in one.
    if (anschluesse.filterupdate) anschluesse.filterupdate();
    else filterupdate();
    rufen(anschluesse.filterwerte);
    if (sender == Teil::levelmodus) rufen(anschluesse.oberflupdate);
}

void filtmodusupdate(Teil)
{
    if (!settings.optionsbereit) return;
    uebertragen(Handler::filtmodusupdate);
    // Parallel only when both filters are active and neither is blocked.
    settings.bfparallel = settings.bf1aktiv && !settings.bf1sperre && settings.bf2aktiv && !settings.bf2sperre;
    rufen(anschluesse.filtersymbole);
    rufen(anschluesse.filterwerte);
}

std::uint32_t lcdgrundfarbe(std::int32_t item)
{
    // Item 3 is the own colour; any other item keeps the current lcdfarbe.
    switch (item) {
    case 0: return 0x789068; // LCDgrün
    case 1: return 0xAE9468; // LCDblau
    case 2: return 0x0D6DD9; // LCDrot
    case 3: return static_cast<std::uint32_t>(settings.eigenefarbe.load());
    default: return settings.lcdfarbe;
    }
}

// Adds 32 to each of the low three bytes, capped at 255, and keeps the top byte: 0x789068 becomes
// 0x98B088.
std::uint32_t aufhellen(std::uint32_t farbe)
{
    std::uint32_t r = farbe & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = std::min<std::uint32_t>(((farbe >> shift) & 0xFF) + 32, 255);
        r |= c << shift;
    }
    return r;
}

void bgfarbeClick(Teil)
{
    std::uint32_t farbe = lcdgrundfarbe(wahl(Teil::bgfarbe));
    if (haken(Teil::lighton)) farbe = aufhellen(farbe);
    settings.lcdfarbe = farbe;
    rufen(anschluesse.lcdupdate);
    rufen(anschluesse.oberflupdate);
    rufen(anschluesse.filtersymbole);
    rufen(anschluesse.filterwerte);
}

void colorchoiceClick(Teil sender)
{
    // Cancelled: the dialog keeps the colour it opened with, which then becomes the own colour.
    if (anschluesse.farbdialog)
        if (auto gewaehlt = anschluesse.farbdialog(optionen.farbdialogfarbe)) optionen.farbdialogfarbe = *gewaehlt;
    settings.eigenefarbe = optionen.farbdialogfarbe;
    bgfarbeClick(sender);
}

// Position 0 gives 65530 and position 10 gives 0.
std::int32_t mixerlautstaerke(std::int32_t p) { return (10 - p) * 6553; }

void mixerupdate(Teil sender)
{
    if (!settings.optionsbereit) return;
    // Teil::dialog refreshes every channel at once.
    auto von = [&](Teil t) { return sender == t || sender == Teil::dialog; };
    const std::int32_t i = wahl(Teil::mixereingang);
    if (von(Teil::mixereingang)) {
        rufen(anschluesse.mixerselect, i);
        rufen(anschluesse.mixerinputvolume, i, mixerlautstaerke(position(Teil::eingangspegel)));
    }
    if (von(Teil::eingangspegel))
        rufen(anschluesse.mixerinputvolume, i, mixerlautstaerke(position(Teil::eingangspegel)));
    if (von(Teil::summeein)) rufen(anschluesse.mixervolume, 1, mixerlautstaerke(position(Teil::summeein)));
    if (von(Teil::summeaus)) rufen(anschluesse.mixervolume, 2, mixerlautstaerke(position(Teil::summeaus)));
    if (von(Teil::waveaus)) rufen(anschluesse.mixervolume, 3, mixerlautstaerke(position(Teil::waveaus)));
    if (von(Teil::digaus)) {
        const std::int32_t p = position(Teil::digaus);
        // 2^(1 - p), exact for every position.
        blocks.ausgangsfaktor = std::ldexp(1.0, 1 - p);
        config.digaus = 10 - p;
    }
}

void einstellungenanwenden()
{
    // mixerupdate with Teil::digaus only sets the output factor and config.digaus; the mixer
    // channels are left as they are.
    optionsupdate(Teil::panel);
    filtmodusupdate(Teil::panel);
    mixerupdate(Teil::digaus);
}
