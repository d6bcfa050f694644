#pragma once
// The panel's keyboard and its tooltips: which key stands for which button spot, and what
// each part of the panel says when the mouse rests on it.
#include <optional>

#include <QString>

#include "oberflaeche/panel/panel.h"

// The button spot a key presses: 1..6 the memories, + and - (also the arrow keys up and
// down) the volume, B and Tab the screen, M the settings, Q switching off. None for other
// keys; S is left to the spectrum window (Tpanelanschluesse::spektrumtaste).
std::optional<Tspot> spotfuertaste(int qtkey);

// Whether holding the key repeats the action (the volume only; the others act once).
bool tastewiederholt(int qtkey);

// The tooltip for a point of the skin; empty where the panel has nothing to say.
QString panelhinweis(int x, int y);
