#include "stufen/pegel/pegelkette.h"

#include <algorithm>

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

// Parts of a block gathered until a whole one can go into the block ring, whose readers
// take whole blocks one after the other.
struct Tsammler {
    std::int32_t ein[blocklen] = {};
    std::int32_t aus[blocklen] = {};
    int fuellung = 0;
};
Tsammler sammler;

void kopieren(const Tblocks& b)
{
    const int laenge = b.laenge;
    if (laenge >= blocklen) {
        for (int n = 0; n < blocklen; ++n) kopien.rawkopie[n] = b.rawblock[n];
        for (int n = 0; n < blocklen; ++n) kopien.workkopie[n] = b.workblock[n];
        blockringschreiben(b.rawblock, b.workblock);
        sammler.fuellung = 0;
        return;
    }
    // A part: the copies hold the latest block's worth of samples, the newest at the end.
    const int bleibt = blocklen - laenge;
    for (int n = 0; n < bleibt; ++n) kopien.rawkopie[n] = kopien.rawkopie[n + laenge].load();
    for (int n = 0; n < bleibt; ++n) kopien.workkopie[n] = kopien.workkopie[n + laenge].load();
    for (int n = 0; n < laenge; ++n) kopien.rawkopie[bleibt + n] = b.rawblock[n];
    for (int n = 0; n < laenge; ++n) kopien.workkopie[bleibt + n] = b.workblock[n];
    Tsammler& s = sammler;
    const int k = std::min(laenge, blocklen - s.fuellung);
    std::copy_n(b.rawblock, k, s.ein + s.fuellung);
    std::copy_n(b.workblock, k, s.aus + s.fuellung);
    s.fuellung += k;
    if (s.fuellung == blocklen) {
        blockringschreiben(s.ein, s.aus);
        s.fuellung = 0;
    }
}

// The trackers run whatever the switches, so a stage switched on finds settled controls.
// Meters and display copies see the block before the squelch, which acts on the sound only.
template <class F>
void kette(Tblocks& b, F&& nebenbei)
{
    const int laenge = b.laenge;
    if (settings.tonaktiv) tonreduktion(b.workblock, laenge);
    steuerlauf(b.workblock, nebenbei, laenge); // rauschboden, hfdetektor, dynsteuerung
    if (settings.dynverstaktiv) {
        dyntiefpass(b.workblock, laenge);
        dynverstaerkung(b.workblock, laenge);
    }
    if (!b.ohneanzeige) {
        pegelmessung(b.rawblock, b.workblock, laenge);
        kopieren(b);
    }
    rauschsperre(b.workblock, laenge);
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
    sammler.fuellung = 0;
}
