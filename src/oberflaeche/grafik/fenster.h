#pragma once
// The main window as the display sees it: a surface that takes rectangles of our pictures.
// The main panel provides it; until it does, drawing reaches the pictures only.
#include "plattform/canvas.h"

class Tfenster {
public:
    virtual ~Tfenster() = default;
    // Shows the w x h rectangle at (sx, sy) of `bild` at (x, y) of the window's client area.
    virtual void kopieren(const Tbitmap& bild, int sx, int sy, int w, int h, int x, int y) = 0;
};
