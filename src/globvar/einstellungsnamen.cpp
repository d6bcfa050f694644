/*
 * Maps the documented setting names to dialog controls, each with a unit conversion and a range in
 * that unit. einstellungsuchen finds a row by name, einstellungswert reads a control back in the
 * setting's unit, and the three einstellungsetzen overloads parse "NAME=VALUE", then the value,
 * then convert and set the control. steuerwert and einstellungswert are inverse conversions
 * between unit and control position. Range limits are not enforced in these setters; the row's min
 * and max are there for callers that check them.
 */
#include "globvar/einstellungsnamen.h"

#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include "globvar/rnd.h"
#include "globvar/settings.h"

namespace {

using U = Umrechnung;

// Each row gives name, control, conversion, minimum, maximum and unit text; lookups go by name in
// table order.
const std::array<Teinstellung, 26> tabelle = {{
    {"hpgrenzfrq", Teil::hpgrenz, U::direkt, 20, 1000, "Hz"},
    {"tpgrenzfrq", Teil::tpgrenz, U::direkt, 1000, 4000, "Hz"},
    {"hpordnung", Teil::hpord, U::direkt, 1, 5, "order/2"},
    {"tpordnung", Teil::tpord, U::direkt, 1, 5, "order/2"},
    {"hptpcharakter", Teil::filtercharackt, U::direkt, 0, 1, "0 Butterworth, 1 Chebyshev 3 dB"},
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
    {"sperrpegel", Teil::TrackBar2, U::dezibel, -50, -10, "dB"},
    {"tonaktiv", Teil::CheckBox2, U::schalter, 0, 1, "on/off"},
    {"tonfrequenz", Teil::TrackBar3, U::direkt, 1, 4000, "Hz"},
    {"fftglaettung", Teil::fftglatt, U::direkt, 0, 3, "0 Keine, 1 Mittel, 2 Hoch, 3 Spitzen"},
    {"levelmodus", Teil::Radiolevel, U::direkt, 0, 2, "0 Spitze, 1 Effektiv, 2 Dynamik"},
    {"digaus", Teil::TrackBardigaus, U::stufe, 0, 10, "output step, 9 = unity gain"},
}};

// Setting unit -> control value, before the control's own clamping.
std::int32_t steuerwert(const Teinstellung& e, double v)
{
    switch (e.umrechnung) {
    case U::direkt: return rnd(v);
    // Examples: prozent 0.05 gives 5, dezibel -30 gives 20, stufe 9 gives 1, and any nonzero
    // switch value gives 1.
    case U::prozent: return rnd(v * 100.0);
    case U::dezibel: return rnd(v + 50.0);
    case U::schalter: return v != 0.0 ? 1 : 0;
    case U::stufe: return rnd(10.0 - v);
    }
    return 0;
}

// Appends piece by piece: g++ 12 misreports chains of string + on -O3.
std::string verketten(std::initializer_list<std::string_view> teile)
{
    std::string s;
    for (auto t : teile) s.append(t);
    return s;
}

} // namespace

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
    // The step scale runs backwards: position 1 reads as 9, position 10 as 0.
    case U::stufe: return 10 - p;
    }
    return 0;
}

bool einstellungsetzen(std::string_view name, double wert, std::string& fehler)
{
    const Teinstellung* e = einstellungsuchen(name);
    if (!e) {
        fehler = verketten({"unknown setting '", name, "'"});
        return false;
    }
    if (!std::isfinite(wert)) {
        fehler = verketten({"setting '", name, "': value is not a finite number"});
        return false;
    }
    // The flag is cleared only while the control is set and then restored to its earlier value,
    // not forced true, so a caller that had it off keeps it off.
    const bool bereit = settings.optionsbereit;
    settings.optionsbereit = false;
    const std::int32_t p = steuerwert(*e, wert);
    // The control's kind picks the setter: a checkbox gets p != 0, a group gets the index p,
    // anything else the position p.
    switch (info(e->teil).art) {
    case Art::haken: sethaken(e->teil, p != 0); break;
    case Art::gruppe: setwahl(e->teil, p); break;
    default: setposition(e->teil, p); break;
    }
    settings.optionsbereit = bereit;
    return true;
}

bool einstellungsetzen(std::string_view name, std::string_view wert, std::string& fehler)
{
    double v = 0.0;
    const char* anfang = wert.data();
    const char* ende = wert.data() + wert.size();
    // from_chars takes no leading plus, so "+5" is stepped past it and reads as 5.
    if (anfang != ende && *anfang == '+') ++anfang;
    const auto res = std::from_chars(anfang, ende, v);
    // Empty text, text that does not parse, and trailing characters such as "5x" are all rejected.
    if (wert.empty() || res.ec != std::errc{} || res.ptr != ende) {
        // For an unknown name the numeric overload is called only to produce its "unknown setting"
        // message, which takes precedence over "not a number".
        if (!einstellungsuchen(name)) return einstellungsetzen(name, 0.0, fehler);
        fehler = verketten({"setting '", name, "': '", wert, "' is not a number"});
        return false;
    }
    return einstellungsetzen(name, v, fehler);
}

bool einstellungsetzen(std::string_view zuweisung, std::string& fehler)
{
    const auto gleich = zuweisung.find('=');
    if (gleich == std::string_view::npos) {
        fehler = verketten({"'", zuweisung, "': expected NAME=VALUE"});
        return false;
    }
    // Split at the first '=', with no trimming: "a=b=c" gives the value "b=c", which fails as a
    // number, and "x = 5" looks up "x " and finds no such setting.
    return einstellungsetzen(zuweisung.substr(0, gleich), zuweisung.substr(gleich + 1), fehler);
}
