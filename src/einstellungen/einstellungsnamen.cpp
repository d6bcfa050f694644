#include "einstellungen/einstellungsnamen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kern/rnd.h"
#include "kern/settings.h"
#include "kern/verketten.h"

namespace {

using U = Umrechnung;

// Adding a setting: give it a control (a Teil with its range in optionsmodell.cpp, on a dialog
// page or hidden), then add one row here: the name --set takes, the control, how the value
// maps to it, the range and unit, and the "ohrwald.toml" table that stores it (one table per
// subject, e.g. "geraete", "aufnahme", or the stage's own name). Nothing else: --set,
// --list-settings, ohrwald.toml and the dialog all reach the setting through its row.
// - on/off: U::schalter over an Art::haken; a slider or number: U::direkt (or dezibel, prozent)
//   over an Art::regler, whose min/max clamp.
// - a text (device name, folder, window geometry): U::text over an Art::text control.
// - a choice of words ("niedrig", "normal", "sicher"): U::auswahl over an Art::gruppe whose
//   items are the words (or an Art::liste); the file stores the word.
// Rows without a table live in config.dat's record (configinit/configupdate); every other row
// names a table, since the record has no room (the filters' orders and character among them:
// the record's memories hold only cut-offs and switches).
const Teinstellung tabelle[] = {
    {"hpgrenzfrq", Teil::hpgrenz, U::direkt, 20, 1000, "Hz"},
    {"tpgrenzfrq", Teil::tpgrenz, U::direkt, 1000, 4000, "Hz"},
    {"hpordnung", Teil::hpord, U::direkt, 1, 5, "order/2", "filter"},
    {"tpordnung", Teil::tpord, U::direkt, 1, 5, "order/2", "filter"},
    {"hptpcharakter", Teil::filtercharackt, U::direkt, 0, 1, "0 Butterworth, 1 Chebyshev 3 dB", "filter"},
    {"bf1mittefrq", Teil::bf1mitte, U::direkt, 100, 4000, "Hz"},
    {"bf2mittefrq", Teil::bf2mitte, U::direkt, 100, 4000, "Hz"},
    {"bf1breite", Teil::bf1breit, U::prozent, 0.01, 0.21, "relative bandwidth"},
    {"bf2breite", Teil::bf2breit, U::prozent, 0.01, 0.21, "relative bandwidth"},
    {"hpaktiv", Teil::hpein, U::schalter, 0, 1, "on/off"},
    {"tpaktiv", Teil::Tpein, U::schalter, 0, 1, "on/off"},
    {"bf1aktiv", Teil::bf1ein, U::schalter, 0, 1, "on/off"},
    {"bf2aktiv", Teil::bf2ein, U::schalter, 0, 1, "on/off"},
    {"bf1sperre", Teil::bfsperr1, U::schalter, 0, 1, "on/off"},
    {"bf2sperre", Teil::bfsperr2, U::schalter, 0, 1, "on/off"},
    {"bf1einrasten", Teil::pll1checkbox, U::schalter, 0, 1, "on/off"},
    {"bf2einrasten", Teil::pll2checkbox, U::schalter, 0, 1, "on/off"},
    {"dynverstaktiv", Teil::checkboxdynverst, U::schalter, 0, 1, "on/off"},
    {"dynvauto", Teil::CheckBoxdynvauto, U::schalter, 0, 1, "on/off"},
    {"rauschpegel", Teil::TrackBarrausch, U::dezibel, -50, -10, "dB"},
    {"sperrpegel", Teil::TrackBar2, U::dezibel, -50, -10, "dB", "rauschsperre"},
    {"tonaktiv", Teil::CheckBox2, U::schalter, 0, 1, "on/off", "tonreduktion"},
    {"tonfrequenz", Teil::TrackBar3, U::direkt, 1, 4000, "Hz", "tonreduktion"},
    {"entrauscher", Teil::entrauscherein, U::schalter, 0, 1, "on/off", "entrauscher"},
    {"entrauscherdb", Teil::entrauscherregler, U::direkt, 0, 40, "dB, largest noise reduction", "entrauscher"},
    {"agc", Teil::agcein, U::schalter, 0, 1, "on/off", "regelung"},
    {"agcziel", Teil::agcregler, U::direkt, -30, -6, "dBFS, target peak level", "regelung"},
    {"fftglaettung", Teil::fftglatt, U::direkt, 0, 3, "0 Keine, 1 Mittel, 2 Hoch, 3 Spitzen"},
    {"levelmodus", Teil::Radiolevel, U::direkt, 0, 2, "0 Spitze, 1 Effektiv, 2 Dynamik"},
    {"digaus", Teil::TrackBardigaus, U::stufe, 0, 10, "output step, 9 = unity gain"},
    {"austaster", Teil::austasterein, U::schalter, 0, 1, "on/off", "austaster"},
    {"austasterschwelle", Teil::austasterregler, U::direkt, 10, 40, "dB above the level around", "austaster"},
    {"autonotch", Teil::autonotchein, U::schalter, 0, 1, "on/off", "autonotch"},
    {"latenz", Teil::latenz, U::auswahl, 0, 2, "niedrig, normal or sicher", "geraete"},
    {"eingangsgeraet", Teil::eingangsgeraet, U::text, 0, 0, "capture device, empty: the default", "geraete"},
    {"ausgangsgeraet", Teil::ausgangsgeraet, U::text, 0, 0, "playback device, empty: the default", "geraete"},
    {"aufnahmeordner", Teil::aufnahmeordner, U::text, 0, 0, "folder, empty: the music folder's Ohrwald", "aufnahme"},
    {"aufnahmequelle", Teil::aufnahmequelle, U::auswahl, 0, 2, "ausgang, eingang or beide (stereo: left input)", "aufnahme"},
    {"aufnahmeformat", Teil::aufnahmeformat, U::auswahl, 0, 1, "flac or wav", "aufnahme"},
    {"spektrumoffen", Teil::spektrumoffen, U::schalter, 0, 1, "on/off, the window open at the start", "spektrum"},
    {"spektrumlage", Teil::spektrumlage, U::text, 0, 0, "x,y,width,height in pixels; empty: placed anew", "spektrum"},
    {"spektrumquelle", Teil::spektrumquelle, U::auswahl, 0, 1, "ausgang or eingang, what the waterfall shows", "spektrum"},
    {"spektrumunten", Teil::spektrumunten, U::direkt, -160, -10, "dBFS, bottom of the waterfall's colour scale", "spektrum"},
    {"spektrumoben", Teil::spektrumoben, U::direkt, -150, 0, "dBFS, top of the waterfall's colour scale", "spektrum"},
};

// Setting unit -> control value, before the control's own clamping.
std::int32_t steuerwert(const Teinstellung& e, double v)
{
    switch (e.umrechnung) {
    case U::direkt: return rnd(v);
    case U::prozent: return rnd(v * 100.0);
    case U::dezibel: return rnd(v + 50.0);
    case U::schalter: return v != 0.0 ? 1 : 0;
    case U::stufe: return rnd(10.0 - v);
    case U::auswahl: return rnd(v);
    case U::text: return 0;
    }
    return 0;
}

// The items an auswahl chooses from.
std::vector<std::string> auswahlitems(const Teinstellung& e)
{
    if (info(e.teil).art == Art::liste) return items(e.teil);
    return {info(e.teil).items.begin(), info(e.teil).items.end()};
}

bool gleichohnegross(std::string_view a, std::string_view b)
{
    auto klein = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return klein(x) == klein(y); });
}

