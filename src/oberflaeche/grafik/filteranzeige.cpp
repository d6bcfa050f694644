#include "oberflaeche/grafik/filteranzeige.h"

#include <cstdint>
#include <string>

#include "kern/settings.h"
#include "oberflaeche/grafik/grafik.h"

namespace {

// Slots of the filter symbols in the icons picture.
constexpr Tpunkt symboltp{1, 27}, symbolhp{28, 27}, symbolbp{55, 27}, symbolbs{82, 27};

struct Tzeile {
    int y;
    bool aktiv;
    Tpunkt symbol;
    std::int32_t wert; // Hz
};

// The four rows of the filter column, top to bottom.
void zeilen(Tzeile (&z)[4])
{
    z[0] = {25, settings.hpaktiv, symbolhp, settings.hpgrenzfrq};
    z[1] = {55, settings.tpaktiv, symboltp, settings.tpgrenzfrq};
    z[2] = {85, settings.bf1aktiv, settings.bf1sperre ? symbolbs : symbolbp, settings.bf1mittefrq};
    z[3] = {115, settings.bf2aktiv, settings.bf2sperre ? symbolbs : symbolbp, settings.bf2mittefrq};
}

} // namespace

void filtersymbole()
{
    Tbitmap& skin = bilder.skin;
    skin.fuellfarbe(settings.lcdfarbe);
    skin.fillrect(345, 14, 409, 148);
    Tzeile z[4];
    zeilen(z);
    for (const Tzeile& r : z)
        if (r.aktiv) bitblt(skin, 345, r.y, 26, 16, bilder.icons, r.symbol.x, r.symbol.y, Trop::srcand);
}

void filterwerte()
{
    Tbitmap& skin = bilder.skin;
    skin.fuellfarbe(settings.lcdfarbe);
    Tzeile z[4];
    zeilen(z);
    // No clearing: the two blanks cover the end of a previous, one digit longer value.
    for (const Tzeile& r : z)
        if (r.aktiv) skin.textout(375, r.y, std::to_string(r.wert) + "  ");
    fensterzeigen(skin, 340, 15, 70, 130, 340, 15);
}
