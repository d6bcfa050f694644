/*
 * Maps keys to the panel's button spots and builds the tooltip for a skin pixel. panelhinweis
 * tests the memory spots first and names the stored memory. It then tests the other buttons, the
 * title strip and the clipping mark in a fixed order, so the first match wins. The name line is
 * tested last and adds the running-function marks when there are any.
 */
#include "oberflaeche/panel/bedienung.h"

#include <QCoreApplication>

#include "kern/config.h"
#include "oberflaeche/grafik/grafik.h"
#include "oberflaeche/grafik/marken.h"

namespace {

// Inside a spot's button face (the same box a press hits).
bool auf(Tspot s, int x, int y)
{
    return spottreffer(s, x, y);
}

} // namespace

std::optional<Tspot> spotfuertaste(int qtkey)
{
    switch (qtkey) {
    case Qt::Key_1: return spotmem1;
    case Qt::Key_2: return spotmem2;
    case Qt::Key_3: return spotmem3;
    case Qt::Key_4: return spotmem4;
    case Qt::Key_5: return spotmem5;
    case Qt::Key_6: return spotmem6;
    // Plus and Up fall through to the same spot, as do Minus and Down, and B and Tab.
    case Qt::Key_Plus:
    case Qt::Key_Up: return spotvolup;
    case Qt::Key_Minus:
    case Qt::Key_Down: return spotvoldown;
    case Qt::Key_B:
    case Qt::Key_Tab: return spotscreen;
    case Qt::Key_M: return spotoptions;
    case Qt::Key_Q: return spotoff;
    default: return std::nullopt;
    }
}

bool tastewiederholt(int qtkey)
{
    // These are exactly the keys that map to spotvolup or spotvoldown; every other mapped key acts
    // once per press.
    return qtkey == Qt::Key_Plus || qtkey == Qt::Key_Minus || qtkey == Qt::Key_Up || qtkey == Qt::Key_Down;
}

QString panelhinweis(int x, int y)
{
    // Indexed with n - 1 because the loop counts memories 1 to 6, while config.speicher is read at
    // index n.
    constexpr Tspot mem[] = {spotmem1, spotmem2, spotmem3, spotmem4, spotmem5, spotmem6};
    for (int n = 1; n <= 6; ++n) {
        if (!auf(mem[n - 1], x, y)) continue;
        const QString name = QString::fromStdString(config.speicher[n].name.utf8());
        // %1 appears twice in the text and both take n; %2 takes the memory's name.
        return QCoreApplication::translate("Panel", "Ruft Speicher %1 ab: „%2“ (Taste %1).").arg(n).arg(name);
    }
    // Stays null when no fixed-text area is hit; the strings are only marked for translation here
    // and translated once below, in the same context.
    const char* text = nullptr;
    if (auf(spotvolup, x, y))
        text = QT_TRANSLATE_NOOP("Panel", "Lauter: die Ausgangsstufe 6 dB höher (Taste + oder Pfeil hoch, Mausrad).");
    else if (auf(spotvoldown, x, y))
        text = QT_TRANSLATE_NOOP("Panel", "Leiser: die Ausgangsstufe 6 dB tiefer (Taste − oder Pfeil runter, Mausrad).");
    else if (auf(spotscreen, x, y))
        text = QT_TRANSLATE_NOOP("Panel", "Schaltet die Anzeige weiter: Zeit, Spektrum, Pegel (Taste B oder Tab).");
    else if (auf(spotoff, x, y))
        text = QT_TRANSLATE_NOOP("Panel", "Schaltet Ohrwald aus (Taste Q).");
    else if (auf(spotoptions, x, y))
        text = QT_TRANSLATE_NOOP("Panel", "Öffnet die Einstellungen (Taste M).");
    else if (titelstreifen(x, y))
        text = QT_TRANSLATE_NOOP("Panel", "Hier ziehen, um das Fenster zu verschieben.");
    else if (grafik.marken.uebersteuertrest > 0 && 308 <= x && x < 342 && 25 <= y && y < 39)
        text = QT_TRANSLATE_NOOP("Panel", "CLIP: Ausgangsproben erreichen die Grenze und werden abgeschnitten; leiser stellen.");
    if (text) return QCoreApplication::translate("Panel", text);
    // The name line with its marks.
    if (130 <= x && x < 240 && 25 <= y && y < 40) {
        const QString zeile = QCoreApplication::translate("Panel", "Der zuletzt abgerufene Speicher.");
        const QString marken = QString::fromStdString(markentexte());
        // Without marks the line's text stands alone; otherwise the marks follow on a second line.
        return marken.isEmpty() ? zeile : zeile + QLatin1Char('\n') + marken;
    }
    // An empty string makes TForm1::event hide any tooltip.
    return {};
}
