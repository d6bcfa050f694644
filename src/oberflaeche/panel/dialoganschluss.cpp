// The settings dialog's side of the panel.
#include "oberflaeche/panel/dialoganschluss.h"

#include <cstdlib>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include <QCoreApplication>
#include <QStringList>

#include "oberflaeche/panel/bildschirm.h"
#include "oberflaeche/panel/form1.h"
#include "oberflaeche/panel/panel.h"
#include "oberflaeche/panel/spektrumanschluss.h"
#include "oberflaeche/panel/tonwahl.h"
#include "einstellungen/optionshandler.h"
#include "kern/settings.h"
#include "oberflaeche/dialog/anschluss.h"
#include "oberflaeche/dialog/audioseite.h"
#include "oberflaeche/dialog/optionen.h"
#include "plattform/audio_sdl.h"
#include "lauf/latenz.h"
#include "lauf/waveio.h"

namespace {
std::unique_ptr<Toptions> dialog;
} // namespace

namespace {

void audioanschliessen()
{
    auto& a = audioanschluss;
    a.geraete = [](bool aufnahme) {
        const Tgeraeteliste l = audiogeraeteliste();
        return aufnahme ? l.aufnahme : l.wiedergabe;
    };
    a.stand = audiogeraetestand;
    a.waehlen = audiogeraetwaehlen;
    a.gewaehlt = audiogeraetgewaehlt;
    a.ersatz = audiogeraetersatz;
    // The devices' share and the stages' own (look-ahead, frame delay): what is heard.
    a.latenzms = [] { return hoerverzoegerungms(waveio.geraet ? waveio.geraet->latenzms() : -1.0); };
    a.taktppm = [] { return waveio.geraet ? waveio.geraet->taktppm() : std::nan(""); };
    a.rueckkopplung = audiorueckkopplung;
    a.virtuellschalten = virtuellesgeraetschalten;
    a.virtuellfehler = [] { return virtuellesgeraetfehler(); };
    a.virtuelllatenzms = zweitausgabelatenzms;
    a.standardordner = aufnahmestandardordner;
    a.aufnahmestarten = [](const std::string& ordner, std::int32_t art, std::int32_t format, std::string& fehler) {
        const auto f = format == 1 ? Aufnahmeformat::wav : Aufnahmeformat::flac;
        const std::string name = aufnahmedateiname(ordner, f, std::time(nullptr));
        if (!aufnahmeschreiber().starten(name, static_cast<Aufnahmeart>(art), fehler)) return std::string();
        return aufnahmeschreiber().pfad();
    };
    a.aufnahmestoppen = [] { aufnahmeende(); };
    a.aufnahmelaeuft = [] { return aufnahmeschreiber().laeuft(); };
    a.aufnahmefehler = [] { return aufnahmeschreiber().fehlerholen(); };
}

} // namespace

void dialogverdrahten(TForm1& form)
{
    auto& p = panelanschluss;
    p.bgfarbeClick = [] { bgfarbeClick(Teil::panel); };
    p.filtmodusupdate = [] { filtmodusupdate(Teil::panel); };
    p.optionsupdate = [] { optionsupdate(Teil::panel); };
    p.speicherabruf = [](std::int32_t n) { speicherabruf(n); };
    p.ausgangsstufe = [](std::int32_t stufe) {
        setposition(Teil::digaus, 10 - stufe);
        mixerupdate(Teil::digaus);
    };
    p.messlaufschritt = messlaufschritt;
    p.labelhilf1 = [](const std::string& t) { settext(Teil::messhinweis, t); };
    p.notchanzeige = [](const Tnotchbild& b) {
        QString t;
        if (autonotchstufe.an()) {
            QStringList hz;
            for (int i = 0; i < b.anzahl; ++i) hz << QString::number(qRound(b.frequenz[i]));
            if (b.anzahl == 0) t = QCoreApplication::translate("Toptions", "kein Ton");
            else if (b.anzahl == 1) t = QCoreApplication::translate("Toptions", "1 Ton: %1 Hz").arg(hz.join(QString()));
            else t = QCoreApplication::translate("Toptions", "%1 Töne: %2 Hz").arg(b.anzahl).arg(hz.join(QStringLiteral(", ")));
        }
        const std::string s = t.toStdString();
        if (text(Teil::autonotchtoene) != s) settext(Teil::autonotchtoene, s);
    };
    p.optionenzeigen = [](std::int32_t left, std::int32_t top) {
        if (!dialog) return;
        dialog->move(left, top);
        dialog->show();
        aufbildschirmholen(*dialog); // under a panel at the bottom of the screen it would hang off it
        dialog->raise();
        dialog->activateWindow();
    };

    mixeranschliessen();
    grafikanschliessen();
    audioanschliessen();
    auto& a = anschluesse;
    a.oberflupdate = oberflupdate;
    // The stored position, pulled onto a screen that is there now.
    a.fensterverschieben = [&form](std::int32_t x, std::int32_t y) {
        form.verschieben(x, y);
        aufbildschirmholen(form);
    };
    a.fensterposition = [&form] { return std::pair<std::int32_t, std::int32_t>(form.left(), form.top()); };
}

namespace {
// The toolkit ends the process with exit() when the X server goes away. The dialog would then
// save the settings from its static destructor, after the tables they are written from have
// gone. A handler registered once the dialog exists runs before those tables are destroyed:
// it saves, and leaves the window to the end of the process.
void amprozessende()
{
    if (!dialog) return;
    dialog->FormDestroy(false);
    static_cast<void>(dialog.release());
}
} // namespace

void dialogstart(const std::string& configpfad)
{
    dialog = std::make_unique<Toptions>(nullptr, configpfad);
    dialog->spektrumzeigen = spektrumoeffnen;
    static const bool angemeldet = std::atexit(amprozessende) == 0;
    static_cast<void>(angemeldet);
}

bool dialogende(bool nachfragen)
{
    const bool ok = !dialog || dialog->FormDestroy(nachfragen);
    dialog.reset();
    return ok;
}

Toptions* optionsdialog()
{
    return dialog.get();
}
