#include "stufen/kette.h"

#include "stufen/filter/filterkette.h"
#include "stufen/pegel/pegelkette.h"
#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/autonotch.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/zusatz/regelung.h"

namespace {

// One object per stage, made once, before main: the audio thread never constructs one.
template <class S>
Tstufe* einmal() noexcept
{
    static S s;
    return &s;
}

// The chain, in order. A new stage: its file(s), one line here, its rows in the settings table.
Tstufe* const stufen[] = {
    einmal<Taustasterstufe>(),   // noise blanker, on the block as captured
    einmal<Tfilterstufe>(),      // low-pass, high-pass, band filters
    einmal<Tautonotchstufe>(),   // automatic notch
    einmal<Tentrauscherstufe>(), // spectral noise reducer
    einmal<Tpegelstufe>(),       // lock-ons beside tone and noise reduction, meters, squelch
    einmal<Tregelungsstufe>(),   // level control
};

} // namespace

std::span<Tstufe* const> kette() noexcept { return stufen; }

void kettevorbereiten()
{
    for (Tstufe* s : stufen) s->vorbereiten();
}

void ketteverarbeiten(Tblocks& b) noexcept
{
    for (Tstufe* s : stufen) s->verarbeiten(b);
}

void kettezuruecksetzen() noexcept
{
    for (Tstufe* s : stufen) s->zuruecksetzen();
}

int ketteverzoegerung() noexcept
{
    int summe = 0;
    for (const Tstufe* s : stufen) summe += s->verzoegerung();
    return summe;
}
