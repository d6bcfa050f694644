/*
 * Reads and writes the TOML settings file through the global tomldatei. Loading first resets that
 * state. It then refuses an oversized, empty, too deeply nested or unparseable file with a single
 * message. Otherwise it hands each row's key, found under table e.datei, to wertsetzen, and passes
 * the radio assignments and memory stages to their own loaders. Finally it records the text and
 * every value as text. Saving returns early when a clean file's values are unchanged. Otherwise it
 * sets a damaged file aside, overlays the current values on the tables parsed from the original,
 * writes the result and updates tomldatei to match.
 */
#include "einstellungen/einstellungsdatei.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

// With exceptions off, toml::parse returns a result that is tested with its bool and error()
// instead of throwing. The define must come before the include.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "einstellungen/einstellungsordner.h"
#include "einstellungen/funkgeraet.h"
#include "einstellungen/funkgeraetdatei.h"
#include "einstellungen/speicherstufen.h"
#include "kern/settings.h"
#include "einstellungen/sicheredatei.h"
#include "einstellungen/tomltiefe.h"
#include "kern/verketten.h"

Ttomldatei tomldatei{};

namespace {

// %g keeps six significant digits: 0.5 gives "0.5", and 1234567 gives "1.23457e+06".
std::string zahltext(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string ort(const Teinstellung& e) { return verketten({"[", e.datei, "] ", e.name}); }

// Every message starts with the quoted path. With the default beschaedigt, the next save sets the
// file aside as ".bad"; clamp notes pass false to avoid that.
void melden(std::string_view text, bool beschaedigt = true)
{
    tomldatei.meldungen.push_back(verketten({"\"", tomldatei.pfad, "\": ", text}));
    if (beschaedigt) tomldatei.beschaedigt = true;
}

// Puts one value from the file into its row's control; a wrong type or a refused value leaves
// the control, a clamped one is kept as clamped. Each gives a message.
void wertsetzen(const Teinstellung& e, const toml::node& n)
{
    std::string fehler;
    if (e.umrechnung == Umrechnung::text) {
        if (!n.is_string()) return melden(verketten({ort(e), " must be a text in quotes; using the default"}));
        // Setting a text row always succeeds, so there is no failure to report here.
        einstellungsetzen(e, std::string_view(n.as_string()->get()), fehler);
        return;
    }
    // A choice may be given as one of its words here or, further down, as a number.
    if (e.umrechnung == Umrechnung::auswahl && n.is_string()) {
        if (!einstellungsetzen(e, std::string_view(n.as_string()->get()), fehler))
            melden(verketten({fehler, "; using the default"}));
        return;
    }
    double v = 0.0;
    // A boolean counts only for a switch. A true given to a numeric row falls through to the type
    // message. Integers are widened to double.
    if (n.is_boolean() && e.umrechnung == Umrechnung::schalter) v = n.as_boolean()->get() ? 1.0 : 0.0;
    else if (n.is_integer()) v = static_cast<double>(n.as_integer()->get());
    else if (n.is_floating_point()) v = n.as_floating_point()->get();
    else {
        const char* art = e.umrechnung == Umrechnung::schalter ? "true or false"
                          : e.umrechnung == Umrechnung::auswahl ? "one of its words in quotes"
                                                                : "a number";
        return melden(verketten({ort(e), " must be ", art, "; using the default"}));
    }
    if (!einstellungsetzen(e, v, fehler)) return melden(verketten({fehler, "; using the default"}));
    const double ist = einstellungswert(e);
    // Clamped, not damaged: the file keeps its place and gets the clamped value at the end.
    if (std::abs(ist - v) > 1e-9 * std::max(1.0, std::abs(v))) {
        melden(verketten({ort(e), " = ", zahltext(v), " is outside ", zahltext(e.min), "..", zahltext(e.max),
                          e.einheit && e.einheit[0] ? " " : "", e.einheit ? e.einheit : "", "; using ", zahltext(ist)}),
               false);
        // geklemmt forces a write at save time even when stand still matches.
        tomldatei.geklemmt = true;
    }
}

// The row's current value as the file stores it.
void wertablegen(const Teinstellung& e, toml::table& t)
{
    // Switches are stored as booleans and percentages as floats. Text and choice rows are stored
    // as their text, so a choice is saved as its word. Every other kind is stored as a rounded
    // integer.
    switch (e.umrechnung) {
    case Umrechnung::schalter: t.insert_or_assign(e.name, einstellungswert(e) != 0.0); break;
    case Umrechnung::prozent: t.insert_or_assign(e.name, einstellungswert(e)); break;
    case Umrechnung::text:
    case Umrechnung::auswahl: t.insert_or_assign(e.name, einstellungstext(e)); break;
    default: t.insert_or_assign(e.name, static_cast<std::int64_t>(std::llround(einstellungswert(e)))); break;
    }
}

toml::table gelesen()
{
    // The kept original is parsed again so that tables and keys this code does not know survive
    // the rewrite. Without an original (a missing or damaged file) the rewrite starts from an
    // empty table.
    if (tomldatei.original.empty()) return {};
    auto r = toml::parse(std::string_view(tomldatei.original), std::string_view(tomldatei.pfad));
    return r ? std::move(r).table() : toml::table{};
}

// One string for each row that has a table, plus one each for the radio assignments and the memory
// stages. Comparing two such vectors tells whether anything changed.
std::vector<std::string> werte(std::span<const Teinstellung> zeilen)
{
    std::vector<std::string> v;
    for (const auto& e : zeilen)
        if (e.datei) v.push_back(einstellungstext(e));
    v.push_back(funkbelegung.text());
    v.push_back(speicherstufen.text());
    return v;
}

toml::table mitwerten(toml::table t, std::span<const Teinstellung> zeilen)
{
    for (const auto& e : zeilen) {
        if (!e.datei) continue;
        toml::node* n = t.get(e.datei);
        // A key of that name that is not a table is replaced by an empty table.
        if (!n || !n->is_table()) n = &t.insert_or_assign(e.datei, toml::table{}).first->second;
        wertablegen(e, *n->as_table());
    }
    funkbelegungablegen(t);
    speicherstufenablegen(t);
    return t;
}

// A second name for the damaged regular file `ziel`: "<ziel>.bad", else "<ziel>.bad-2", ...,
// never one that is taken. A hard link where the file system has them, else a copy. Nothing
// at `ziel` needs nothing (`bad` stays empty).
bool beiseitelegen(const std::string& ziel, std::string& bad, std::string& error)
{
    bad.clear();
    struct stat st {};
    // When lstat fails, as it does for a missing file, there is nothing to set aside.
    if (::lstat(ziel.c_str(), &st) != 0) return true;
    // Tries ".bad", then ".bad-2" and so on up to ".bad-999".
    for (int nummer = 1; nummer < 1000; ++nummer) {
        const std::string name = ziel + ".bad" + (nummer == 1 ? std::string() : "-" + std::to_string(nummer));
        if (::link(ziel.c_str(), name.c_str()) == 0) {
            bad = name;
            return true;
        }
        // A name that is already taken moves on to the next number. Any other link failure falls
        // back to a copy, and with copy_options::none the copy also refuses an existing target.
        if (errno == EEXIST) continue;
        std::error_code ec;
        if (std::filesystem::copy_file(ziel, name, std::filesystem::copy_options::none, ec)) {
            bad = name;
            return true;
        }
        if (ec == std::errc::file_exists) continue;
        error = ec.message();
        return false;
    }
    // All 999 names are taken.
    error = std::strerror(EEXIST);
    return false;
}

} // namespace

std::string einstellungsdateipfad(const std::string& configpfad)
{
    // For example, "/home/x/config.dat" gives "ohrwald.toml" in the folder "/home/x".
    return einstellungsdatei(std::filesystem::path(configpfad).parent_path().string(), einstellungsdateiname);
}

void einstellungsdateiladen(const std::string& pfad, std::span<const Teinstellung> zeilen)
{
    // Everything is reset before reading, so a failed read leaves the defaults in place rather
    // than values from an earlier file.
    tomldatei = {};
    tomldatei.pfad = pfad;
    funkbelegung = {};
    speicherstufen = {};
    std::string inhalt, error;
    // One byte past the limit is read, so a file of exactly 1 MiB is still accepted while a larger
    // one shows up in the size check below.
    switch (dateilesen(pfad, einstellungsdateigrenze + 1, inhalt, error)) {
    case Tlesestand::fehlt: return;
    case Tlesestand::fehler:
        tomldatei.meldungen.push_back(verketten({error, "; using the defaults"}));
        tomldatei.beschaedigt = true;
        return;
    case Tlesestand::gelesen: break;
    }
    if (inhalt.size() > einstellungsdateigrenze)
        return melden(verketten({"larger than ", std::to_string(einstellungsdateigrenze >> 20), " MiB; using the defaults"}));
    if (inhalt.empty()) return melden("empty; using the defaults");
    // Nesting is limited before toml::parse ever sees the text.
    if (tomltiefe(inhalt) > tomltiefengrenze)
        return melden(verketten({"nested deeper than ", std::to_string(tomltiefengrenze), " levels; using the defaults"}));
    auto r = toml::parse(std::string_view(inhalt), std::string_view(pfad));
    if (!r) {
        const auto& f = r.error();
        return melden(verketten({"line ", std::to_string(f.source().begin.line), ", column ",
                                 std::to_string(f.source().begin.column), ": ", f.description(), "; using the defaults"}));
    }
    // vorhanden and original are set only after a successful parse. A rejected file leaves
    // original empty, so its save starts from scratch.
    tomldatei.vorhanden = true;
    tomldatei.original = std::move(inhalt);
    const toml::table& t = r.table();
    for (const auto& e : zeilen) {
        if (!e.datei) continue;
        const toml::node* tab = t.get(e.datei);
        // A missing table or key leaves the control as it is, without a message.
        if (!tab) continue;
        if (!tab->is_table()) {
            melden(verketten({"[", e.datei, "] must be a table; using the defaults for its settings"}));
            continue;
        }
        if (const toml::node* n = tab->as_table()->get(e.name)) wertsetzen(e, *n);
    }
    std::vector<std::string> funkmeldungen;
    // Both loaders collect into one vector. Each of their messages then goes through melden and
    // marks the file damaged.
    funkbelegungladen(t, funkmeldungen);
    speicherstufenladen(t, funkmeldungen);
    for (const auto& m : funkmeldungen) melden(m);
    // Taken after all values were applied, so the snapshot holds clamped values and not the file's
    // numbers.
    tomldatei.stand = werte(zeilen);
}

std::string einstellungsdateitext(std::span<const Teinstellung> zeilen)
{
    std::ostringstream os;
    os << "# Ohrwald settings beside config.dat; keys as ohrwald-process --set names them.\n";
    os << mitwerten(gelesen(), zeilen) << "\n";
    return os.str();
}

bool einstellungsdateispeichern(std::string& error, std::span<const Teinstellung> zeilen)
{
    const std::string& pfad = tomldatei.pfad;
    // The file stays untouched only when it parsed, gave no message, needed no clamp, and every
    // value still matches the snapshot.
    if (tomldatei.vorhanden && !tomldatei.beschaedigt && !tomldatei.geklemmt && werte(zeilen) == tomldatei.stand)
        return true;
    // The damaged file gets a second name of its own before the new one takes its place, so
    // that no kill in between loses it or leaves no settings file at all.
    std::string ziel, bad;
    // `ziel` is the path that is actually replaced. It is also the file that beiseitelegen names a
    // second time.
    if (!eigenesziel(pfad, ziel, error)) return false;
    // Only a damaged file is set aside. If that fails, nothing is written.
    if (tomldatei.beschaedigt && !beiseitelegen(ziel, bad, error)) {
        error = verketten({"\"", pfad, "\": cannot keep the damaged file: ", error});
        return false;
    }
    std::string text = einstellungsdateitext(zeilen);
    if (!dateisichern(pfad, text.data(), text.size(), error)) {
        // The write failed and the damaged file is still at its old place, so its extra name is
        // removed.
        if (!bad.empty()) ::unlink(bad.c_str());
        return false;
    }
    if (!bad.empty()) tomldatei.meldungen.push_back(verketten({"\"", pfad, "\": the damaged file is kept as \"", bad, "\""}));
    // What is on disk now: a second save compares with it and moves nothing aside.
    tomldatei.original = std::move(text);
    tomldatei.vorhanden = true;
    tomldatei.stand = werte(zeilen);
    tomldatei.beschaedigt = false;
    tomldatei.geklemmt = false;
    return true;
}
