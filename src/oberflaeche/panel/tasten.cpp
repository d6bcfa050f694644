// The button spots, their actions, and dragging the window by the title strip.
#include <cstdint>

#include "oberflaeche/panel/panel.h"
#include "kern/blocks.h"
#include "kern/config.h"
#include "kern/settings.h"
#include "einstellungen/optionsmodell.h"
#include "oberflaeche/grafik/marken.h"
#include "stufen/kette.h"

namespace {

// Every action starts the same way: the button drawn pressed, remembered, and a click.
void rueckmeldung(Tspot spot)
{
    rufen(panelanschluss.tastezeigen, 1, spot.x, spot.y);
    panel.tastepos = spot;
    blocks.clickflag = true;
}

void ausgangsstufe(std::int32_t stufe)
{
    config.digaus = stufe;
    rufen(panelanschluss.ausgangsstufe, stufe);
    // The farewell picture keeps the LCD to itself.
    if (!panel.ausschalten) rufen(panelanschluss.ausgangsstufezeigen, stufe);
}

} // namespace

void memoryrecall(Tspot spot, std::int32_t n)
{
    rueckmeldung(spot);
    rufen(panelanschluss.speicherabruf, n);
}

void volumeup()
{
    rueckmeldung(spotvolup);
    const std::int32_t stufe = config.digaus;
    ausgangsstufe(stufe >= 10 ? 10 : stufe + 1);
}

void volumedown()
{
    rueckmeldung(spotvoldown);
    const std::int32_t stufe = config.digaus;
    ausgangsstufe(stufe <= 0 ? 0 : stufe - 1);
}

void nextscreen()
{
    rueckmeldung(spotscreen);
    // Wide arithmetic: a damaged settings file may hold any number here.
    const std::int64_t modus = settings.anzeigemodus;
    settings.anzeigemodus = static_cast<std::int32_t>((modus + 1) % 3);
    oberflupdate();
}

void switchoff()
{
    rueckmeldung(spotoff);
    ausschaltenbeginnen();
}

void showoptions()
{
    rueckmeldung(spotoptions);
    // Just under the 184-pixel panel.
    rufen(panelanschluss.optionenzeigen, panel.fenster->left(), panel.fenster->top() + 186);
}

void umgehungschalten()
{
    blocks.umgehen = !blocks.umgehen;
}

bool buchstabentaste(char taste)
{
    if (taste == 'A') {
        umgehungschalten();
        return true;
    }
    for (const Tstufe* s : kette()) {
        if (s->taste() != taste) continue;
        const auto schalter = stufenschalter(s->name());
        if (!schalter) return false;
        sethaken(*schalter, !haken(*schalter));
        return true;
    }
    return false;
}

namespace {

// Runs the action of the spot under (x, y), if any.
void spotaktion(std::int32_t x, std::int32_t y)
{
    constexpr Tspot mem[] = {spotmem1, spotmem2, spotmem3, spotmem4, spotmem5, spotmem6};
    for (std::int32_t n = 1; n <= 6; ++n)
        if (spottreffer(mem[n - 1], x, y)) memoryrecall(mem[n - 1], n);
    if (spottreffer(spotoff, x, y)) switchoff();
    if (spottreffer(spotscreen, x, y)) nextscreen();
    if (spottreffer(spotoptions, x, y)) showoptions();
    if (spottreffer(spotvolup, x, y)) volumeup();
    if (spottreffer(spotvoldown, x, y)) volumedown();
    // A tag in the name line: what its key does.
    if (const int m = markeunter(x, y); m >= 0)
        if (const char k = markenliste()[static_cast<std::size_t>(m)].taste()) buchstabentaste(k);
}

} // namespace

void ImageskinMouseDown(std::uint32_t shift, std::int32_t x, std::int32_t y)
{
    panel.mausx = x;
    panel.mausy = y;
    spotaktion(x, y);
    if (titelstreifen(x, y)) {
        panel.ziehen = true;
        // Where the window system moves windows itself, it does so only for the left button.
        if (shift == ssleft) panel.fenster->systemziehen();
    }
}

void tastegedrueckt(Tspot spot)
{
    // A key or wheel step may come while another button still shows pressed.
    tastelosgelassen();
    spotaktion(spot.x + 1, spot.y + 1);
}

void tastelosgelassen()
{
    if (panel.tastepos.x != 0) rufen(panelanschluss.tastezeigen, 2, panel.tastepos.x, panel.tastepos.y);
}

void ImageskinMouseMove(std::uint32_t shift, std::int32_t x, std::int32_t y)
{
    if (shift != ssleft || !panel.ziehen) return;
    Tpanelfenster& f = *panel.fenster;
    const std::int32_t top = f.top() + y - panel.mausy;
    const std::int32_t left = f.left() + x - panel.mausx;
    f.verschieben(left, top);
}

void ImageskinMouseUp(std::uint32_t, std::int32_t, std::int32_t)
{
    tastelosgelassen();
    panel.ziehen = false;
}
