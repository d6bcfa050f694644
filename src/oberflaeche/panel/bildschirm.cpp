#include "oberflaeche/panel/bildschirm.h"

#include <algorithm>
#include <limits>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

long long flaeche(const QRect& r) { return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height(); }

// Squared gap between two rectangles, 0 when they touch or overlap.
long long abstand(const QRect& a, const QRect& b)
{
    const long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

int einpassen(int lage, int laenge, int anfang, int raum)
{
    return laenge >= raum ? anfang : std::clamp(lage, anfang, anfang + raum - laenge);
}

} // namespace

QPoint aufbildschirm(const QRect& fenster, const QList<QRect>& flaechen)
{
    const QRect* ziel = nullptr;
    long long besteueberlappung = 0, besterabstand = std::numeric_limits<long long>::max();
    for (const QRect& f : flaechen) {
        if (f.isEmpty()) continue;
        if (f.contains(fenster)) return fenster.topLeft();
        const long long u = flaeche(f.intersected(fenster));
        const long long a = abstand(f, fenster);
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
    if (neu != lage.topLeft()) w.move(neu + (w.pos() - lage.topLeft()));
}
