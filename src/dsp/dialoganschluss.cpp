// The settings dialog's side of the panel. Until the dialog window exists, the settings model
// stands in for it: the same handlers over the same controls, without a window to show.
#include "dsp/dialoganschluss.h"

#include <string>
#include <vector>

#include "dsp/form1.h"
#include "dsp/panel.h"
#include "globvar/optionshandler.h"
#include "grafik/filteranzeige.h"
#include "grafik/lcd.h"
#include "platform/mixer_alsa.h"
#include "waveiounit/mixer.h"

// Fills two hook tables: panelanschluss, the dialog-side handlers that the panel calls, and
// anschluesse, the handlers the dialog calls back into for the panel, the display and the mixer.
// The two window lambdas capture `form` by reference, so the form must outlive every call of
// fensterverschieben and fensterposition.
void dialogverdrahten(TForm1& form)
{
    auto& p = panelanschluss;
    p.bgfarbeClick = [] { bgfarbeClick(Teil::panel); };
    p.filtmodusupdate = [] { filtmodusupdate(Teil::panel); };
    p.optionsupdate = [] { optionsupdate(Teil::panel); };
    p.speicherabruf = [](std::int32_t n) { speicherabruf(n); };
    p.ausgangsstufe = [](std::int32_t stufe) {
        // The panel's stage and the trackbar count in opposite directions. For example, stage 3
        // sets TrackBardigaus to 7. mixerupdate then passes that new position on to the mixer.
        setposition(Teil::TrackBardigaus, 10 - stufe);
        mixerupdate(Teil::TrackBardigaus);
    };
    p.messlaufschritt = messlaufschritt;
    p.labelhilf1 = [](const std::string& t) { settext(Teil::Labelhilf1, t); };
    p.optionenzeigen = nullptr; // no dialog window yet

    auto& a = anschluesse;
    a.oberflupdate = oberflupdate;
    a.lcdupdate = lcdupdate;
    a.filtersymbole = filtersymbole;
    a.filterwerte = filterwerte;
    a.namenszeile = [](std::int32_t n, const std::string& name) { namenszeile(n, name); };
    a.fensterverschieben = [&form](std::int32_t x, std::int32_t y) { form.verschieben(x, y); };
    a.fensterposition = [&form] { return std::pair<std::int32_t, std::int32_t>(form.left(), form.top()); };

    // The ALSA mixer is opened and attached first, so mixerinit already has a mixer to work on.
    a.mixerinit = [] {
        mixerattach(alsamixeropen());
        mixerinit();
    };
    a.mixersave = mixersave;
    a.mixermute = mixermute;
    a.mixerrestore = mixerrestore;
    a.mixernovolume = mixernovolume;
    a.mixerinputnames = [] {
        std::vector<std::string> namen;
        // The index runs up to and including mixerinputmax, so a mixerinputmax of 3 gives four
        // names, each converted to UTF-8.
        for (std::int32_t i = 0; i <= mixer.mixerinputmax; ++i) namen.push_back(mixer.mixerinputnames[i].utf8());
        return namen;
    };
    a.mixerselect = mixerselect;
    a.mixerinputvolume = mixerinputvolume;
    a.mixervolume = mixervolume;
}

// "config.dat" is a relative path, so it resolves against the working directory. The result is
// optionsstart's result, passed through unchanged.
bool dialogstart()
{
    return optionsstart("config.dat");
}

// optionsende saves to the same relative "config.dat" that dialogstart loaded from, and reports a
// failure through `fehler`.
bool dialogende(std::string& fehler)
{
    return optionsende(fehler, "config.dat");
}
