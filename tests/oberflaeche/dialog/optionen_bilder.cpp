// Saves a picture of each page of the settings dialog: optionen_bilder DIR [config.dat]
#include <QApplication>
#include <QTabWidget>

#include "oberflaeche/dialog/optionen.h"
#include "plattform/sprache.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    spracheeinrichten();
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    Toptions dialog(nullptr, argc > 2 ? argv[2] : "/nonexistent/config.dat");
    dialog.show();
    const char* namen[] = {"filter", "rauschen", "optionen", "stufen", "funkgeraet"};
    for (int i = 0; i < 5; ++i) {
        dialog.seiten()->setCurrentIndex(i);
        app.processEvents();
        dialog.grab().save(dir + "/seite-" + namen[i] + ".png");
    }
    Toptions::fehlermeldung = [](QWidget*, const QString&) {};
    return 0;
}
