/*
 * Reads and writes the [funkgeraet.speicher] table of the settings file for the global
 * funkbelegung. Loading resets the map first and skips each bad entry with a message; a missing or
 * non-table [funkgeraet] yields an empty map silently. Saving replaces the whole subtable, so a
 * mode dropped from the map also leaves the file.
 */
#include "einstellungen/funkgeraetdatei.h"

#include "einstellungen/funkgeraet.h"
#include "kern/verketten.h"

namespace {
constexpr const char* tabelle = "funkgeraet";
constexpr const char* untertabelle = "speicher";
} // namespace

void funkbelegungladen(const toml::table& datei, std::vector<std::string>& meldungen)
{
    funkbelegung = {};
    const toml::node* t = datei.get(tabelle);
    if (!t || !t->is_table()) return;
    const toml::node* s = t->as_table()->get(untertabelle);
    if (!s) return;
    // Unlike a non-table [funkgeraet], a non-table speicher is reported.
    if (!s->is_table()) {
        meldungen.push_back("[funkgeraet.speicher] must be a table of MODE = memory; no mode recalls a memory");
        return;
    }
    for (const auto& [schluessel, wert] : *s->as_table()) {
        const std::string_view modus = schluessel.str();
        if (!funkmodusgueltig(modus)) {
            meldungen.push_back(verketten({"[funkgeraet.speicher] '", modus, "' is no mode name (letters and digits); skipped"}));
            continue;
        }
        // Both checks must pass: the node must be an integer and its value 1..6.
        const auto n = wert.value<std::int64_t>();
        if (!wert.is_integer() || !n || *n < 1 || *n > 6) {
            meldungen.push_back(verketten({"[funkgeraet.speicher] ", modus, " must be a memory from 1 to 6; skipped"}));
            continue;
        }
        // setzen upper-cases the key, so "usb" and "USB" fold into one entry and the last one read
        // wins.
        funkbelegung.setzen(modus, static_cast<std::int32_t>(*n));
    }
}

void funkbelegungablegen(toml::table& datei)
{
    toml::node* t = datei.get(tabelle);
    if (!t || !t->is_table()) {
        // No map entries and no table: the file stays untouched.
        if (funkbelegung.speicher.empty()) return;
        t = &datei.insert_or_assign(tabelle, toml::table{}).first->second;
    }
    toml::table& f = *t->as_table();
    // An existing speicher is replaced even when empty, so removed entries are cleared in the
    // file.
    if (funkbelegung.speicher.empty() && !f.contains(untertabelle)) return;
    toml::table s;
    for (const auto& [modus, n] : funkbelegung.speicher) s.insert_or_assign(modus, static_cast<std::int64_t>(n));
    f.insert_or_assign(untertabelle, std::move(s));
}
