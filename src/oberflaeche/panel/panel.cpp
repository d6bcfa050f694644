// Start-up tick, display refresh and closing sequence of the main panel.
#include "oberflaeche/panel/panel.h"

#include <string>
#include <utility>

#include "kern/config.h"
#include "kern/rnd.h"
#include "kern/settings.h"

Tpanel panel;
Tpanelanschluesse panelanschluss;

namespace {

// The name of memory n, or none for a number a damaged settings file may hold.
std::string speichername(std::int32_t n)
{
    // An out-of-range number gives an empty name instead of reading past config.speicher.
    if (n < 0 || n >= static_cast<std::int32_t>(std::size(config.speicher))) return {};
    return config.speicher[n].name.utf8();
}

void anlauftakt()
{
    auto& a = panelanschluss;
    // Timer2 is stopped before the display timer starts, so the start-up work runs once; the next
    // Timer2 tick comes only from ausschaltenbeginnen.
    panel.fenster->timer2(false);
    panel.fenster->timer1(true);
    rufen(a.wavestart);
    rufen(a.grafikinit);
    rufen(a.fftinit);
    rufen(a.bgfarbeClick);
    rufen(a.filtmodusupdate);
    rufen(a.optionsupdate);
    // This is set before oberflupdate, which returns without drawing while it is false.
    panel.oberflbereit = true;
    oberflupdate();
    const std::int32_t n = settings.aktivetaste;
    // Shows the active button's number with its memory name, which is empty when the saved number
    // is out of range.
    rufen(a.namenszeile, n, speichername(n));
}

void schliesstakt()
{
    rufen(panelanschluss.endbild);
    ++panel.schliesstakt;
    // Sound stops on the second closing tick and the window closes on the eighth, so endbild gets
    // several ticks to draw first.
    if (panel.schliesstakt == 2) rufen(panelanschluss.wavestop);
    if (panel.schliesstakt > 7) panel.fenster->schliessen();
}

} // namespace

void Timer2Timer()
{
    if (panel.ausschalten) schliesstakt();
    else anlauftakt();
}

void Timer1Timer()
{
    auto& a = panelanschluss;
    // Mode 0 draws time traces. Mode 1 draws the spectrum with the chosen smoothing. Mode 2 shows
    // levels with fixed mid smoothing and SNR. Any other value draws only the markers and labels
    // below.
    switch (settings.anzeigemodus) {
    case 0:
        rufen(a.zeitspuren);
        rufen(a.spurpunkte);
        rufen(a.spurenzeigen);
        break;
    case 1:
        rufen(a.fftupdate);
        switch (settings.fftglaettung) {
        case 0: rufen(a.glattkeine); break;
        case 1: rufen(a.glattmittel); break;
        case 2: rufen(a.glatthoch); break;
        case 3: rufen(a.glattspitzen); break;
        default: break;
        }
        rufen(a.spektrumspuren);
        rufen(a.spurpunkte);
        rufen(a.spurenzeigen);
        break;
    case 2:
        rufen(a.fftupdate);
        rufen(a.glattmittel);
        rufen(a.snrupdate);
        rufen(a.pegelzeigen);
        break;
    default:
        break;
    }
    rufen(a.marken);
    if (settings.messlauf) rufen(a.messlaufschritt);
    rufen(a.markentakt);
    // The tone frequency is a whole number of hertz.
    rufen(a.labelhilf1, std::to_string(rnd(settings.tonanzeige)));
    rufen(a.notchanzeige, autonotchstufe.bild());
}

void oberflupdate()
{
    if (!panel.oberflbereit) return;
    switch (settings.anzeigemodus) {
    case 0: rufen(panelanschluss.skalazeit); break;
    case 1: rufen(panelanschluss.skalaspektrum); break;
    case 2: rufen(panelanschluss.skalapegel); break;
    default: break;
    }
}

void ausschaltenbeginnen()
{
    panel.ausschalten = true;
    // Timer1 is stopped first, so no display tick runs during the closing sequence; Timer2Timer
    // now takes the schliesstakt branch.
    panel.fenster->timer1(false);
    panel.fenster->timer2(true);
}
