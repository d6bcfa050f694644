#pragma once
// Helpers shared by the settings handlers' files.
#include <string>
#include <vector>

#include "kern/config.h"

void speicherablegen(Tspeicher& s);                    // controls -> memory record
std::vector<std::string> tastenitems();                // "n:name" for memories 1..6
std::vector<std::string> moditems(const Tempfaenger& e); // "k:modname" for slots 0..5