bool zahllesen(std::string_view wert, double& v)
{
    const char* anfang = wert.data();
    const char* ende = wert.data() + wert.size();
    if (anfang != ende && *anfang == '+') ++anfang;
    const auto res = std::from_chars(anfang, ende, v);
    return !wert.empty() && res.ec == std::errc{} && res.ptr == ende;
}

} // namespace

bool textwertig(const Teinstellung& e) { return e.umrechnung == U::text || e.umrechnung == U::auswahl; }

std::span<const Teinstellung> einstellungen() { return tabelle; }

const Teinstellung* einstellungsuchen(std::string_view name)
{
    for (const auto& e : tabelle)
        if (name == e.name) return &e;
    return nullptr;
}

double einstellungswert(const Teinstellung& e)
{
    const std::int32_t p = position(e.teil);
    switch (e.umrechnung) {
    case U::direkt: return p;
    case U::prozent: return p * 0.01;
    case U::dezibel: return p - 50;
    case U::schalter: return p != 0 ? 1 : 0;
    case U::stufe: return 10 - p;
    case U::auswahl: return p;
    case U::text: return 0;
    }
    return 0;
}

std::string einstellungstext(const Teinstellung& e)
{
    if (e.umrechnung == U::text) return text(e.teil);
    if (e.umrechnung == U::auswahl) {
        const auto liste = auswahlitems(e);
        const std::int32_t i = wahl(e.teil);
        return i >= 0 && i < static_cast<std::int32_t>(liste.size()) ? liste[static_cast<std::size_t>(i)] : "";
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", einstellungswert(e));
    return buf;
}

bool einstellungsetzen(const Teinstellung& e, double wert, std::string& fehler)
{
    if (e.umrechnung == U::text) {
        fehler = verketten({"setting '", e.name, "' takes a text, not a number"});
        return false;
    }
    if (!std::isfinite(wert)) {
        fehler = verketten({"setting '", e.name, "': value is not a finite number"});
        return false;
    }
    const bool bereit = settings.optionsbereit;
    settings.optionsbereit = false;
    const std::int32_t p = steuerwert(e, wert);
    switch (info(e.teil).art) {
    case Art::haken: sethaken(e.teil, p != 0); break;
    case Art::gruppe: setwahl(e.teil, p); break;
    case Art::liste: setlistenwahl(e.teil, p); break;
    default: setposition(e.teil, p); break;
    }
    settings.optionsbereit = bereit;
    return true;
}

bool einstellungsetzen(const Teinstellung& e, std::string_view wert, std::string& fehler)
{
    if (e.umrechnung == U::text) {
        settext(e.teil, std::string(wert));
        return true;
    }
    if (e.umrechnung == U::auswahl) {
        const auto liste = auswahlitems(e);
        // "flac" for "FLAC": the case of a word carries no meaning.
        for (std::size_t i = 0; i < liste.size(); ++i)
            if (gleichohnegross(liste[i], wert)) return einstellungsetzen(e, static_cast<double>(i), fehler);
        double v = 0.0;
        if (zahllesen(wert, v) && v >= 0 && v < static_cast<double>(liste.size()))
            return einstellungsetzen(e, v, fehler);
        std::string moeglich;
        for (const auto& t : liste) moeglich.append(moeglich.empty() ? "" : ", ").append(t);
        fehler = verketten({"setting '", e.name, "': '", wert, "' is none of ", moeglich});
        return false;
    }
    double v = 0.0;
    if (!zahllesen(wert, v)) {
        fehler = verketten({"setting '", e.name, "': '", wert, "' is not a number"});
        return false;
    }
    return einstellungsetzen(e, v, fehler);
}

bool einstellungsetzen(std::string_view name, double wert, std::string& fehler)
{
    const Teinstellung* e = einstellungsuchen(name);
    if (!e) {
        fehler = verketten({"unknown setting '", name, "'"});
        return false;
    }
    return einstellungsetzen(*e, wert, fehler);
}

bool einstellungsetzen(std::string_view name, std::string_view wert, std::string& fehler)
{
    const Teinstellung* e = einstellungsuchen(name);
    if (!e) {
        fehler = verketten({"unknown setting '", name, "'"});
        return false;
    }
    return einstellungsetzen(*e, wert, fehler);
}

bool einstellungsetzen(std::string_view zuweisung, std::string& fehler)
{
    const auto gleich = zuweisung.find('=');
    if (gleich == std::string_view::npos) {
        fehler = verketten({"'", zuweisung, "': expected NAME=VALUE"});
        return false;
    }
    return einstellungsetzen(zuweisung.substr(0, gleich), zuweisung.substr(gleich + 1), fehler);
}
