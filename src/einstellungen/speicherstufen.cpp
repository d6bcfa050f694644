/*
 * Keeps, for each of the memories 1..6, a map from stage-row setting name to value in the
 * setting's unit, beside the filter memories in config. speicherstufenbelegen fills a memory from
 * the controls and speicherstufenholen writes it back through einstellungsetzen.
 * speicherstufenladen and speicherstufenablegen move the whole set to and from the [speicher.N]
 * tables of a parsed settings file. text() flattens everything into one string so two states can
 * be compared. Rows count only when stufenzeile finds their table among the chain's stages.
 */
#include "einstellungen/speicherstufen.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "einstellungen/einstellungsnamen.h"
#include "einstellungen/optionsmodell.h"
#include "kern/verketten.h"
#include "stufen/kette.h"

Tspeicherstufen speicherstufen{};

namespace {

// %g keeps six significant digits, so 0.123456789 prints as 0.123457 and 1000 as 1000.
std::string zahl(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

std::string Tspeicherstufen::text() const
{
    std::string s;
    for (int n = 1; n <= 6; ++n)
        for (const auto& [name, wert] : speicher[n]) s += verketten({std::to_string(n), " ", name, "=", zahl(wert), "\n"});
    return s;
}

bool stufenzeile(const Teinstellung& e)
{
    // A row without a table name is never a stage row.
    if (!e.datei) return false;
    for (const Tstufe* s : kette())
        if (std::string_view(s->name()) == e.datei) return true;
    return false;
}

void speicherstufenbelegen(int n)
{
    if (n < 1 || n > 6) return;
    // A fresh map replaces the memory's old one, so rows no longer in the chain drop out.
    Tstufenwerte w;
    for (const Teinstellung& e : einstellungen())
        if (stufenzeile(e)) w[e.name] = einstellungswert(e);
    speicherstufen.speicher[n] = std::move(w);
}

void speicherstufenholen(int n)
{
    if (n < 1 || n > 6) return;
    for (const auto& [name, wert] : speicherstufen.speicher[n]) {
        const Teinstellung* e = einstellungsuchen(name);
        std::string fehler;
        // Names that are unknown or no longer a stage row are passed over; a failed set leaves the
        // other values to be set all the same.
        if (e && stufenzeile(*e)) einstellungsetzen(*e, wert, fehler);
    }
}

bool stufenwertelesen(const toml::table& t, const std::string& ort, Tstufenwerte& werte,
                      std::vector<std::string>& meldungen, bool streng)
{
    // Only stage rows are looked up; any other key in the table is ignored here, and keys absent
    // from the table leave `werte` as it was.
    for (const Teinstellung& e : einstellungen()) {
        if (!stufenzeile(e)) continue;
        const toml::node* k = t.get(e.name);
        if (!k) continue;
        double v = 0.0;
        // Switches take only true or false; every other row takes an integer or a float, so "1"
        // for a switch or true for a frequency is a type error.
        if (e.umrechnung == Umrechnung::schalter && k->is_boolean()) v = k->as_boolean()->get() ? 1.0 : 0.0;
        else if (e.umrechnung != Umrechnung::schalter && k->is_integer()) v = static_cast<double>(k->as_integer()->get());
        else if (e.umrechnung != Umrechnung::schalter && k->is_floating_point()) v = k->as_floating_point()->get();
        else {
            meldungen.push_back(verketten({ort, " ", e.name, e.umrechnung == Umrechnung::schalter ? " must be true or false" : " must be a number"}));
            if (streng) return false;
            continue;
        }
        // The 1e-9 slack lets a value that lost its last digit in print still pass, for example
        // 0.0099999999999 against a minimum of 0.01.
        if (!std::isfinite(v) || v < e.min - 1e-9 || v > e.max + 1e-9) {
            meldungen.push_back(verketten({ort, " ", e.name, " = ", zahl(v), " is outside ", zahl(e.min), "..", zahl(e.max)}));
            if (streng) return false;
            continue;
        }
        werte[e.name] = v;
    }
    // When `streng` is false this is always true; the messages carry what was left out.
    return true;
}

void stufenwerteablegen(const Tstufenwerte& werte, toml::table& t)
{
    for (const auto& [name, wert] : werte) {
        const Teinstellung* e = einstellungsuchen(name);
        if (!e) continue;
        if (e->umrechnung == Umrechnung::schalter) t.insert_or_assign(name, wert != 0.0);
        else if (wert == std::round(wert)) t.insert_or_assign(name, static_cast<std::int64_t>(std::llround(wert)));
        else t.insert_or_assign(name, wert);
    }
}

void speicherstufenladen(const toml::table& datei, std::vector<std::string>& meldungen)
{
    // Starts empty, so a file without [speicher] leaves every memory without stage values.
    speicherstufen = {};
    const toml::node* alle = datei.get("speicher");
    if (!alle) return;
    if (!alle->is_table()) {
        meldungen.push_back("[speicher] must be a table; the memories keep no stage settings");
        return;
    }
    for (const auto& [key, wert] : *alle->as_table()) {
        const std::string k(key.str());
        const std::string ort = verketten({"[speicher.", k, "]"});
        // Only the single characters 1 to 6 name a memory; "01", "7" or "0" are reported and
        // skipped.
        if (k.size() != 1 || k[0] < '1' || k[0] > '6') {
            meldungen.push_back(verketten({ort, ": unknown memory (1..6)"}));
            continue;
        }
        if (!wert.is_table()) {
            meldungen.push_back(verketten({ort, " must be a table"}));
            continue;
        }
        // Lenient reading: a bad value costs that value, not the memory or the file.
        stufenwertelesen(*wert.as_table(), ort, speicherstufen.speicher[k[0] - '0'], meldungen, false);
    }
}

void speicherstufenablegen(toml::table& datei)
{
    bool etwas = false;
    for (int n = 1; n <= 6; ++n) etwas |= !speicherstufen.speicher[n].empty();
    // Nothing stored and nothing in the file: the file stays untouched.
    if (!etwas && !datei.contains("speicher")) return;
    toml::table alle;
    for (int n = 1; n <= 6; ++n) {
        if (speicherstufen.speicher[n].empty()) continue;
        toml::table t;
        stufenwerteablegen(speicherstufen.speicher[n], t);
        alle.insert_or_assign(std::to_string(n), std::move(t));
    }
    // An existing [speicher] is rebuilt from scratch, so memories emptied since are removed, and
    // an all-empty set erases the table.
    if (alle.empty()) datei.erase("speicher");
    else datei.insert_or_assign("speicher", std::move(alle));
}
