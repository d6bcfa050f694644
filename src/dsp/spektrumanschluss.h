#pragma once
// The spectrum window's place in the program: made on first use, opened from the panel's key S
// and the dialog's button, its state remembered between runs. UI thread only.
#include "dsp/spektrumfenster.h"

extern Tspektrumzustand spektrumzustand; // as loaded at start, as saved at the end

Tspektrumfenster* spektrumfenster(); // nullptr until first needed
void spektrumoeffnen();              // shown and raised
void spektrumumschalten();           // shown, or closed when it is shown
void spektrumstart();                // at program start: opens it if it was open at the end
void spektrumende();                 // at program end: state kept, window gone
