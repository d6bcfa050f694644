/*
 * Maps named settings onto panel controls. On first use it builds a table with one row per control
 * that carries a setting name. Each row's range is converted from control units into setting units
 * according to its Umrechnung. inseinheit reads a value from the control's position, and
 * steuerwert converts the other way before the set is dispatched by control kind. The string
 * overloads accept words or numbers. The name overloads, and the NAME=VALUE form, first look up
 * the row. Every set runs with settings.optionsbereit held false.
 */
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

// Control value -> setting unit.
double inseinheit(Umrechnung u, std::int32_t p)
{
    // For example, percent 25 gives 0.25. Decibel 50 gives 0 and 0 gives -50. Stage 3 gives 7.
    switch (u) {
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

// The rows, in the order of the controls, each with its range mapped from the control's.
std::vector<Teinstellung> tabellebauen()
{
    std::vector<Teinstellung> v;
    for (int i = 0; i < teilanzahl; ++i) {
        const Teil t = static_cast<Teil>(i);
        const Teilinfo& c = info(t);
        if (!c.einstellung) continue;
        // A radio group's -1 (nothing chosen) is no value a setting takes.
        const double a = inseinheit(c.umrechnung, c.art == Art::gruppe ? 0 : c.min);
        const double b = inseinheit(c.umrechnung, c.max);
        // Taking min and max restores the order when the conversion reverses it. For example, a
        // stage control running 0..10 converts to 10..0, and the row stores 0..10.
        v.push_back({c.einstellung, t, c.umrechnung, std::min(a, b), std::max(a, b), c.einheit, c.datei});
    }
    return v;
}

const std::vector<Teinstellung>& tabelle()
{
    // Built on the first call and kept for the life of the program, so the span that einstellungen
    // returns stays valid.
    static const std::vector<Teinstellung> t = tabellebauen();
    return t;
}

// Setting unit -> control value, before the control's own clamping.
std::int32_t steuerwert(const Teinstellung& e, double v)
{
    // Reverses inseinheit: 0.25 percent gives 25, -6 dB gives 44, and stage 7 gives 3.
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
    // A list control offers its current items. Any other control offers the fixed items from its
    // info.
    if (info(e.teil).art == Art::liste) return items(e.teil);
    return {info(e.teil).items.begin(), info(e.teil).items.end()};
}

bool gleichohnegross(std::string_view a, std::string_view b)
{
    // Case is folded for ASCII letters only; every other byte must match exactly.
    auto klein = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return klein(x) == klein(y); });
}

bool zahllesen(std::string_view wert, double& v)
{
    const char* anfang = wert.data();
    const char* ende = wert.data() + wert.size();
    // from_chars does not take a leading '+', so one is skipped here. The whole text must be used
    // up, so "12x" and "" fail while "+3.5" gives 3.5.
    if (anfang != ende && *anfang == '+') ++anfang;
    const auto res = std::from_chars(anfang, ende, v);
    return !wert.empty() && res.ec == std::errc{} && res.ptr == ende;
}

} // namespace

bool textwertig(const Teinstellung& e) { return e.umrechnung == U::text || e.umrechnung == U::auswahl; }

std::span<const Teinstellung> einstellungen() { return tabelle(); }

const Teinstellung* einstellungsuchen(std::string_view name)
{
    for (const auto& e : tabelle())
        if (name == e.name) return &e;
    return nullptr;
}

// Reads the control's live position, so the result follows any change made on the panel.
double einstellungswert(const Teinstellung& e) { return inseinheit(e.umrechnung, position(e.teil)); }

std::string einstellungstext(const Teinstellung& e)
{
    if (e.umrechnung == U::text) return text(e.teil);
    if (e.umrechnung == U::auswahl) {
        const auto liste = auswahlitems(e);
        const std::int32_t i = wahl(e.teil);
        // An index outside the list, such as -1 for nothing chosen, gives an empty text.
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
    // The previous value of optionsbereit is restored afterwards, not simply set to true, so a
    // nested call leaves it as it found it.
    const bool bereit = settings.optionsbereit;
    settings.optionsbereit = false;
    const std::int32_t p = steuerwert(e, wert);
    switch (info(e.teil).art) {
    case Art::haken: sethaken(e.teil, p != 0); break;
    case Art::gruppe: setwahl(e.teil, p); break;
    case Art::liste: setlistenwahl(e.teil, p); break;
    // The control itself clamps the value; wertsetzen detects that by reading the value back.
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
        // A number is taken as an item index, which must be at least 0 and below the item count;
        // "2" chooses the third item. A fractional index is handed on and rounded in steuerwert.
        if (zahllesen(wert, v) && v >= 0 && v < static_cast<double>(liste.size()))
            return einstellungsetzen(e, v, fehler);
        std::string moeglich;
        // The choices are joined with ", " for the message.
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
    // The text is split at the first '=', so "a=b=c" sets "a" to "b=c".
    const auto gleich = zuweisung.find('=');
    if (gleich == std::string_view::npos) {
        fehler = verketten({"'", zuweisung, "': expected NAME=VALUE"});
        return false;
    }
    return einstellungsetzen(zuweisung.substr(0, gleich), zuweisung.substr(gleich + 1), fehler);
}
