#pragma once
// Where config.dat and ohrwald.toml live, the same for the program and the file tool:
//  1. the folder given on the command line (--config-dir), when given;
//  2. the current folder, when it holds a config.dat (set-ups from before keep working);
//  3. $XDG_CONFIG_HOME/ohrwald, or ~/.config/ohrwald when that is unset or not absolute.
// The folder need not exist yet: it is made at the first save.
#include <string>

// `befehlszeile`: the --config-dir value, empty when not given. Returns the folder, ending
// without a slash ("." for the current folder).
std::string einstellungsordner(const std::string& befehlszeile);

// `ordner`/`name`.
std::string einstellungsdatei(const std::string& ordner, const char* name);

// Makes the folder (and its parents) for a save; false with a one-line `fehler` when it cannot.
bool einstellungsordneranlegen(const std::string& ordner, std::string& fehler);
