#include "oberflaeche/panel/kopflos.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "analyse/analyse.h"
#include "oberflaeche/panel/funkbetrieb.h"
#include "oberflaeche/panel/programmoptionen.h"
#include "oberflaeche/panel/tonwahl.h"
#include "einstellungen/configdatei.h"
#include "einstellungen/einstellungsordner.h"
#include "einstellungen/einstellungssperre.h"
#include "einstellungen/optionshandler.h"
#include "oberflaeche/dialog/anschluss.h"
#include "plattform/mixer_alsa.h"
#include "werkzeug/anzeigetakt.h"
#include "werkzeug/report.h"
#include "lauf/mixer.h"
#include "lauf/waveio.h"

namespace {

// Waits for an ending signal, doing the display's work every 150 ms meanwhile.
void laufen(sigset_t& ende)
{
    const bool terminal = isatty(STDOUT_FILENO) != 0;
    Tbericht bericht(stdout);
    const auto start = std::chrono::steady_clock::now();
    const timespec takt{0, 150'000'000};
    for (;;) {
        if (sigtimedwait(&ende, nullptr, &takt) > 0) return;
        pegelschirmtakt();
        funktakt(speicherabruf);
        if (terminal) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            bericht.nachtakt(ms.count() * samplerate / 1000);
            std::fflush(stdout);
        }
        const std::string fehler = aufnahmeschreiber().fehlerholen();
        if (!fehler.empty()) std::fprintf(stderr, "ohrwald: %s\n", fehler.c_str());
    }
}

} // namespace

int ohnefenster(int argc, char** argv)
{
    Tprogrammoptionen o;
    std::string fehler;
    if (!programmoptionenlesen(argc, argv, o, fehler)) {
        std::fprintf(stderr, "ohrwald: %s\n", fehler.c_str());
        return 2;
    }
    if (o.listdevices) return geraetelisteausgeben(stdout);

    // Taken by sigtimedwait only; blocked before any thread starts, so every thread inherits it.
    sigset_t ende;
    sigemptyset(&ende);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ende, s);
    pthread_sigmask(SIG_BLOCK, &ende, nullptr);

    if (!geraetewahl(o)) return 2;
    if (!tonquelle(o)) return 1;

    const std::string ordner = einstellungsordner(o.configdir);
    const std::string config = einstellungsdatei(ordner, configdateiname);
    programmsperrenehmen(ordner, "ohrwald");
    mixerattach(alsamixeropen());
    mixeranschliessen();
    optionsstart(config);
    gespeichertegeraete(o);
    if (!o.record.empty() && !aufnahmestarten(o.record)) {
        optionsende(fehler, config); // puts the mixer back
        return 1;
    }
    // The transform's bit-reversal table, as the panel's start tick makes it: without it every
    // spectrum is the smoothing's floor, flat, and the level lines show nothing of the signal.
    fftinit();
    // The sink before the sound: SDL lists the devices there are when its audio starts, and one
    // loaded in the moment after, before it watches the server, it never learned of (its stream
    // then waited for good).
    virtuellesgeraetstarten(o);
    wavestart();
    funkadressediesmal = o.rig;
    funkstarten();
    laufen(ende);
    wavestop();
    virtuellesgeraetende();
    aufnahmeende();
    funkbeenden();
    int rc = 0;
    if (!optionsende(fehler, config)) {
        std::fprintf(stderr, "ohrwald: the settings could not be saved: %s\n", fehler.c_str());
        rc = 1;
    }
    return rc;
}
