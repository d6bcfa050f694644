#include "stufen/kette.h"

#include "stufen/filter/filterkette.h"
#include "stufen/pegel/pegelkette.h"
#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/autonotch.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/zusatz/regelung.h"

namespace {

// The chain, in order: each stage's own object (made before main, so the audio thread never
// constructs one). A new stage: its file(s), one line here, its rows in the settings table.
Tstufe* const stufen[] = {
    &austasterstufe,   // noise blanker, on the block as captured
    &filterstufe,      // low-pass, high-pass, band filters
    &autonotchstufe,   // automatic notch
    &entrauscherstufe, // spectral noise reducer
    &pegelstufe,       // lock-ons beside tone and noise reduction, meters, squelch
    &regelungsstufe,   // level control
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

void kettegrundeinstellung() noexcept
{
    for (Tstufe* s : stufen) s->grundeinstellung();
}

int ketteverzoegerung() noexcept
{
    int summe = 0;
    for (const Tstufe* s : stufen) summe += s->verzoegerung();
    return summe;
}
