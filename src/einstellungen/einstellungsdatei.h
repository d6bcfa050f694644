#pragma once
// "ohrwald.toml": the working settings config.dat's record has no field for, one TOML table per
// subject, keys named as --set names them. Which settings go there, and in which table, the
// settings table says (Teinstellung::datei). Read at start after config.dat, written at the end
// beside it. Keys this version does not know are kept and written back. UI thread only.
#include <span>
#include <string>
#include <vector>

#include "einstellungen/einstellungsnamen.h"

constexpr const char* einstellungsdateiname = "ohrwald.toml";
constexpr std::size_t einstellungsdateigrenze = 1 << 20; // bytes; a larger file is not read

struct Ttomldatei {
    std::string pfad;      // read at start, written at the end
    std::string original;  // the file's text as read when it parsed; empty otherwise
    bool vorhanden = false;   // the file was there and parsed
    bool beschaedigt = false; // a message was given: kept as ".bad" before it is replaced
    bool geklemmt = false;    // a value was out of range: written back clamped
    std::vector<std::string> meldungen; // one line each, naming the file
    std::vector<std::string> stand; // each row's value as text right after reading
};

extern Ttomldatei tomldatei;

// "ohrwald.toml" in the folder of the record `configpfad`.
std::string einstellungsdateipfad(const std::string& configpfad);

// Reads `pfad` and puts the values of the rows that name a table into their controls while
// optionsbereit is held false (apply afterwards). A missing file leaves every control as it is,
// silently. A file that cannot be read or parsed leaves them too and gives one message with the
// line and column; a value of the wrong type is skipped, one out of range is clamped, each with
// a message.
void einstellungsdateiladen(const std::string& pfad, std::span<const Teinstellung> zeilen = einstellungen());

// The file as it would be written now: the tables read at start with the rows' current values.
std::string einstellungsdateitext(std::span<const Teinstellung> zeilen = einstellungen());

// Writes the file atomically, unless it was read undamaged and no row's value changed since
// (then it stays byte for byte, comments and missing keys included). A damaged file keeps a
// second name of its own, "ohrwald.toml.bad" or the first free "ohrwald.toml.bad-N", made
// before the new file replaces it; when that fails nothing is written. Only a regular file
// (or nothing) is replaced. False with `error` on failure.
bool einstellungsdateispeichern(std::string& error, std::span<const Teinstellung> zeilen = einstellungen());
