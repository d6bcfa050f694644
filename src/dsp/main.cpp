// Ohrwald: the main window, the settings dialog, the message loop.
#include <cstdio>
#include <cstring>
#include <string>

#include <QApplication>
#include <QMessageBox>

#include "dsp/dialoganschluss.h"
#include "dsp/form1.h"
#include "dsp/panel.h"
#include "dsp/signale.h"
#include "dsp/verdrahtung.h"
#include "grafik/grafik.h"
#include "platform/audio_sdl.h"
#include "waveiounit/waveio.h"

int main(int argc, char** argv)
{
    // Whole device-pixel factors only, so the skin is scaled without blur.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ohrwald"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ohrwald"));

    waveio.geraet = &soundkarte();

    bilderinit();
    TForm1 form;
    panelverdrahten(form);
    dialogstart();
    Tsignalwaechter waechter([] { ausschaltenbeginnen(); });
    form.show();
    const int rc = QApplication::exec();
    // Ended some other way than the closing sequence: the sound still stops before the save.
    panelanschluss.wavestop();

    std::string fehler;
    if (!dialogende(fehler)) QMessageBox::critical(nullptr, QStringLiteral("Ohrwald"), QString::fromStdString(fehler));
    return rc;
}
