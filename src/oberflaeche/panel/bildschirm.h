#pragma once
// Windows pulled onto a screen that is there: a position saved on a monitor since unplugged,
// or one far off in a damaged settings file, must not leave a frameless window out of sight.
#include <QList>
#include <QPoint>
#include <QRect>

class QWidget;

// Top-left for `fenster` so that it lies wholly on one of `flaechen` (the screens' usable
// areas): unchanged when it already does; otherwise on the area it overlaps most, or with no
// overlap the nearest one. A window larger than the area keeps its top-left corner on it.
QPoint aufbildschirm(const QRect& fenster, const QList<QRect>& flaechen);

// Moves `w` so, over the screens there are now.
void aufbildschirmholen(QWidget& w);
