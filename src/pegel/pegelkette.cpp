#include "pegel/pegelkette.h"

#include "globvar/blocks.h"
#include "globvar/blockring.h"
#include "globvar/kopien.h"
#include "globvar/settings.h"
#include "pegel/pegelmessung.h"
#include "pegel/rauschreduktion.h"
#include "pegel/tonreduktion.h"
#include "waveiounit/cycle.h"

namespace {
void kopieren()
{
    for (int n = 0; n < blocklen; ++n) kopien.rawkopie[n] = blocks.rawblock[n];
    for (int n = 0; n < blocklen; ++n) kopien.workkopie[n] = blocks.workblock[n];
    blockringschreiben(blocks.rawblock, blocks.workblock);
}
} // namespace

// The trackers run whatever the switches, so a stage switched on finds settled controls.
// Meters and display copies see the block before the squelch, which acts on the sound only.
void pegelkette()
{
    if (settings.tonaktiv) tonreduktion();
    rauschboden();
    hfdetektor();
    dynsteuerung();
    if (settings.dynverstaktiv) {
        dyntiefpass();
        dynverstaerkung();
    }
    pegelmessung();
    kopieren();
    rauschsperre();
    if (blocks.clickflag) klickton();
}
