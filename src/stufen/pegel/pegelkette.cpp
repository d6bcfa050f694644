#include "stufen/pegel/pegelkette.h"

#include "stufen/filter/einrasten.h"
#include "kern/blocks.h"
#include "kern/blockring.h"
#include "kern/kopien.h"
#include "kern/settings.h"
#include "stufen/pegel/pegelmessung.h"
#include "stufen/pegel/rauschreduktion.h"
#include "stufen/pegel/steuerlauf.h"
#include "stufen/pegel/tonreduktion.h"

namespace {
void kopieren(const Tblocks& b)
{
    for (int n = 0; n < blocklen; ++n) kopien.rawkopie[n] = b.rawblock[n];
    for (int n = 0; n < blocklen; ++n) kopien.workkopie[n] = b.workblock[n];
    blockringschreiben(b.rawblock, b.workblock);
}

// The trackers run whatever the switches, so a stage switched on finds settled controls.
// Meters and display copies see the block before the squelch, which acts on the sound only.
template <class F>
void kette(Tblocks& b, F&& nebenbei)
{
    if (settings.tonaktiv) tonreduktion(b.workblock);
    steuerlauf(b.workblock, nebenbei); // rauschboden, hfdetektor, dynsteuerung
    if (settings.dynverstaktiv) {
        dyntiefpass(b.workblock);
        dynverstaerkung(b.workblock);
    }
    if (!b.ohneanzeige) {
        pegelmessung(b.rawblock, b.workblock);
        kopieren(b);
    }
    rauschsperre(b.workblock);
}
} // namespace

void pegelkette(Tblocks& b)
{
    kette(b, [](int) {});
}

void pegelketteeinrastend(Tblocks& b)
{
    einrastenmit([&b](auto&& schritt) { kette(b, schritt); });
}

Tpegelstufe pegelstufe;

void Tpegelstufe::verarbeiten(Tblocks& b) noexcept { pegelketteeinrastend(b); }

void Tpegelstufe::zuruecksetzen() noexcept
{
    rausch = {};
    pegelmesser = {};
    ton = {};
}
