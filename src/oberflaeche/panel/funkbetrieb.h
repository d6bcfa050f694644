#pragma once
// Following the receiver in the running program: the connection to its rigctld (one at a time),
// and the UI thread's tick that takes the connection's latest state, recalls the memory of a new
// mode and renews the panel's receiver line. The window and the headless mode share it.
#include <cstdint>
#include <functional>
#include <string>

#include "einstellungen/funkgeraet.h"

// Follows funkadresseinbenutzung() (empty: nothing); again from the start when called again.
void funkstarten();
// The dialog's new address: saved (the control rigctld), and followed for this run in place
// of --rig's.
void funkverbinden(const std::string& adresse);
void funkbeenden();
Tfunkstand funkstand();

// One tick on the UI thread. `abrufen(n)` recalls memory n as its button does; `zeile` gets the
// receiver's line for the panel (empty while not connected).
void funktakt(const std::function<void(std::int32_t)>& abrufen, const std::function<void(const std::string&)>& zeile = {});

// The window's part: a timer on the UI thread runs funktakt with the panel's memory recall
// (pressed face, click, recall) once the panel is up, and wires the dialog's page.
void funkfenster();
