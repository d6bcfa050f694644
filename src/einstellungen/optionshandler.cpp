// Filter, noise, display and mixer handlers of the settings dialog.
#include "einstellungen/optionshandler.h"

#include <algorithm>
#include <cmath>

#include "stufen/filter/filterdesign.h"
#include "kern/blocks.h"
#include "kern/config.h"
#include "kern/settings.h"
#include "lauf/latenz.h"

namespace {
template <class F, class... A>
void rufen(const F& f, A... a)
{
    if (f) f(a...);
}
} // namespace

void optionsupdate(Teil sender)
{
    if (!settings.optionsbereit) return;
    settings.tpgrenzfrq = position(Teil::tpgrenzfrq);
    settings.hpgrenzfrq = position(Teil::hpgrenzfrq);
    settings.tpordnung = position(Teil::tpordnung);
    settings.hpordnung = position(Teil::hpordnung);
    settings.dynverstaktiv = haken(Teil::dynverstaktiv);
    settings.dynvauto = haken(Teil::dynvauto);
    settings.tonaktiv = haken(Teil::tonaktiv);
    settings.tonfrequenz = position(Teil::tonfrequenz);
    settings.austaster = haken(Teil::austaster);
    settings.austasterschwelle = position(Teil::austasterschwelle);
    settings.autonotch = haken(Teil::autonotch);
    latenzwahl.latenz = std::max(wahl(Teil::latenz), 0);
    settings.sperrpegel = position(Teil::sperrpegel) - 50;
    settings.entrauscher = haken(Teil::entrauscher);
    settings.entrauscherdb = position(Teil::entrauscherdb);
    settings.agc = haken(Teil::agc);
    settings.agcziel = position(Teil::agcziel);
    settings.bf1mittefrq = position(Teil::bf1mittefrq);
    settings.bf1breite = position(Teil::bf1breite) * 0.01;
    settings.rauschpegel = position(Teil::rauschpegel) - 50;
    settings.bf2mittefrq = position(Teil::bf2mittefrq);
    settings.bf2breite = position(Teil::bf2breite) * 0.01;
    // The design takes the character straight from the radio group.
    settings.hptpcharakter = wahl(Teil::hptpcharakter);
    if (anschluesse.filterupdate) anschluesse.filterupdate();
    else filterupdate();
    rufen(anschluesse.filterwerte);
    settings.fftglaettung = wahl(Teil::fftglaettung);
    settings.levelmodus = wahl(Teil::levelmodus);
    if (sender == Teil::levelmodus) rufen(anschluesse.oberflupdate);
}

void filtmodusupdate(Teil)
{
    if (!settings.optionsbereit) return;
    settings.tpaktiv = haken(Teil::tpaktiv);
    settings.hpaktiv = haken(Teil::hpaktiv);
    settings.bf1aktiv = haken(Teil::bf1aktiv);
    settings.bf1sperre = haken(Teil::bf1sperre);
    settings.bf2aktiv = haken(Teil::bf2aktiv);
    settings.bf2sperre = haken(Teil::bf2sperre);
    settings.bfparallel = settings.bf1aktiv && !settings.bf1sperre && settings.bf2aktiv && !settings.bf2sperre;
    settings.bf1einrasten = haken(Teil::bf1einrasten);
    settings.bf2einrasten = haken(Teil::bf2einrasten);
    rufen(anschluesse.filtersymbole);
    rufen(anschluesse.filterwerte);
}

std::uint32_t lcdgrundfarbe(std::int32_t item)
{
    switch (item) {
    case 0: return 0x789068; // LCDgrün
    case 1: return 0xAE9468; // LCDblau
    case 2: return 0x0D6DD9; // LCDrot
    case 3: return static_cast<std::uint32_t>(settings.eigenefarbe.load());
    default: return settings.lcdfarbe;
    }
}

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

std::int32_t mixerlautstaerke(std::int32_t p) { return (10 - p) * 6553; }

void mixerupdate(Teil sender)
{
    if (!settings.optionsbereit) return;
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
    optionsupdate(Teil::panel);
    filtmodusupdate(Teil::panel);
    mixerupdate(Teil::digaus);
}
