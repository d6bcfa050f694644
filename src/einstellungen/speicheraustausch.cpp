/*
 * Exports filter memories 1..6 as TOML text and reads such text back into them. speichertext
 * writes a header and one [speicher.n] table per memory, with the name, each field of felder in
 * its --set unit and any newer stage values. speicheruebernehmen checks nesting depth, parses,
 * checks the memory keys and reads every table through speicherlesen; only when all six read
 * cleanly does it replace config.speicher and speicherstufen. speicherexportieren saves the text
 * whole through dateisichern, and speicherimportieren reads at most 1 MiB through dateilesen and
 * then refreshes the memory list and the name line.
 */
#include "einstellungen/speicheraustausch.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

// With exceptions off, toml::parse returns a result object, so parse errors are found by testing
// `r` rather than by catching.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "kern/config.h"
#include "einstellungen/optionshandler.h"
#include "einstellungen/einstellungsnamen.h"
#include "einstellungen/optionsintern.h"
#include "kern/rnd.h"
#include "kern/settings.h"
#include "einstellungen/sicheredatei.h"
#include "einstellungen/speicherstufen.h"
#include "einstellungen/tomltiefe.h"
#include "kern/verketten.h"

namespace {

// A memory's fields by the names --set gives them; `art` says the unit.
enum class Feldart : unsigned char { schalter, hertz, breite, dezibel };
// Switches use `haken` and the other kinds use `zahl`; the pointer that is not used stays null, so
// `art` decides which one may be dereferenced.
struct Feld {
    const char* name;
    Feldart art;
    le_i32 Tspeicher::*zahl = nullptr;
    le_bool Tspeicher::*haken = nullptr;
};
// The order here is the key order of the export; the same names are passed to einstellungsuchen to
// look up each control's range.
const Feld felder[] = {
    {"tpaktiv", Feldart::schalter, nullptr, &Tspeicher::tpein},
    {"tpgrenzfrq", Feldart::hertz, &Tspeicher::tpgrenz},
    {"hpaktiv", Feldart::schalter, nullptr, &Tspeicher::hpein},
    {"hpgrenzfrq", Feldart::hertz, &Tspeicher::hpgrenz},
    {"bf1aktiv", Feldart::schalter, nullptr, &Tspeicher::bf1ein},
    {"bf1mittefrq", Feldart::hertz, &Tspeicher::bf1mitte},
    {"bf1breite", Feldart::breite, &Tspeicher::bf1breit},
    {"bf1sperre", Feldart::schalter, nullptr, &Tspeicher::bfsperr1},
    {"bf1einrasten", Feldart::schalter, nullptr, &Tspeicher::pll1},
    {"bf2aktiv", Feldart::schalter, nullptr, &Tspeicher::bf2ein},
    {"bf2mittefrq", Feldart::hertz, &Tspeicher::bf2mitte},
    {"bf2breite", Feldart::breite, &Tspeicher::bf2breit},
    {"bf2sperre", Feldart::schalter, nullptr, &Tspeicher::bfsperr2},
    {"bf2einrasten", Feldart::schalter, nullptr, &Tspeicher::pll2},
    {"dynverstaktiv", Feldart::schalter, nullptr, &Tspeicher::dynverst},
    {"dynvauto", Feldart::schalter, nullptr, &Tspeicher::dynvauto},
    {"rauschpegel", Feldart::dezibel, &Tspeicher::rausch},
};

// Shortest text that reads back as the same double.
std::string kurz(double v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The same as a TOML float, which needs a point or an exponent.
std::string kommazahl(double v)
{
    std::string s = kurz(v);
    // For example, 3 becomes "3.0", while "1.25", "1e+30", "inf" and "nan" already hold a point,
    // an e or an n and stay as they are.
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    return s;
}

// toml++ prints the string value with its quotes and escapes, so any name comes out as a valid
// TOML string.
std::string tomltext(const std::string& s)
{
    std::ostringstream os;
    os << toml::value<std::string>(s);
    return os.str();
}

// For example, ort(3, "bf1breite") gives "[speicher.3] bf1breite" and ort(3, "") gives
// "[speicher.3]"; this prefix starts every error message about a memory.
std::string ort(int n, std::string_view key)
{
    return verketten({"[speicher.", std::to_string(n), "]", key.empty() ? "" : " ", key});
}

// One memory from its table into `s` and `stufen`; false with `fehler` at the first wrong key.
// The newer stages' values may be missing (a file from before them): the memory keeps none.
bool speicherlesen(const toml::table& t, int n, Tspeicher& s, Tstufenwerte& stufen, std::string& fehler)
{
    // All keys are checked before any value is read, so a misspelt key is reported even when every
    // required key is present; a key is accepted if it is name, a felder name, or a setting that
    // stufenzeile accepts.
    for (const auto& [key, wert] : t) {
        (void)wert;
        bool bekannt = key.str() == "name";
        for (const auto& f : felder) bekannt |= key.str() == f.name;
        if (const Teinstellung* e = einstellungsuchen(key.str())) bekannt |= stufenzeile(*e);
        if (!bekannt) {
            fehler = verketten({ort(n, key.str()), ": unknown key"});
            return false;
        }
    }
    const toml::node* name = t.get("name");
    if (!name) {
        fehler = verketten({ort(n, "name"), " is missing"});
        return false;
    }
    if (!name->is_string()) {
        fehler = verketten({ort(n, "name"), " must be a text in quotes"});
        return false;
    }
    // The 16-character limit and the control-character check apply to the name after
    // utf8_to_cp1252, not to its UTF-8 bytes.
    const std::string roh = utf8_to_cp1252(name->as_string()->get());
    if (roh.size() > 16) {
        fehler = verketten({ort(n, "name"), " is longer than 16 characters"});
        return false;
    }
    // A name shows on the panel's name line: a bell or a line break there is no name.
    for (const char c : roh)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            fehler = verketten({ort(n, "name"), " holds a control character"});
            return false;
        }
    s.name = str16{};
    s.name.assign(name->as_string()->get());
    // Every field of felder is required; a file that lacks even one key fails, and the stage
    // values below are the only ones that may be left out.
    for (const auto& f : felder) {
        const toml::node* k = t.get(f.name);
        if (!k) {
            fehler = verketten({ort(n, f.name), " is missing"});
            return false;
        }
        if (f.art == Feldart::schalter) {
            if (!k->is_boolean()) {
                fehler = verketten({ort(n, f.name), " must be true or false"});
                return false;
            }
            s.*f.haken = k->as_boolean()->get();
            continue;
        }
        double v = 0.0;
        // Whole numbers are accepted for every numeric kind, but floats only for widths: bf1breite
        // = 1.25 is read, while tpgrenzfrq = 800.0 is rejected as not a whole number.
        if (k->is_integer()) v = static_cast<double>(k->as_integer()->get());
        else if (k->is_floating_point() && f.art == Feldart::breite) v = k->as_floating_point()->get();
        else {
            fehler = verketten({ort(n, f.name), f.art == Feldart::breite ? " must be a number" : " must be a whole number"});
            return false;
        }
        // Within what the control can take, or the zero of a memory never stored (which is
        // how it was exported); recall would clamp anything else, silently.
        if (const Teinstellung* e = einstellungsuchen(f.name); e && v != 0.0 && (v < e->min - 1e-9 || v > e->max + 1e-9)) {
            fehler = verketten({ort(n, f.name), " = ", kurz(v), " is outside ", kurz(e->min), "..", kurz(e->max)});
            return false;
        }
        // The value is turned back into its stored integer: a width is multiplied by 100 (1.25
        // gives 125) and decibels get 50 added (-20 gives 30). The result must lie within 1e-6 of
        // a whole number and fit in int32, so a width of 1.255 (125.5) cannot be stored.
        const double roh = f.art == Feldart::breite ? v * 100.0 : f.art == Feldart::dezibel ? v + 50.0 : v;
        if (!std::isfinite(roh) || std::abs(roh - std::nearbyint(roh)) > 1e-6 ||
            roh < std::numeric_limits<std::int32_t>::min() || roh > std::numeric_limits<std::int32_t>::max()) {
            fehler = verketten({ort(n, f.name), " = ", kurz(v), " cannot be stored"});
            return false;
        }
        s.*f.zahl = rnd(roh);
    }
    std::vector<std::string> meldungen;
    stufen.clear();
    // Only the first message from stufenwertelesen is passed on; if there is none, the bare
    // location becomes the error.
    if (!stufenwertelesen(t, ort(n, ""), stufen, meldungen, true)) {
        fehler = meldungen.empty() ? ort(n, "") : meldungen.front();
        return false;
    }
    return true;
}

} // namespace

