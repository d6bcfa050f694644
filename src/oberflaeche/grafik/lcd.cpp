#include "oberflaeche/grafik/lcd.h"

#include <string>

#include "kern/config.h"
#include "kern/settings.h"
#include "oberflaeche/grafik/grafik.h"

void lcdupdate()
{
    bilder.skin.fuellfarbe(settings.lcdfarbe);
    bilder.skin.fillrect(31, 14, 409, 148);
    kopfzeile();
    // A damaged settings file may hold any number; such a memory has no name.
    const std::int32_t n = settings.aktivetaste;
    const bool gueltig = n >= 0 && n < static_cast<std::int32_t>(std::size(config.speicher));
    namenszeile(n, gueltig ? config.speicher[n].name.utf8() : std::string());
}

void kopfzeile()
{
    bitblt(bilder.skin, 50, 18, 70, 25, bilder.icons, 0, 0, Trop::srcand);
    bitblt(bilder.skin, 250, 18, 70, 25, bilder.icons, 70, 0, Trop::srcand);
    fensterzeigen(bilder.skin, 31, 14, 378, 34, 31, 14);
}

void namenszeile(std::int32_t n, std::string_view name)
{
    // The marks redraw the line whenever they change, so it keeps what it shows.
    grafik.marken.nummer = n;
    grafik.marken.name = std::string(name);
    markenmalen();
}

void skinzeigen()
{
    fensterzeigen(bilder.skin, 0, 0, skinbreite, skinhoehe, 0, 0);
}

void tastezeigen(std::int32_t modus, std::int32_t x, std::int32_t y)
{
    if (modus != 1 && modus != 2) return;
    const int sx = modus == 1 ? 26 : 0; // pressed face right of the released one
    fensterzeigen(bilder.tasten, sx, 32, 26, 16, x, y - 1);
}

void endbild()
{
    bilder.skin.fuellfarbe(settings.lcdfarbe);
    bilder.skin.fillrect(31, 15, 408, 147);
    bitblt(bilder.skin, 90, 45, endbreite, endhoehe, bilder.ende, 0, 0, Trop::srcand);
    fensterzeigen(bilder.skin, 31, 15, 377, 132, 31, 15);
}

void aufnahmemarke(bool an)
{
    // A 6 x 6 dot between the name line and the output symbol, rows narrowed to a round shape.
    constexpr int x = 242, y = 29, d = 6;
    constexpr int einzug[d] = {2, 1, 0, 0, 1, 2};
    Tbitmap& skin = bilder.skin;
    skin.fuellfarbe(settings.lcdfarbe);
    skin.fillrect(x, y, x + d, y + d);
    if (an) {
        skin.fuellfarbe(0x0000D0); // red, 0x00BBGGRR
        for (int i = 0; i < d; ++i) skin.fillrect(x + einzug[i], y + i, x + d - einzug[i], y + i + 1);
    }
    fensterzeigen(skin, x, y, d, d, x, y);
}
