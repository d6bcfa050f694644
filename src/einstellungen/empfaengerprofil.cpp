// Receiver profiles: selecting a profile and slot, showing its cut-offs, measuring, storing.
#include <algorithm>
#include <charconv>
#include <string>

#include "analyse/analyse.h"
#include "kern/config.h"
#include "einstellungen/optionshandler.h"
#include "einstellungen/optionsintern.h"
#include "kern/settings.h"

// Turns a stored bin into hertz as bin * 11025 * 0.5 / 512, with two decimals and the caller's
// separator, padded to at least four characters. Bin 100 gives 551250 / 512 = 1076.66015625,
// printed "1076.66", then "1076,66 Hz" with ",".
std::string grenzfrqtext(std::int32_t bin, const std::string& dezimaltrenner)
{
    // The integer product first, as the stored bins are meant.
    const double hz = static_cast<double>(static_cast<std::int64_t>(bin) * 11025) * 0.5 / 512.0;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, hz, std::chars_format::fixed, 2);
    std::string s(buf, res.ptr);
    if (const auto punkt = s.find('.'); punkt != std::string::npos) s.replace(punkt, 1, dezimaltrenner);
    if (s.size() < 4) s.append(4 - s.size(), ' ');
    return s + " Hz";
}

// Fills the working curve with the slot's stored curve divided by its norm; a norm of 0 gives a
// flat curve of 1.0. An out-of-range slot leaves the curve as it was.
void zfkurveupdate(std::int32_t slot)
{
    if (slot < 0 || slot >= modslots) return;
    const Tempfaenger& e = settings.aktempfaenger;
    const double norm = e.norm[slot];
    for (int i = 0; i < zfbins; ++i) settings.zfkurve[i] = norm != 0.0 ? e.kurve[slot][i] / norm : 1.0;
}

// The sender picks the work: a receiver choice loads that profile from config, a modulation choice
// sets modindex, and "apply measurement" writes names and profile back to config. The cut-off
// texts are refreshed on every call, whatever the sender.
void zfoptions(Teil sender)
{
    const std::int32_t r = wahl(Teil::empfaenger);
    const std::int32_t m = wahl(Teil::modulation);
    // Only three receiver profiles are accepted.
    const bool rgut = r >= 0 && r < 3;
    const bool mgut = m >= 0 && m < modslots;
    Tempfaenger& akt = settings.aktempfaenger;

    if (sender == Teil::empfaenger && rgut) {
        akt = config.empfaenger[r];
        setitems(Teil::modulation, moditems(akt));
        setlistenwahl(Teil::modulation, m);
        settext(Teil::empfaengername, akt.name.utf8());
        if (mgut) settext(Teil::modulationsname, akt.modname[m].utf8());
        zfkurveupdate(m);
    }
    if (sender == Teil::modulation && mgut) {
        settings.modindex = m;
        settext(Teil::modulationsname, akt.modname[m].utf8());
        zfkurveupdate(m);
    }

    // Clamped so that a modindex the dialog never set still indexes the bin arrays.
    const std::int32_t mi = std::clamp<std::int32_t>(settings.modindex, 0, modslots - 1);
    settext(Teil::untergrenze, grenzfrqtext(akt.untergrenze[mi], anschluesse.dezimaltrenner));
    settext(Teil::obergrenze, grenzfrqtext(akt.obergrenze[mi], anschluesse.dezimaltrenner));

    if (sender == Teil::messunguebernehmen && rgut && mgut) {
        // The list shows the whole text at once; the record keeps 16 characters.
        setitem(Teil::empfaenger, r, std::to_string(r) + ":" + text(Teil::empfaengername));
        setitem(Teil::modulation, m, std::to_string(m) + ":" + text(Teil::modulationsname));
        setlistenwahl(Teil::empfaenger, r);
        setlistenwahl(Teil::modulation, m);
        akt.modname[m].assign(text(Teil::modulationsname));
        akt.name.assign(text(Teil::empfaengername));
        config.empfaenger[r] = akt;
        setposition(Teil::messfortschritt, 0);
        setenabled(Teil::messunguebernehmen, false);
    }
}

// Only starts a run: flattens the curve and resets the tick; messlaufschritt does the measuring.
void einmessenClick(Teil)
{
    std::fill(std::begin(settings.zfkurve), std::end(settings.zfkurve), 1.0);
    settings.messlauf = true;
    settings.messtakt = 0;
}

// One tick per call. The 100th tick (messtakt 100) ends the run, smooths, derives cut-offs and
// enables "apply". zfoptions(Teil::timer) matches no branch there, so it only refreshes the
// cut-off texts.
void messlaufschritt()
{
    if (!settings.messlauf) return;
    settings.messtakt = settings.messtakt + 1;
    if (settings.anzeigemodus == 0) fftupdate(); // the time view computes no spectrum
    zfmessen();
    if (settings.messtakt > 99) {
        settings.messlauf = false;
        zfglaetten();
        zfgrenzen();
        setenabled(Teil::messunguebernehmen, true);
        zfoptions(Teil::timer);
    }
    setposition(Teil::messfortschritt, settings.messtakt);
}
