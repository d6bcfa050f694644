#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "oberflaeche/grafik/bilder.h"
#include "oberflaeche/grafik/grafik.h"
#include "oberflaeche/grafik/spots.h"

namespace {

constexpr std::uint32_t lcdgruen = 0x789068; // until the settings paint the face

struct Tskintaste {
    Tpunkt spot;
    const char* text;
};

constexpr Tskintaste skintasten[] = {
    {spotmem1, "1"},       {spotmem2, "2"},        {spotmem3, "3"},
    {spotmem4, "4"},       {spotmem5, "5"},        {spotmem6, "6"},
    {spotvolup, QT_TRANSLATE_NOOP("Panel", "Laut")},   {spotvoldown, QT_TRANSLATE_NOOP("Panel", "Leise")}, {spotscreen, QT_TRANSLATE_NOOP("Panel", "Bild")},
    {spotoff, QT_TRANSLATE_NOOP("Panel", "Aus")},      {spotoptions, QT_TRANSLATE_NOOP("Panel", "Menü")},
};

QColor grau(int v)
{
    return QColor(v, v, v);
}

void frontplatte(QPainter& p)
{
    // Brushed aluminium: a soft vertical gradient with fine horizontal grain.
    QLinearGradient g(0, 0, 0, skinhoehe);
    g.setColorAt(0.0, QColor(206, 208, 206));
    g.setColorAt(0.5, QColor(184, 186, 184));
    g.setColorAt(1.0, QColor(160, 162, 160));
    p.fillRect(0, 0, skinbreite, skinhoehe, g);
    for (int y = 1; y < skinhoehe - 1; ++y) {
        const int a = ((y * 7919) % 13) * 2; // fixed pseudo-random grain
        p.setPen(QColor(255, 255, 255, a));
        p.drawLine(1, y, skinbreite - 2, y);
    }
    // Outer edge: light top and left, dark bottom and right.
    p.setPen(grau(236));
    p.drawLine(0, 0, skinbreite - 1, 0);
    p.drawLine(0, 0, 0, skinhoehe - 1);
    p.setPen(grau(92));
    p.drawLine(0, skinhoehe - 1, skinbreite - 1, skinhoehe - 1);
    p.drawLine(skinbreite - 1, 0, skinbreite - 1, skinhoehe - 1);
}

void schraube(QPainter& p, int x, int y)
{
    QRadialGradient g(x - 1, y - 1, 5);
    g.setColorAt(0.0, grau(240));
    g.setColorAt(1.0, grau(120));
    p.setPen(grau(90));
    p.setBrush(g);
    p.drawEllipse(QPointF(x + 0.5, y + 0.5), 3.5, 3.5);
    p.setPen(QPen(grau(80), 1.2));
    p.drawLine(QPointF(x - 1.5, y + 2.5), QPointF(x + 2.5, y - 1.5));
    p.setBrush(Qt::NoBrush);
}

void lcdrahmen(QPainter& p)
{
    // Bezel (25,10)-(414,151), a recessed edge around it, the face inside.
    p.setPen(Qt::NoPen);
    p.setBrush(grau(140));
    p.drawRoundedRect(QRectF(22, 7, 396, 148), 5, 5);
    p.setBrush(grau(236));
    p.drawRoundedRect(QRectF(23.5, 8.5, 394, 146), 5, 5);
    p.setBrush(QColor(18, 18, 20));
    p.drawRoundedRect(QRectF(25, 10, 390, 142), 4, 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(grau(56));
    p.drawLine(27, 11, 412, 11);
    // The face sits a pixel deep in the bezel.
    p.fillRect(30, 13, 380, 136, QColor(6, 8, 6));
    p.fillRect(31, 14, 378, 134, qtfarbe(lcdgruen));
}

void titel(QPainter& p)
{
    QFont f = bildschrift(19, true, true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    p.setFont(f);
    const QRect r(25, 155, 200, 26);
    // Engraved lettering: a light edge below, the dark letters above it.
    p.setPen(grau(232));
    p.drawText(r.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ohrwald"));
    p.setPen(grau(44));
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ohrwald"));

    QFont k = bildschrift(9, false, true);
    k.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(k);
    p.setPen(grau(70));
    p.drawText(QRect(150, 158, 264, 20), Qt::AlignRight | Qt::AlignVCenter,
               QCoreApplication::translate("Panel", "DSP-AUDIOFILTER  ·  KW / AFU"));
}

void grill(QPainter& p)
{
    // Slots of the speaker grille, which is also the strip to drag the window by.
    p.fillRect(425, 0, 87, 13, grau(120));
    for (int x = 428; x < 510; x += 4) {
        p.fillRect(x, 2, 2, 9, grau(28));
        p.fillRect(x + 2, 2, 1, 9, grau(176));
    }
    p.setPen(grau(90));
    p.drawLine(425, 12, 511, 12);
}

void tastenfeld(QPainter& p)
{
    // Keypad plate x 425..532, y 27..173, darker than the face, with a raised edge.
    QLinearGradient g(0, 27, 0, 174);
    g.setColorAt(0.0, grau(98));
    g.setColorAt(1.0, grau(74));
    p.setPen(Qt::NoPen);
    p.setBrush(grau(220));
    p.drawRoundedRect(QRectF(424, 26, 110, 149), 4, 4);
    p.setBrush(grau(40));
    p.drawRoundedRect(QRectF(425, 27, 108, 147), 4, 4);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(426, 28, 106, 145), 3, 3);
    p.setBrush(Qt::NoBrush);

    QFont f = bildschrift(8, true, true);
    p.setFont(f);
    for (const Tskintaste& t : skintasten) {
        const QRect r(t.spot.x - 6, t.spot.y - 13, 38, 11);
        p.setPen(grau(226));
        p.drawText(r, Qt::AlignHCenter | Qt::AlignBottom, QCoreApplication::translate("Panel", t.text));
    }
    // A small engraved line between the memories and the functions.
    p.setPen(grau(52));
    p.drawLine(432, 99, 526, 99);
    p.setPen(grau(120));
    p.drawLine(432, 100, 526, 100);

    // Power lamp in the free place of the last row.
    const QPointF lampe(517.5, 163.5);
    QRadialGradient l(lampe.x() - 1, lampe.y() - 1, 5);
    l.setColorAt(0.0, QColor(200, 255, 170));
    l.setColorAt(0.6, QColor(60, 190, 40));
    l.setColorAt(1.0, QColor(20, 70, 10));
    p.setPen(grau(30));
    p.setBrush(l);
    p.drawEllipse(lampe, 4, 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(grau(226));
    p.drawText(QRect(500, 143, 36, 11), Qt::AlignHCenter | Qt::AlignBottom,
               QCoreApplication::translate("Panel", "Ein"));
}

} // namespace

void skinmalen(Tbitmap& b, const Tbitmap& tasten)
{
    b.create(skinbreite, skinhoehe);
    {
        QPainter p(&b.bild());
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        frontplatte(p);
        for (auto [x, y] : {std::pair{9, 9}, {9, 175}, {530, 19}}) schraube(p, x, y);
        lcdrahmen(p);
        titel(p);
        grill(p);
        tastenfeld(p);
    }
    // The released face exactly as tastezeigen shows it, so a release restores the skin.
    for (const Tskintaste& t : skintasten) bitblt(b, t.spot.x, t.spot.y - 1, 26, 16, tasten, 0, 32);
}
