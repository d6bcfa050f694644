#pragma once
// The tool's settings: the program's own start from a settings record, then a memory recall
// as the panel's buttons do it, then the --set values put into the controls and applied.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// The record the tool starts from and --write-config writes: `path`, or when empty
// "config.dat" in the settings folder (`configdir` as --config-dir gives it).
std::string recordpfad(const std::string& path, const std::string& configdir);

// The program's start from the settings record `path`; when empty, from "config.dat" in the
// settings folder the program would use (`configdir` as --config-dir gives it, empty: the
// usual one) when it exists, otherwise from the start values. A named file that cannot be
// read is an error. A record that is there but cannot be read (a folder, a pipe, a device)
// gives the start values and a note in `hinweis`. Then the settings file `einstellungspfad`;
// when empty, "ohrwald.toml" beside the record when it exists. A named one that is missing is
// an error; a damaged one gives its messages on stderr.
bool programmstart(const std::string& path, const std::string& configdir, const std::string& einstellungspfad,
                   std::string& error, std::string* hinweis = nullptr);

// Recalls `memory` (1..6, 0 = none) as the panel does, then puts all `sets` into the controls
// at once and applies them as a memory recall does. An unknown name or a value that is not a
// number is an error. A value the controls had to clamp gives a note in `hinweise`.
bool werkzeugeinstellungen(int memory, const std::vector<std::pair<std::string, std::string>>& sets,
                           std::string& error, std::vector<std::string>& hinweise);

// Every setting name with its range, unit and current value, one a line.
void einstellungenliste(std::FILE* out);
