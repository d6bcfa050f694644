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
    settings.tpgrenzfrq = position(Teil::tpgrenz);
    settings.hpgrenzfrq = position(Teil::hpgrenz);
    settings.tpordnung = position(Teil::tpord);
    settings.hpordnung = position(Teil::hpord);
    settings.dynverstaktiv = haken(Teil::checkboxdynverst);
    settings.dynvauto = haken(Teil::CheckBoxdynvauto);
    settings.tonaktiv = haken(Teil::CheckBox2);
    settings.tonfrequenz = position(Teil::TrackBar3);
    settings.austaster = haken(Teil::austasterein);
    settings.austasterschwelle = position(Teil::austasterregler);
    settings.autonotch = haken(Teil::autonotchein);
    latenzwahl.latenz = std::max(wahl(Teil::latenz), 0);
    settings.sperrpegel = position(Teil::TrackBar2) - 50;
    settings.entrauscher = haken(Teil::entrauscherein);
    settings.entrauscherdb = position(Teil::entrauscherregler);
    settings.agc = haken(Teil::agcein);
    settings.agcziel = position(Teil::agcregler);
    settings.bf1mittefrq = position(Teil::bf1mitte);
    settings.bf1breite = position(Teil::bf1breit) * 0.01;
    settings.rauschpegel = position(Teil::TrackBarrausch) - 50;
    settings.bf2mittefrq = position(Teil::bf2mitte);
    settings.bf2breite = position(Teil::bf2breit) * 0.01;
    // The design takes the character straight from the radio group.
    settings.hptpcharakter = wahl(Teil::filtercharackt);
    if (anschluesse.filterupdate) anschluesse.filterupdate();
    else filterupdate();
    rufen(anschluesse.filterwerte);
    settings.fftglaettung = wahl(Teil::fftglatt);
    settings.levelmodus = wahl(Teil::Radiolevel);
    if (sender == Teil::Radiolevel) rufen(anschluesse.oberflupdate);
}

void filtmodusupdate(Teil)
{
    if (!settings.optionsbereit) return;
    settings.tpaktiv = haken(Teil::Tpein);
    settings.hpaktiv = haken(Teil::hpein);
    settings.bf1aktiv = haken(Teil::bf1ein);
    settings.bf1sperre = haken(Teil::bfsperr1);
    settings.bf2aktiv = haken(Teil::bf2ein);
    settings.bf2sperre = haken(Teil::bfsperr2);
    settings.bfparallel = settings.bf1aktiv && !settings.bf1sperre && settings.bf2aktiv && !settings.bf2sperre;
    settings.bf1einrasten = haken(Teil::pll1checkbox);
    settings.bf2einrasten = haken(Teil::pll2checkbox);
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
    const std::int32_t i = wahl(Teil::ComboBoxmixereingang);
    if (von(Teil::ComboBoxmixereingang)) {
        rufen(anschluesse.mixerselect, i);
        rufen(anschluesse.mixerinputvolume, i, mixerlautstaerke(position(Teil::trackbareingang)));
    }
    if (von(Teil::trackbareingang))
        rufen(anschluesse.mixerinputvolume, i, mixerlautstaerke(position(Teil::trackbareingang)));
    if (von(Teil::trackbarsummeein)) rufen(anschluesse.mixervolume, 1, mixerlautstaerke(position(Teil::trackbarsummeein)));
    if (von(Teil::TrackBarsummeaus)) rufen(anschluesse.mixervolume, 2, mixerlautstaerke(position(Teil::TrackBarsummeaus)));
    if (von(Teil::TrackBarwaveaus)) rufen(anschluesse.mixervolume, 3, mixerlautstaerke(position(Teil::TrackBarwaveaus)));
    if (von(Teil::TrackBardigaus)) {
        const std::int32_t p = position(Teil::TrackBardigaus);
        // 2^(1 - p), exact for every position.
        blocks.ausgangsfaktor = std::ldexp(1.0, 1 - p);
        config.digaus = 10 - p;
    }
}

void einstellungenanwenden()
{
    optionsupdate(Teil::panel);
    filtmodusupdate(Teil::panel);
    mixerupdate(Teil::TrackBardigaus);
}
