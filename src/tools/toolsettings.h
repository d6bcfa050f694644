#pragma once
// The tool's settings: the program's own start from a settings record, then a memory recall
// as the panel's buttons do it, then the --set values put into the controls and applied.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Loads the settings record: `path` when given (failure is an error), otherwise "config.dat"
// in the current directory when it exists, otherwise the start values.
bool einstellungenladen(const std::string& path, std::string& error);

// Starts as the program does, recalls `memory` (1..6, 0 = none), then puts all `sets` into
// the controls at once and applies them. An unknown name or a value that is not a number
// is an error, and nothing of the run starts.
bool einstellungenanwenden(int memory, const std::vector<std::pair<std::string, std::string>>& sets,
                           std::string& error);

// Every setting name with its range, unit and current value, one a line.
void einstellungenliste(std::FILE* out);