// Memory 0 is not exported. Each stored integer is written in its --set unit: hertz as is, a width
// as hundredths in float form (125 gives 1.25), and decibels minus 50 (30 gives -20), with a
// widening to 64 bits first so the subtraction cannot overflow.
std::string speichertext()
{
    std::string s = "# Ohrwald filter memories 1..6. Values in the units of ohrwald-process --set.\n";
    for (int n = 1; n <= 6; ++n) {
        const Tspeicher& m = config.speicher[n];
        s += verketten({"\n[speicher.", std::to_string(n), "]\nname = ", tomltext(m.name.utf8()), "\n"});
        for (const auto& f : felder) {
            std::string wert;
            switch (f.art) {
            case Feldart::schalter: wert = static_cast<bool>(m.*f.haken) ? "true" : "false"; break;
            case Feldart::hertz: wert = std::to_string(static_cast<std::int32_t>(m.*f.zahl)); break;
            case Feldart::breite: wert = kommazahl(static_cast<std::int32_t>(m.*f.zahl) * 0.01); break;
            case Feldart::dezibel: wert = std::to_string(static_cast<std::int64_t>(m.*f.zahl) - 50); break;
            }
            s += verketten({f.name, " = ", wert, "\n"});
        }
        // The newer stages' values, where the memory keeps them.
        toml::table stufen;
        // Stage values are built into a TOML table and printed as key = value lines under the same
        // [speicher.n] header, in the table's iteration order.
        stufenwerteablegen(speicherstufen.speicher[n], stufen);
        for (const auto& [key, wert] : stufen) {
            std::ostringstream os;
            os << toml::node_view<const toml::node>(wert);
            s += verketten({key.str(), " = ", os.str(), "\n"});
        }
    }
    return s;
}

