/*
 * Runs the display timer on audio time and the work each tick does. nachblock decides when a tick
 * is due; pegelschirmtakt updates spectra, smoothing and ratios. The zfmess functions carry a
 * passband run in settings from start through 100 ticks, or end it early with zfmessende.
 */
#include "werkzeug/anzeigetakt.h"

#include "analyse/analyse.h"
#include "kern/blocks.h"
#include "kern/kopien.h"
#include "kern/settings.h"

bool Tanzeigetakt::nachblock(std::int64_t samples)
{
    // samples / 11025 >= (k + 1) x 0.150, in integers: samples x 20 >= (k + 1) x 33075.
    if (samples * 20 < (takte_ + 1) * 33075) return false;
    ++takte_;
    return true;
}

void pegelschirmtakt()
{
    fftupdate();
    glattmittel();
    snrupdate();
    if (kopien.pegelein < 0.0001) kopien.pegelein = 0.0001;
    if (kopien.pegelaus < 0.0001) kopien.pegelaus = 0.0001;
    if (analyse.snrein < 0.001) analyse.snrein = 0.001;
    if (analyse.snraus < 0.001) analyse.snraus = 0.001;
}

void zfmessstart()
{
    for (double& v : settings.zfkurve) v = 1.0;
    settings.messtakt = 0;
    settings.messlauf = true;
}

void zfmesstakt(bool transformiert)
{
    if (!settings.messlauf) return;
    settings.messtakt = settings.messtakt + 1;
    if (!transformiert) fftupdate();
    zfmessen();
    if (settings.messtakt > 99) zfmessende();
}

void zfmessende()
{
    settings.messlauf = false;
    zfglaetten();
    zfgrenzen();
}

int zfspitzenbin()
{
    double max = 0.0;
    int kmax = 0;
    for (int k = 10; k < zfbins; ++k)
        if (settings.zfkurve[k] > max) {
            max = settings.zfkurve[k];
            kmax = k;
        }
    return kmax;
}
