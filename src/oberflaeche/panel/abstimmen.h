#pragma once
// Tuning from the spectrum window: every change goes through the settings model as the
// dialog's own controls make it (the control shown in the dialog, its handler run), so the
// dialog, the panel's screen and the saved settings agree. UI thread only.
#include <cstdint>

#include "einstellungen/optionsmodell.h"

enum class Tkante { keine, hochpass, tiefpass };

// A slider set as if the user had moved it: shown in the dialog, handler run on a change.
void stellen(Teil t, std::int32_t position);

// Band filter 1 or 2: centre at `hz` and switched on; band-pass or band-stop stays as set.
void bandfilterabstimmen(int nr, double hz);
// Band filter 1 or 2 at `hz`, switched on and made a band-stop (`sperre`) or a band-pass.
void bandartabstimmen(int nr, double hz, bool sperre);
// The high-pass or low-pass cut-off to `hz`.
void kanteschieben(Tkante k, double hz);
// Band filter 1 or 2 wider (steps > 0) or narrower by slider steps.
void breiteaendern(int nr, int schritte);
