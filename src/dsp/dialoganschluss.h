#pragma once
// The settings dialog as the panel reaches it: its start and save sequences and the handlers
// the panel runs. All of it is in dialoganschluss.cpp.
#include <string>

void dialogverdrahten();          // the panel's dialog hooks
bool dialogstart();               // creation: "config.dat" loaded, mixer set up, everything applied
bool dialogende(std::string& fehler); // destruction: "config.dat" saved, mixer put back
