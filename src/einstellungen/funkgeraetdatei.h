#pragma once
// [funkgeraet.speicher] of "ohrwald.toml": the mode -> memory table, which is no row of the
// settings table (its keys are the receiver's modes). Only the settings file's code includes
// this header.
#include <string>
#include <vector>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

// Reads the table's entries from the whole file `datei` into funkbelegung, which starts empty.
// A key that is no mode name or a value that is no memory 1..6 is skipped with a message.
void funkbelegungladen(const toml::table& datei, std::vector<std::string>& meldungen);
// Puts funkbelegung into `datei`, replacing the table; with no entries and no table there,
// nothing is added.
void funkbelegungablegen(toml::table& datei);
