#pragma once
// Sharing the six filter memories as a readable TOML file: one table [speicher.N] per memory,
// its name and every value under the name --set gives it, in that setting's unit, with the
// newer stages' values where the memory keeps them (speicherstufen.h). UI thread only.
#include <string>
#include <string_view>

// Memories 1..6 of `config` as the file's text.
std::string speichertext();

// Reads memories 1..6 from a file's text into `config`: all or nothing. A text that does not
// parse, a missing filter key or an unknown one, a value of the wrong type or one no record field can hold
// changes nothing and gives false with a one-line `fehler` naming `quelle` and the key.
// Names are stored in the record's code page and must fit its 16 characters.
bool speicheruebernehmen(std::string_view text, const std::string& quelle, std::string& fehler);

// The same through files; the import also refreshes the memory list and name line.
bool speicherexportieren(const std::string& pfad, std::string& fehler);
bool speicherimportieren(const std::string& pfad, std::string& fehler);
