#pragma once
// The working settings by name, as a command line sets them: each name stands for the dialog
// control that feeds it, with that control's clamping. The rows are made from the controls'
// table (optionsmodell.cpp), where each setting is declared once. UI thread only.
#include <span>
#include <string>
#include <string_view>

#include "einstellungen/optionsmodell.h"

struct Teinstellung {
    const char* name;
    Teil teil;
    Umrechnung umrechnung;
    double min, max; // range in the setting's own unit (numbers only): the control's, mapped
    const char* einheit;
    // Table of "ohrwald.toml" that stores the setting under its name; nullptr: it lives in
    // config.dat's record (configinit/configupdate).
    const char* datei = nullptr;
};

// Whether the setting's value is a text rather than a number.
bool textwertig(const Teinstellung& e);

std::span<const Teinstellung> einstellungen();
const Teinstellung* einstellungsuchen(std::string_view name);

// Current value of the control, in the setting's unit (text kinds: 0, auswahl: the index).
double einstellungswert(const Teinstellung& e);
// Current value as --list-settings and the settings file show it: a number as "%g", a text
// as it stands, an auswahl as its item's text.
std::string einstellungstext(const Teinstellung& e);

// Puts a value into the control, clamped as the dialog clamps, while optionsbereit is held
// false so no handler runs; apply afterwards with einstellungenanwenden(). A name that is
// unknown or a value that is not a finite number gives false and a one-line `fehler`.
bool einstellungsetzen(std::string_view name, double wert, std::string& fehler);
bool einstellungsetzen(std::string_view name, std::string_view wert, std::string& fehler);
// "NAME=VALUE"
bool einstellungsetzen(std::string_view zuweisung, std::string& fehler);
// The same for a row that need not be in the table.
bool einstellungsetzen(const Teinstellung& e, double wert, std::string& fehler);
bool einstellungsetzen(const Teinstellung& e, std::string_view wert, std::string& fehler);
