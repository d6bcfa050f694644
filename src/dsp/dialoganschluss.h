#pragma once
// The settings dialog as the panel reaches it: its start and save sequences and the handlers
// the panel runs. Everything the panel asks of the dialog is in dialoganschluss.cpp.
#include <string>

class TForm1;

void dialogverdrahten(TForm1& form); // the panel's dialog hooks and the dialog's hooks to the panel
bool dialogstart();                  // creation: "config.dat" loaded, mixer set up, all applied
bool dialogende(std::string& fehler); // destruction: "config.dat" saved, mixer put back
