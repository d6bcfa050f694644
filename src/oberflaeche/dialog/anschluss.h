#pragma once
// Fills the settings model's hooks with the program's real operations. The main panel calls
// these before it creates the dialog, and adds its own `oberflupdate` and window position.

// The core mixer logic (lauf/mixer.h); attach a device first with
// mixerattach(alsamixeropen()).
void mixeranschliessen();

// The panel widgets of the display: lcdupdate, filtersymbole, filterwerte, namenszeile.
void grafikanschliessen();
