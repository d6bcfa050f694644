/*
 * Finds a top-left that puts a window wholly on one usable screen area, and moves a widget there.
 * aufbildschirm keeps the position if some area contains the window. Otherwise it picks the area
 * with the largest overlap, or with no overlap the one at the smallest squared gap, and clamps
 * each axis with einpassen.
 */
#include "oberflaeche/panel/bildschirm.h"

#include <algorithm>
#include <limits>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// An empty rectangle, such as the intersection of two that do not overlap, counts as no overlap.
long long flaeche(const QRect& r) { return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height(); }

// Squared gap between two rectangles, 0 when they touch or overlap.
double abstand(const QRect& a, const QRect& b)
{
    // In 64 bits: positions from a damaged file reach the ends of int.
    const long long dx = std::max({0LL, 0LL + b.left() - a.right(), 0LL + a.left() - b.right()});
    const long long dy = std::max({0LL, 0LL + b.top() - a.bottom(), 0LL + a.top() - b.bottom()});
    // Each up to 2^32: squared and added in double, where nothing overflows.
    return static_cast<double>(dx) * static_cast<double>(dx) + static_cast<double>(dy) * static_cast<double>(dy);
}

int einpassen(int lage, int laenge, int anfang, int raum)
{
    // Example: lage 1800, laenge 540, area starting at 0 with raum 1920 gives clamp(1800, 0, 1380)
    // = 1380. A window wider than the area starts at the area's left edge.
    return laenge >= raum ? anfang : std::clamp(lage, anfang, anfang + raum - laenge);
}

} // namespace

QPoint aufbildschirm(const QRect& fenster, const QList<QRect>& flaechen)
{
    const QRect* ziel = nullptr;
    long long besteueberlappung = 0;
    double besterabstand = std::numeric_limits<double>::infinity();
    for (const QRect& f : flaechen) {
        if (f.isEmpty()) continue;
        if (f.contains(fenster)) return fenster.topLeft();
        const long long u = flaeche(f.intersected(fenster));
        const double a = abstand(f, fenster);
        // Distance only decides while no area overlaps; once one does, only a larger overlap
        // replaces it.
        if (u > besteueberlappung || (besteueberlappung == 0 && u == 0 && a < besterabstand)) {
            ziel = &f;
            besteueberlappung = u;
            besterabstand = a;
        }
    }
    if (!ziel) return fenster.topLeft();
    return {einpassen(fenster.left(), fenster.width(), ziel->left(), ziel->width()),
            einpassen(fenster.top(), fenster.height(), ziel->top(), ziel->height())};
}

void aufbildschirmholen(QWidget& w)
{
    QList<QRect> flaechen;
    for (const QScreen* s : QGuiApplication::screens()) flaechen.push_back(s->availableGeometry());
    const QRect lage = w.frameGeometry();
    const QPoint neu = aufbildschirm(lage, flaechen);
    // The offset between pos() and the frame's top-left is added back, so the frame itself lands
    // at neu.
    if (neu != lage.topLeft()) w.move(neu + (w.pos() - lage.topLeft()));
}
