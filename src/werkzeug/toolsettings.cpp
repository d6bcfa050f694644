/*
 * Brings the tool's settings into place in the program's order. programmstart reads the record and
 * the settings file. werkzeugeinstellungen then recalls a memory and pushes the --set values into
 * the controls, reporting clamped ones as notes, and einstellungenliste prints the result.
 * recordpfad picks the record file shared by the start and --write-config.
 */
#include "werkzeug/toolsettings.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "einstellungen/configdatei.h"
#include "einstellungen/einstellungsnamen.h"
#include "einstellungen/einstellungsordner.h"
#include "einstellungen/optionshandler.h"

std::string recordpfad(const std::string& path, const std::string& configdir)
{
    return path.empty() ? einstellungsdatei(einstellungsordner(configdir), configdateiname) : path;
}

bool programmstart(const std::string& path, const std::string& configdir, const std::string& einstellungspfad,
                   std::string& error, std::string* hinweis)
{
    std::error_code ec;
    // A named settings file must exist; the error_code overload throws nothing, and a failed check
    // counts as missing.
    if (!einstellungspfad.empty() && !std::filesystem::exists(einstellungspfad, ec)) {
        error = "cannot read settings file '" + einstellungspfad + "'";
        return false;
    }
    std::string fehler;
    if (path.empty()) {
        // A missing file means the start values; one that cannot be read is worth a note.
        optionsstart(recordpfad(path, configdir), &fehler, einstellungspfad);
        // The result of optionsstart is not used: without a named record a read failure only
        // becomes this note, and only when a hinweis pointer was given.
        if (!fehler.empty() && hinweis) *hinweis = fehler + "; using the start values";
        return true;
    }
    if (!optionsstart(path, &fehler, einstellungspfad)) {
        error = "cannot read settings file '" + path + "'" + (fehler.empty() ? std::string() : ": " + fehler);
        return false;
    }
    return true;
}

namespace {
std::string zahltext(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
} // namespace

bool werkzeugeinstellungen(int memory, const std::vector<std::pair<std::string, std::string>>& sets,
                           std::string& error, std::vector<std::string>& hinweise)
{
    // The memory comes first so the --set values override what it recalls.
    if (memory >= 1 && memory <= 6) speicherabruf(memory);
    for (const auto& [name, wert] : sets) {
        if (!einstellungsetzen(name, wert, error)) return false;
        // Say so when the control had to clamp what was asked for.
        const Teinstellung* e = einstellungsuchen(name);
        if (e && textwertig(*e)) continue;
        const double verlangt = std::strtod(wert.c_str(), nullptr);
        const double ist = e ? einstellungswert(*e) : verlangt;
        // The control's value is compared with the number asked for, with a tolerance relative to
        // its size above 1: in a range 0..10, asking 12 leaves 10 and adds "NAME=12 is outside
        // 0..10; using 10".
        if (e && std::abs(ist - verlangt) > 1e-9 * std::max(1.0, std::abs(verlangt)))
            hinweise.push_back(name + "=" + wert + " is outside " + zahltext(e->min) + ".." + zahltext(e->max) +
                               (e->einheit[0] ? std::string(" ") + e->einheit : std::string()) + "; using " +
                               zahltext(ist));
    }
    // Applied once after every value is in, so the sets take effect together.
    if (!sets.empty()) einstellungenanwenden();
    return true;
}

void einstellungenliste(std::FILE* out)
{
    std::fprintf(out, "%-14s %7s  %-11s %s\n", "name", "value", "range", "unit");
    for (const auto& e : einstellungen()) {
        const std::string bereich = textwertig(e) ? "-" : zahltext(e.min) + ".." + zahltext(e.max);
        std::fprintf(out, "%-14s %7s  %-11s %s\n", e.name, einstellungstext(e).c_str(), bereich.c_str(),
                     e.einheit && e.einheit[0] ? e.einheit : "-");
    }
}
