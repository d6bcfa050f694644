// The panel's hooks wired to sound, display and analysis. The settings dialog's part is in
// dialoganschluss.cpp.
#include "oberflaeche/panel/verdrahtung.h"

#include "oberflaeche/panel/dialoganschluss.h"
#include "oberflaeche/panel/form1.h"
#include "oberflaeche/panel/panel.h"
#include "oberflaeche/panel/spektrumanschluss.h"
#include "oberflaeche/panel/tonwahl.h"
#include "analyse/analyse.h"
#include "oberflaeche/grafik/grafik.h"
#include "oberflaeche/grafik/lcd.h"
#include "oberflaeche/grafik/marken.h"
#include "oberflaeche/grafik/pegelanzeige.h"
#include "oberflaeche/grafik/skala.h"
#include "oberflaeche/grafik/spuren.h"
#include "lauf/waveio.h"

namespace {
// Set by the wavestart hook and cleared by wavestop; panelton reads it, and it keeps wavestop from
// running when the sound never started.
bool tonlaeuft = false;
} // namespace

void panelverdrahten(TForm1& form)
{
    // The panel and the graphics share the one form.
    panel.fenster = &form;
    grafik.fenster = &form;
    auto& a = panelanschluss;

    a.wavestart = [] {
        wavestart();
        tonlaeuft = true;
    };
    // Stopping what never started (closed before the start-up tick) is left out.
    a.wavestop = [] {
        if (tonlaeuft) wavestop();
        tonlaeuft = false;
    };

    a.grafikinit = grafikinit;
    a.skalazeit = skalazeit;
    a.skalaspektrum = skalaspektrum;
    a.skalapegel = skalapegel;
    a.zeitspuren = zeitspuren;
    a.spektrumspuren = spektrumspuren;
    a.spurpunkte = spurpunkte;
    a.spurenzeigen = spurenzeigen;
    a.pegelzeigen = pegelzeigen;
    a.tastezeigen = tastezeigen;
    a.namenszeile = [](std::int32_t n, const std::string& name) { namenszeile(n, name); };
    a.endbild = endbild;
    // The mark shows whether the recording runs at the moment the hook is called, not when it was
    // wired.
    a.marken = [] { aufnahmemarke(aufnahmeschreiber().laeuft()); };
    a.skinzeigen = skinzeigen;
    a.markentakt = markentakt;
    a.ausgangsstufezeigen = ausgangsstufezeigen;
    a.spektrumtaste = spektrumumschalten;

    a.fftinit = fftinit;
    a.fftupdate = fftupdate;
    a.glattkeine = glattkeine;
    a.glattmittel = glattmittel;
    a.glatthoch = glatthoch;
    a.glattspitzen = glattspitzen;
    a.snrupdate = snrupdate;

    // The settings dialog's hooks are wired last, after all of the panel's own.
    dialogverdrahten(form);
}

bool panelton()
{
    return tonlaeuft;
}
