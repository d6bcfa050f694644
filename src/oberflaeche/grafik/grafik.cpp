/*
 * Defines the one instance each of the pictures and the drawing state, sets up the graph pictures,
 * and forwards rectangles to the window once the panel has set one.
 */
#include "oberflaeche/grafik/grafik.h"

Tbilder bilder;
Tgrafik grafik;

void grafikinit()
{
    grafik.raster.create(rasterbreite, rasterhoehe);
    grafik.bildein = grafik.raster;
    grafik.bildaus = grafik.raster;
    grafik.bildein.stiftfarbe(schwarz);
    grafik.bildaus.stiftfarbe(schwarz);
}

void fensterzeigen(const Tbitmap& bild, int sx, int sy, int w, int h, int x, int y)
{
    if (grafik.fenster) grafik.fenster->kopieren(bild, sx, sy, w, h, x, y);
}
