// Ohrwald: the main window, the settings dialog, the message loop.
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>

#include "dsp/dialoganschluss.h"
#include "dsp/form1.h"
#include "dsp/panel.h"
#include "dsp/programmoptionen.h"
#include "dsp/signale.h"
#include "dsp/verdrahtung.h"
#include "globvar/config.h"
#include "globvar/einstellungsordner.h"
#include "grafik/grafik.h"
#include "platform/audio_sdl.h"
#include "platform/mixer_alsa.h"
#include "tools/demosignal.h"
#include "tools/soundfile.h"
#include "tools/version.h"
#include "waveiounit/mixer.h"
#include "waveiounit/waveio.h"

namespace {

// The capture source the options ask for; false after a message on stderr.
bool tonquelle(const Tprogrammoptionen& o)
{
    if (o.demo) {
        waveio.geraet = &pufferquelle(demosignal());
        return true;
    }
    if (!o.input.empty()) {
        std::vector<std::int16_t> samples;
        std::string fehler;
        if (!soundfileload(o.input, samples, fehler)) {
            std::fprintf(stderr, "ohrwald: %s\n", fehler.c_str());
            return false;
        }
        if (samples.empty()) {
            std::fprintf(stderr, "ohrwald: %s holds no sound\n", o.input.c_str());
            return false;
        }
        waveio.geraet = &pufferquelle(std::move(samples));
        return true;
    }
    waveio.geraet = &soundkarte();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (hilfegefragt(argc, argv)) {
        std::fputs(programmhilfe, stdout);
        return 0;
    }
    if (versiongefragt(argc, argv)) {
        std::printf("ohrwald %s\n", ohrwaldversion());
        return 0;
    }
    // Whole device-pixel factors only, so the skin is scaled without blur.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ohrwald"));
    // The program ends with the main window, even while the settings dialog is open.
    QApplication::setQuitOnLastWindowClosed(false);
    // Caught from here on; acted upon once the message loop runs, when everything exists.
    Tsignalwaechter waechter([] { ausschaltenbeginnen(); });

    Tprogrammoptionen optionen;
    std::string fehler;
    if (!programmoptionenlesen(argc, argv, optionen, fehler)) {
        std::fprintf(stderr, "ohrwald: %s\n", fehler.c_str());
        return 2;
    }
    if (!tonquelle(optionen)) return 1;

    bilderinit();
    TForm1 form;
    form.beigeschlossen = [] { QCoreApplication::quit(); };
    panelverdrahten(form);
    mixerattach(alsamixeropen());
    dialogstart(einstellungsdatei(einstellungsordner(optionen.configdir), configdateiname));
    form.show();
    const int rc = QApplication::exec();
    // Ended some other way than the closing sequence: the sound still stops before the save.
    panelanschluss.wavestop();
    dialogende();
    return rc;
}
