// A sentence for every control of the settings dialog, shown as its tooltip: from the
// settings model's table, and here for the few controls outside it.
#include <QLabel>

#include "oberflaeche/dialog/optionen.h"

namespace {

// Controls outside the settings model, by their object names.
struct Objekthinweis {
    const char* name;
    const char* text;
};
const Objekthinweis objekthinweise[] = {
    {"aufnahme", QT_TRANSLATE_NOOP("Toptions", "Startet und beendet eine Aufnahme in eine neue Datei im Aufnahmeordner.")},
    {"aufnahmeordnerwahl", QT_TRANSLATE_NOOP("Toptions", "Wählt den Aufnahmeordner.")},
};

} // namespace

void Toptions::hinweise()
{
    // Each control's sentence stands in its row of the settings model's table.
    for (int i = 0; i < teilanzahl; ++i) {
        const Teil t = static_cast<Teil>(i);
        if (!info(t).hinweis) continue;
        const QString text = tr(info(t).hinweis);
        if (QWidget* w = widget(t)) w->setToolTip(text);
        // The value beside a slider explains the same control.
        if (QLabel* l = wertlabel(t)) l->setToolTip(text);
    }
    for (const Objekthinweis& h : objekthinweise)
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(h.name))) w->setToolTip(tr(h.text));
    for (int b = 1; b <= 2; ++b)
        if (QLabel* l = bandbreitelabel(b)) l->setToolTip(tr(info(Teil::bf1breite).hinweis));
}
