#pragma once
// The display's pictures and drawing state: UI thread only. One instance each; a test starts
// from scratch with `bilder = {}; grafik = {};` and then bilderinit(), grafikinit().
#include <cstdint>

#include "oberflaeche/grafik/fenster.h"
#include "oberflaeche/grafik/marken.h"
#include "plattform/canvas.h"

// Sizes of the pictures and of one graph.
constexpr int skinbreite = 540, skinhoehe = 184;
constexpr int iconsbreite = 125, iconshoehe = 44;
constexpr int tastenbreite = 52, tastenhoehe = 48;
constexpr int endbreite = 230, endhoehe = 60;
constexpr int rasterbreite = 128, rasterhoehe = 80;

// Where the two graphs sit on the skin.
constexpr Tpunkt grafein{40, 50};
constexpr Tpunkt grafaus{210, 50};

// The four pictures of the panel, drawn by code at start-up.
struct Tbilder {
    Tbitmap skin;   // Imageskin, the panel and the drawing surface of the LCD
    Tbitmap icons;  // Imageicons, black and white symbols
    Tbitmap tasten; // Imagetasten, button faces
    Tbitmap ende;   // Imageend, the farewell text
};
extern Tbilder bilder;

constexpr int spurlaenge = 300;
constexpr int punktzahl = 255;

struct Tgrafik {
    Tbitmap raster;  // empty graph of the current screen
    Tbitmap bildein; // left graph, input
    Tbitmap bildaus; // right graph, output
    // Column x: entry 2x is the y of the lower point, 2x + 1 of the upper point.
    std::int32_t spurein[spurlaenge] = {};
    std::int32_t spuraus[spurlaenge] = {};
    Tpunkt punkteein[punktzahl] = {};
    Tpunkt punkteaus[punktzahl] = {};
    Tfenster* fenster = nullptr; // set by the main panel
    Tmarkenzustand marken;       // name line, marks, readout, clipping mark
};
extern Tgrafik grafik;

// Draws the four pictures; the main panel calls it when it creates its window, before the
// first paint.
void bilderinit();

// Creates raster, bildein and bildaus; once at start-up before the first screen.
void grafikinit();

// Shows a rectangle of a picture in the window, if there is one.
void fensterzeigen(const Tbitmap& bild, int sx, int sy, int w, int h, int x, int y);
