#pragma once
// The spectrum window's place in the program: made on first use, opened from the panel's key S
// and the dialog's button. Its state (open, geometry, waterfall source and range) lives in the
// settings model's hidden controls, so "ohrwald.toml" keeps it between runs. UI thread only.
#include <optional>
#include <string>
#include <string_view>

#include <QRect>

#include "oberflaeche/panel/spektrumfenster.h"

Tspektrumfenster* spektrumfenster(); // nullptr until first needed
void spektrumoeffnen();              // shown and raised
void spektrumumschalten();           // shown, or closed when it is shown
void spektrumstart();                // at program start: opens it if it was open at the end
void spektrumende(); // at program end, before quitting closes it: state into the settings, window gone

// The window's state as the settings model holds it, and back into it.
Tspektrumzustand spektrumzustandlesen();
void spektrumzustandablegen(const Tspektrumzustand& z);

// Geometry as the settings file stores it: "x,y,width,height", whole pixels.
std::string lagetext(int x, int y, int breite, int hoehe);
// The geometry of such a text; nothing when it is none, or its size is below the window's
// least or beyond any screen there could be.
std::optional<QRect> lagelesen(std::string_view text);

// Where a saved geometry `lage` puts the window, given the screens' usable areas: unchanged
// when it lies on one; pulled onto the one it overlaps, or the nearest one it fits, otherwise; a
// size larger than that area shrinks to it. With no saved geometry, or one that overlaps no
// screen, the default size centred on the first area.
QRect spektrumlage(const std::optional<QRect>& lage, const QList<QRect>& flaechen);