bool speicheruebernehmen(std::string_view text, const std::string& quelle, std::string& fehler)
{
    // Nesting depth is checked before parsing, so text that is nested too deeply is never given to
    // the parser.
    if (tomltiefe(text) > tomltiefengrenze) {
        fehler = verketten({"\"", quelle, "\": nested deeper than ", std::to_string(tomltiefengrenze), " levels"});
        return false;
    }
    auto r = toml::parse(text, std::string_view(quelle));
    if (!r) {
        const auto& f = r.error();
        fehler = verketten({"\"", quelle, "\": line ", std::to_string(f.source().begin.line), ", column ",
                            std::to_string(f.source().begin.column), ": ", f.description()});
        return false;
    }
    const toml::node* alle = r.table().get("speicher");
    if (!alle || !alle->is_table()) {
        fehler = verketten({"\"", quelle, "\": [speicher] is missing"});
        return false;
    }
    for (const auto& [key, wert] : *alle->as_table()) {
        (void)wert;
        const std::string_view k = key.str();
        // Only the keys "1" to "6" are memories; "0", "7" and "01" are all rejected as unknown.
        if (k.size() != 1 || k[0] < '1' || k[0] > '6') {
            fehler = verketten({"\"", quelle, "\": [speicher.", k, "]: unknown memory (1..6)"});
            return false;
        }
    }
    Tspeicher neu[7] = {};
    Tstufenwerte neustufen[7];
    for (int n = 1; n <= 6; ++n) {
        // Each record starts as a copy of the current memory, so any record bytes that
        // speicherlesen does not set keep their present values.
        neu[n] = config.speicher[n];
        const toml::node* t = alle->as_table()->get(std::to_string(n));
        if (!t || !t->is_table()) {
            fehler = verketten({"\"", quelle, "\": ", ort(n, ""), t ? " must be a table" : " is missing"});
            return false;
        }
        std::string f;
        if (!speicherlesen(*t->as_table(), n, neu[n], neustufen[n], f)) {
            fehler = verketten({"\"", quelle, "\": ", f});
            return false;
        }
    }
    // The copy into config happens only after all six memories have been read; any failure above
    // returns early and leaves both config.speicher and speicherstufen unchanged.
    for (int n = 1; n <= 6; ++n) {
        config.speicher[n] = neu[n];
        speicherstufen.speicher[n] = std::move(neustufen[n]);
    }
    return true;
}

bool speicherexportieren(const std::string& pfad, std::string& fehler)
{
    const std::string text = speichertext();
    return dateisichern(pfad, text.data(), text.size(), fehler);
}

bool speicherimportieren(const std::string& pfad, std::string& fehler)
{
    std::string text;
    // One byte more than the limit is read, so an oversized file is reported rather than cut
    // short: a file of 1048577 bytes or more gives text.size() > grenze.
    constexpr std::size_t grenze = 1 << 20;
    switch (dateilesen(pfad, grenze + 1, text, fehler)) {
    case Tlesestand::gelesen: break;
    case Tlesestand::fehlt: fehler = verketten({"\"", pfad, "\": no such file"}); return false;
    case Tlesestand::fehler: return false;
    }
    if (text.size() > grenze) {
        fehler = verketten({"\"", pfad, "\": larger than 1 MiB"});
        return false;
    }
    if (!speicheruebernehmen(text, pfad, fehler)) return false;
    // The memory list shows the new names; the name line too when one of them is active.
    const std::int32_t k = wahl(Teil::speichertaste);
    setitems(Teil::speichertaste, tastenitems());
    setlistenwahl(Teil::speichertaste, k);
    if (k >= 0 && k < 6) settext(Teil::speichername, config.speicher[k + 1].name.utf8());
    // The name line is updated only when a stored memory 1..6 is active, because those are the
    // only memories the import can change.
    const std::int32_t aktiv = settings.aktivetaste;
    if (aktiv >= 1 && aktiv <= 6 && anschluesse.namenszeile)
        anschluesse.namenszeile(aktiv, config.speicher[aktiv].name.utf8());
    return true;
}
