#include "pegel/pegelkette.h"

#include "filter/einrasten.h"
#include "globvar/blocks.h"
#include "globvar/blockring.h"
#include "globvar/kopien.h"
#include "globvar/settings.h"
#include "pegel/pegelmessung.h"
#include "pegel/steuerlauf.h"
#include "pegel/tonreduktion.h"
#include "waveiounit/cycle.h"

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
    if (blocks.clickflag) klickton();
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
