// Ohrwald: the main window, the settings dialog, the message loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>

#include "oberflaeche/panel/dialoganschluss.h"
#include "oberflaeche/panel/form1.h"
#include "oberflaeche/panel/funkbetrieb.h"
#include "oberflaeche/panel/kopflos.h"
#include "oberflaeche/panel/panel.h"
#include "oberflaeche/panel/programmoptionen.h"
#include "oberflaeche/panel/spektrumanschluss.h"
#include "oberflaeche/panel/signale.h"
#include "oberflaeche/panel/tonwahl.h"
#include "oberflaeche/panel/verdrahtung.h"
#include "einstellungen/configdatei.h"
#include "einstellungen/einstellungsordner.h"
#include "einstellungen/einstellungssperre.h"
#include "oberflaeche/grafik/grafik.h"
#include "plattform/mixer_alsa.h"
#include "plattform/sprache.h"
#include "werkzeug/version.h"
#include "lauf/mixer.h"
#include "lauf/waveio.h"

int main(int argc, char** argv)
{
    // First of all, so that even a signal in the first milliseconds ends with a save.
    signaleabfangen();
    if (hilfegefragt(argc, argv)) {
        std::fputs(programmhilfe, stdout);
        return 0;
    }
    if (versiongefragt(argc, argv)) {
        std::printf("ohrwald %s\n", ohrwaldversion());
        return 0;
    }
    if (ohnefenstergefragt(argc, argv)) return ohnefenster(argc, argv);
    if (!anzeigeda(argc, argv)) {
        std::fputs(ohneanzeige, stderr);
        return 1;
    }
    // Whole device-pixel factors only, so the skin is scaled without blur.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ohrwald"));
    // Before anything draws a text: the pictures carry some.
    spracheeinrichten();
    // The program ends with the main window, even while the settings dialog is open.
    QApplication::setQuitOnLastWindowClosed(false);
    // Acted upon once the message loop runs, when everything exists. A signal during the save
    // (its message box waits for a click) ends the program at once.
    static bool gesignalt = false, speichert = false;
    Tsignalwaechter waechter([] {
        if (speichert) std::_Exit(1);
        gesignalt = true;
        ausschaltenbeginnen();
    });

    Tprogrammoptionen optionen;
    std::string fehler;
    if (!programmoptionenlesen(argc, argv, optionen, fehler)) {
        std::fprintf(stderr, "ohrwald: %s\n", fehler.c_str());
        return 2;
    }
    if (!geraetewahl(optionen)) return 2;
    if (!tonquelle(optionen)) return 1;

    bilderinit();
    TForm1 form;
    // Before quitting, which closes every window: the spectrum window's state is kept as it was.
    form.beigeschlossen = [] {
        spektrumende();
        QCoreApplication::quit();
    };
    panelverdrahten(form);
    mixerattach(alsamixeropen());
    const std::string ordner = einstellungsordner(optionen.configdir);
    programmsperrenehmen(ordner, "ohrwald");
    funkadressediesmal = optionen.rig;
    funkfenster();
    dialogstart(einstellungsdatei(ordner, configdateiname));
    // Both need the saved settings; the sound starts with the panel's first tick.
    gespeichertegeraete(optionen);
    if (!optionen.record.empty() && !aufnahmestarten(optionen.record)) {
        dialogende(false); // puts the mixer back
        return 1;
    }
    // After the last early return: from here on the end takes the sink away again.
    virtuellesgeraetstarten(optionen);
    form.show();
    spektrumstart();
    funkstarten();
    const int rc = QApplication::exec();
    // Ended some other way than the closing sequence: the sound still stops before the save.
    panelanschluss.wavestop();
    virtuellesgeraetende();
    aufnahmeende();
    spektrumende();
    funkbeenden();
    speichert = true;
    // Nobody may be there to close a message box after a signal: the error goes to stderr only.
    return dialogende(!gesignalt) ? rc : 1;
}
