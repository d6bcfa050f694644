#pragma once
// The dialog's page "Funkgerät": the rigctld address (the control rigctld of the settings
// model), the connection's state, and for each mode the memory it recalls (funkbelegung). It
// reaches the connection only through the hooks below, which the program fills; an empty hook
// does nothing. UI thread only.
#include <functional>
#include <string>

#include "einstellungen/funkgeraet.h"
#include "einstellungen/optionsmodell.h"

class QWidget;

struct Tfunkanschluss {
    std::function<Tfunkstand()> stand;                   // the connection's state now
    std::function<void(const std::string&)> verbinden;  // follow this address from now on; empty: off
    std::function<std::string()> adresse;                // the address this run follows
};

extern Tfunkanschluss funkanschluss;

// The state as the page shows it, one line: "Verbunden: 14.074,00 kHz USB, 2400 Hz",
// "Getrennt: … – neuer Versuch in 4 s", "Aus", "Adresse ungültig: …".
std::string funkzustandtext(const Tfunkstand& s);

// Builds the page's group on `seite`. `anmelden` is told the address field's widget.
// Returns the page's view: shows control t as the model holds it and says true, or says false
// for a control that is not the page's.
std::function<bool(Teil)> funkgruppe(QWidget* seite, const std::function<void(Teil, QWidget*)>& anmelden = {});
