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
void kopieren()
{
    for (int n = 0; n < blocklen; ++n) kopien.rawkopie[n] = blocks.rawblock[n];
    for (int n = 0; n < blocklen; ++n) kopien.workkopie[n] = blocks.workblock[n];
    blockringschreiben(blocks.rawblock, blocks.workblock);
}

// The trackers run whatever the switches, so a stage switched on finds settled controls.
// Meters and display copies see the block before the squelch, which acts on the sound only.
template <class F>
void kette(F&& nebenbei)
{
    if (settings.tonaktiv) tonreduktion();
    steuerlauf(nebenbei); // rauschboden, hfdetektor, dynsteuerung
    if (settings.dynverstaktiv) {
        dyntiefpass();
        dynverstaerkung();
    }
    if (!blocks.ohneanzeige) {
        pegelmessung();
        kopieren();
    }
    rauschsperre();
}
} // namespace

void pegelkette()
{
    kette([](int) {});
}

void pegelketteeinrastend()
{
    einrastenmit([](auto&& schritt) { kette(schritt); });
}

Tpegelstufe pegelstufe;

void Tpegelstufe::verarbeiten(Tblocks& b) noexcept
{
    (void)b; // the fused pass reads `blocks`, the one object the cycle hands every stage
    pegelketteeinrastend();
}

void Tpegelstufe::zuruecksetzen() noexcept
{
    rausch = {};
    pegelmesser = {};
    ton = {};
}
