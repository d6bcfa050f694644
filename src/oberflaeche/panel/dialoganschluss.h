#pragma once
// The settings dialog as the panel reaches it: its creation and destruction, and the handlers
// the panel runs. Everything the panel asks of the dialog is in dialoganschluss.cpp.
#include <string>

class TForm1;
class Toptions;

void dialogverdrahten(TForm1& form); // the panel's dialog hooks and the dialog's hooks to the panel
// Creates the dialog, hidden; its creation loads the settings record at `configpfad`, sets up
// the mixer (attach a device before) and applies every setting.
void dialogstart(const std::string& configpfad = "config.dat");
// Destroys it; its destruction saves the settings and puts the mixer back. A failed save is
// reported on stderr and, when `nachfragen`, in a message box. Returns whether it was saved.
bool dialogende(bool nachfragen = true);
Toptions* optionsdialog(); // null before dialogstart and after dialogende
