/*
 * Draws the spectrum window's surface: grid, filter overlays, input and output traces from
 * Tfeinspektrum, the waterfall image and its colour bar. It also turns mouse actions into filter
 * settings. Tplot maps hertz and dB to pixels and is rebuilt on every resize, so painting and
 * mouse handling share one layout. A press picks a mode: dragging a cut-off edge in ziehen_, or
 * tuning a band filter by number in abstimmen_. Moving the mouse carries the mode out and
 * releasing ends it. Filter values are read from the global settings on each paint and each hit
 * test.
 */
#include "oberflaeche/panel/spektrumflaeche.h"

#include <algorithm>
#include <cmath>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QWheelEvent>

#include "oberflaeche/panel/feinspektrum.h"
#include "oberflaeche/panel/wasserfall.h"
#include "kern/settings.h"
#include "stufen/zusatz/autonotch.h"

namespace {

const QColor hintergrund(12, 16, 20), flaeche(16, 24, 32), gitterfarbe(42, 52, 64), schrift(150, 160, 172);
const QColor einfarbe(110, 140, 176), ausfarbe(240, 224, 96), kantenfarbe(255, 144, 64), tonfarbe(255, 96, 255);
const QColor bandfarbe[2] = {QColor(64, 208, 112), QColor(80, 170, 255)};
const QColor notchfarbe(255, 70, 70);

constexpr double greifweite = 4.0; // pixels either side of an edge that take hold of it
constexpr double notchkeil = 4.0;  // half width of a notch's wedge, pixels

// The width is relative to the centre, so it grows as the band moves up. Example: centre 1000 and
// factor 0.1 give 100 Hz.
double bandbreitehz(int nr)
{
    const double mitte = nr == 1 ? settings.bf1mitteist : settings.bf2mitteist;
    const double breite = nr == 1 ? settings.bf1breite : settings.bf2breite;
    return mitte * breite;
}

} // namespace

// The mapping is linear from 0 at the left edge to nyquist at the right. hz is not clamped, so
// points outside the plot give values beyond that range, which the callers clamp where needed.
double Tplot::x(double hz) const { return spektrum.left() + hz / nyquist * spektrum.width(); }
double Tplot::hz(double px) const { return (px - spektrum.left()) / spektrum.width() * nyquist; }
double Tplot::y(double db) const
{
    // Levels outside the scale clamp to the rectangle's edges, so traces never leave it; a level
    // halfway between the limits lands at mid-height.
    const double t = (spektrumoben - db) / (spektrumoben - spektrumunten);
    return spektrum.top() + std::clamp(t, 0.0, 1.0) * spektrum.height();
}

// Example: a 1000×600 widget gives a plot width of 902 and a usable height of 574. The spectrum is
// 230 high from y 6, and the waterfall starts at 252 with height 344. The bar sits at x 950, 12
// wide. The minimums 10 and 20 keep the rectangles non-empty when the widget is tiny.
Tplot Tplot::fuer(QSizeF g)
{
    // dB labels on the left, the colour scale on the right, frequency labels between the
    // spectrum (two fifths of the height) and the waterfall.
    constexpr double links = 40, rechts = 58, oben = 6, achse = 16, unten = 4;
    Tplot p;
    const double w = std::max(g.width() - links - rechts, 10.0);
    const double h = std::max(g.height() - oben - achse - unten, 20.0);
    const double hs = std::round(h * 0.4);
    p.spektrum = QRectF(links, oben, w, hs);
    p.wasser = QRectF(links, oben + hs + achse, w, h - hs);
    p.balken = QRectF(links + w + 8, p.wasser.top(), 12, p.wasser.height());
    return p;
}

Tspektrumflaeche::Tspektrumflaeche(const Tfeinspektrum& fein, Twasserfall& wasser, QWidget* parent)
    : QWidget(parent), fein_(fein), wasser_(wasser)
{
    // This is allowed because paintEvent fills the whole rectangle first, so Qt need not clear the
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse tracking delivers moves without a pressed button, which the readout and the cursor
    // shape need.
    setMouseTracking(true);
    setMinimumSize(300, 200);
    setToolTip(maushilfe());
    plot_ = Tplot::fuer(size());
}

QString Tspektrumflaeche::maushilfe()
{
    return tr("<b>Maus im Spektrum und im Wasserfall</b><br>"
              "Linksklick: Bandfilter 1 auf diese Frequenz (Durchlass oder Sperre wie eingestellt)<br>"
              "Umschalt+Linksklick: Bandfilter 1 als Bandsperre auf diese Frequenz<br>"
              "Rechtsklick: Bandfilter 2 auf diese Frequenz<br>"
              "Mit gehaltener Taste ziehen: das Bandfilter folgt<br>"
              "Flanke des Hochpasses oder Tiefpasses ziehen: Grenzfrequenz verschieben<br>"
              "Rad über einem Bandfilter: seine Breite<br>"
              "Mittelklick, Strg+Rechtsklick oder Menütaste: Menü mit Bandpass und Bandsperre");
}

// Returns the nearest active cut-off within greifweite + 0.5 pixels. A later edge must be strictly
// closer to replace an earlier one, so on a tie the high-pass, checked first, wins.
Tkante Tspektrumflaeche::kantebei(double x) const
{
    Tkante beste = Tkante::keine;
    double abstand = greifweite + 0.5;
    auto pruefen = [&](bool aktiv, double hz, Tkante k) {
        const double d = std::abs(plot_.x(hz) - x);
        if (aktiv && d < abstand) {
            abstand = d;
            beste = k;
        }
    };
    pruefen(settings.hpaktiv, settings.hpgrenzfrq, Tkante::hochpass);
    pruefen(settings.tpaktiv, settings.tpgrenzfrq, Tkante::tiefpass);
    return beste;
}

int Tspektrumflaeche::bandbei(double x) const
{
    int beste = 0;
    double abstand = 1e9;
    for (int nr = 1; nr <= 2; ++nr) {
        if (!(nr == 1 ? settings.bf1aktiv : settings.bf2aktiv)) continue;
        const double mitte = nr == 1 ? settings.bf1mitteist : settings.bf2mitteist;
        // Half the band's drawn width plus greifweite gives even a very narrow band a zone it can
        // be caught in. Where two zones overlap, the nearer centre wins, and band 1 wins a tie.
        // The result is 0 when no band is near.
        const double halb = std::max(plot_.x(mitte + bandbreitehz(nr) / 2) - plot_.x(mitte), 0.0) + greifweite;
        const double d = std::abs(x - plot_.x(mitte));
        if (d <= halb && d < abstand) {
            abstand = d;
            beste = nr;
        }
    }
    return beste;
}

bool Tspektrumflaeche::implot(QPointF pos) const
{
    return plot_.spektrum.contains(pos) || plot_.wasser.contains(pos);
}

void Tspektrumflaeche::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    plot_ = Tplot::fuer(size());
}

void Tspektrumflaeche::paintEvent(QPaintEvent*)
{
    // The device pixel ratio is rounded to a whole number of at least 1. The waterfall image is
    // kept at the plot's size in device pixels.
    const int dpr = std::max(1, static_cast<int>(std::lround(devicePixelRatioF())));
    wasser_.groesse(static_cast<int>(plot_.wasser.width() * dpr), static_cast<int>(plot_.wasser.height() * dpr), dpr);

    QPainter p(this);
    p.fillRect(rect(), hintergrund);
    p.fillRect(plot_.spektrum, flaeche);
    QFont f = font();
    f.setPixelSize(10);
    p.setFont(f);
    // Order matters: the grid first, then filter shading, then the traces on top. The waterfall
    // and colour bar follow in their own rectangles.
    gitter(p);
    filter(p);
    spuren(p);
    if (const QImage& b = wasser_.bild(); !b.isNull()) {
        // Pixel for device pixel into a rectangle of the logical size: giving the picture the
        // pixel ratio instead would copy it whole on every paint.
        p.drawImage(QRectF(plot_.wasser.topLeft(), QSizeF(double(b.width()) / dpr, double(b.height()) / dpr)), b);
    }
    farbbalken(p);

    // The cut-off edges reach through the waterfall, where they can be taken as well.
    p.setPen(QPen(QColor(kantenfarbe.red(), kantenfarbe.green(), kantenfarbe.blue(), 150), 1, Qt::DashLine));
    if (settings.hpaktiv) p.drawLine(QPointF(plot_.x(settings.hpgrenzfrq), plot_.wasser.top()), QPointF(plot_.x(settings.hpgrenzfrq), plot_.wasser.bottom()));
    if (settings.tpaktiv) p.drawLine(QPointF(plot_.x(settings.tpgrenzfrq), plot_.wasser.top()), QPointF(plot_.x(settings.tpgrenzfrq), plot_.wasser.bottom()));
}

void Tspektrumflaeche::gitter(QPainter& p)
{
    const QRectF& s = plot_.spektrum;
    p.setPen(QPen(gitterfarbe, 0));
    // One gridline and label every 20 dB from the top down. Rounding and adding 0.5 puts the
    // zero-width pen on a pixel centre, so lines stay one pixel sharp.
    for (double db = spektrumoben; db >= spektrumunten; db -= 20) {
        const double y = std::round(plot_.y(db)) + 0.5;
        p.setPen(QPen(gitterfarbe, 0));
        p.drawLine(QPointF(s.left(), y), QPointF(s.right(), y));
        p.setPen(schrift);
        p.drawText(QRectF(0, y - 7, s.left() - 4, 14), Qt::AlignRight | Qt::AlignVCenter, QString::number(db, 'f', 0));
    }
    // Lines every 500 Hz up to 5500 Hz, with labels only at whole thousands.
    for (int hz = 0; hz <= 5500; hz += 500) {
        const double x = std::round(plot_.x(hz)) + 0.5;
        p.setPen(QPen(gitterfarbe, 0));
        p.drawLine(QPointF(x, s.top()), QPointF(x, s.bottom()));
        if (hz % 1000 == 0) {
            p.setPen(schrift);
            p.drawText(QRectF(x - 30, s.bottom() + 1, 60, 14), Qt::AlignCenter, QString::number(hz));
        }
    }
    p.setPen(schrift);
    p.drawText(QRectF(s.right() + 4, s.bottom() + 1, 50, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Hz"));
    p.drawText(QRectF(s.right() + 4, s.top(), 50, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("dBFS"));
}

void Tspektrumflaeche::filter(QPainter& p)
{
    const QRectF& s = plot_.spektrum;
    // These lines span only the spectrum; paintEvent extends the cut-offs through the waterfall.
    auto senkrecht = [&](double hz, const QPen& stift) {
        const double x = plot_.x(hz);
        p.setPen(stift);
        p.drawLine(QPointF(x, s.top()), QPointF(x, s.bottom()));
    };
    // zeile stacks labels 12 pixels apart: row 0 for the cut-offs, 1 and 2 for the bands, 3 for
    // the tone, 4 for the notch. This keeps labels at nearby frequencies from covering each other.
    auto marke = [&](double hz, const QString& text, const QColor& farbe, int zeile) {
        p.setPen(farbe);
        p.drawText(QRectF(plot_.x(hz) + 3, s.top() + 2 + zeile * 12, 60, 12), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    // What the high-pass and low-pass take away, shaded.
    const QColor schatten(0, 0, 0, 120);
    if (settings.hpaktiv) {
        p.fillRect(QRectF(s.left(), s.top(), plot_.x(settings.hpgrenzfrq) - s.left(), s.height()), schatten);
        senkrecht(settings.hpgrenzfrq, QPen(kantenfarbe, 1.5));
        marke(settings.hpgrenzfrq, tr("HP"), kantenfarbe, 0);
    }
    if (settings.tpaktiv) {
        const double x = plot_.x(settings.tpgrenzfrq);
        p.fillRect(QRectF(x, s.top(), s.right() - x, s.height()), schatten);
        senkrecht(settings.tpgrenzfrq, QPen(kantenfarbe, 1.5));
        marke(settings.tpgrenzfrq, tr("TP"), kantenfarbe, 0);
    }
    // Band filters: the band, hatched for a band-stop; the set centre dashed, the effective
    // centre (where the lock-on holds it) solid.
    for (int nr = 1; nr <= 2; ++nr) {
        const bool aktiv = nr == 1 ? settings.bf1aktiv : settings.bf2aktiv;
        if (!aktiv) continue;
        const bool sperre = nr == 1 ? settings.bf1sperre : settings.bf2sperre;
        const double ist = nr == 1 ? settings.bf1mitteist : settings.bf2mitteist;
        const double soll = nr == 1 ? settings.bf1mittefrq : settings.bf2mittefrq;
        const double b = bandbreitehz(nr);
        const QColor c = bandfarbe[nr - 1];
        QColor fuellung = c;
        // A band-stop is drawn as a denser hatch, a band-pass as a faint solid fill.
        fuellung.setAlpha(sperre ? 150 : 55);
        const double x0 = plot_.x(ist - b / 2), x1 = plot_.x(ist + b / 2);
        // At least one pixel wide, so a band narrower than a pixel stays visible.
        p.fillRect(QRectF(x0, s.top(), std::max(x1 - x0, 1.0), s.height()),
                   sperre ? QBrush(fuellung, Qt::BDiagPattern) : QBrush(fuellung));
        // The dashed set centre appears only when it lies a pixel or more away from the effective
        // one.
        if (std::abs(plot_.x(soll) - plot_.x(ist)) >= 1.0) senkrecht(soll, QPen(c, 1, Qt::DashLine));
        senkrecht(ist, QPen(c, 1.5));
        marke(ist, nr == 1 ? tr("BF1") : tr("BF2"), c, nr);
    }
    if (settings.tonaktiv) {
        senkrecht(settings.tonfrequenz, QPen(tonfarbe, 1, Qt::DotLine));
        marke(settings.tonfrequenz, tr("Ton"), tonfarbe, 3);
    }
    // The tones the automatic notch holds right now: a dotted line and a wedge pointing down at
    // the top, where no trace reaches; one label for them all.
    if (autonotchstufe.an()) {
        const Tnotchbild b = autonotchstufe.bild();
        for (int i = 0; i < b.anzahl; ++i) {
            const double x = plot_.x(b.frequenz[i]);
            senkrecht(b.frequenz[i], QPen(notchfarbe, 1, Qt::DotLine));
            const QPointF keil[] = {{x - notchkeil, s.top()}, {x + notchkeil, s.top()}, {x, s.top() + 2 * notchkeil}};
            p.setPen(Qt::NoPen);
            p.setBrush(notchfarbe);
            p.drawPolygon(keil, 3);
            p.setBrush(Qt::NoBrush);
        }
        // One label for all notches, placed at the first one.
        if (b.anzahl > 0) marke(b.frequenz[0], tr("Notch"), notchfarbe, 4);
    }
}

void Tspektrumflaeche::spuren(QPainter& p)
{
    const QRectF& s = plot_.spektrum;
    const int dpr = std::max(1, static_cast<int>(std::lround(devicePixelRatioF())));
    // One point per device-pixel column, placed at the column's centre, (c + 0.5) / dpr logical
    // pixels from the left edge.
    const int spalten = static_cast<int>(s.width() * dpr);
    auto spur = [&](const std::vector<float>& db, const QColor& farbe) {
        const std::vector<float> pegel = spaltenpegel(db, spalten);
        QPolygonF linie;
        linie.reserve(spalten);
        for (int c = 0; c < spalten; ++c)
            linie << QPointF(s.left() + (c + 0.5) / dpr, plot_.y(pegel[static_cast<std::size_t>(c)]));
        // A hairline of one device pixel takes the painter's quick way; at a higher pixel ratio
        // a second one a device pixel to the lower right keeps the trace as bold as at scale 1
        // without the slow outline a wider pen is drawn with.
        QPen stift(farbe, 1);
        stift.setCosmetic(true);
        p.setPen(stift);
        p.drawPolyline(linie);
        if (dpr > 1) {
            p.translate(1.0 / dpr, 1.0 / dpr);
            p.drawPolyline(linie);
            p.translate(-1.0 / dpr, -1.0 / dpr);
        }
    };
    // The clip keeps the second offset pass inside the plot; restore removes the clip again before
    // the legend is drawn outside it.
    p.save();
    p.setClipRect(s);
    spur(fein_.einglatt(), einfarbe);
    spur(fein_.ausglatt(), ausfarbe);
    p.restore();
    p.setPen(einfarbe);
    p.drawText(QRectF(s.right() - 150, s.top() + 2, 70, 12), Qt::AlignRight | Qt::AlignVCenter, tr("Eingang"));
    p.setPen(ausfarbe);
    p.drawText(QRectF(s.right() - 76, s.top() + 2, 70, 12), Qt::AlignRight | Qt::AlignVCenter, tr("Ausgang"));
}

void Tspektrumflaeche::farbbalken(QPainter& p)
{
    const QRectF& b = plot_.balken;
    const int dpr = std::max(1, static_cast<int>(std::lround(devicePixelRatioF())));
    // The bar is one pixel wide and h device pixels tall, and drawImage stretches it to the bar's
    // width. Example: for h = 4, the scale values from top to bottom are 0.875, 0.625, 0.375 and
    // 0.125.
    const int h = std::max(1, static_cast<int>(b.height() * dpr));
    QImage skala(1, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) skala.setPixel(0, y, farbskala(1.0 - (y + 0.5) / h));
    p.drawImage(b, skala);
    // Upper and lower limit beside the bar's ends, the unit between.
    p.setPen(schrift);
    p.drawText(QRectF(b.right() + 3, b.top() - 1, 40, 12), Qt::AlignLeft | Qt::AlignTop,
               QString::number(wasser_.oben(), 'f', 0));
    p.drawText(QRectF(b.right() + 3, b.bottom() - 11, 40, 12), Qt::AlignLeft | Qt::AlignBottom,
               QString::number(wasser_.unten(), 'f', 0));
    p.drawText(QRectF(b.right() + 3, b.center().y() - 6, 40, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("dB"));
}

void Tspektrumflaeche::auskunft(QPointF pos)
{
    if (!anzeige) return;
    if (!implot(pos)) {
        anzeige(QString());
        return;
    }
    // The frequency is clamped and rounded to the nearest bin, with the index kept inside the bin
    // range. Example: a bin width of 10 at 1234 Hz gives bin 123. The levels shown are the
    // smoothed ones that are also drawn.
    const double hz = std::clamp(plot_.hz(pos.x()), 0.0, nyquist);
    const int bin = std::clamp(static_cast<int>(std::lround(hz / feinbinbreite)), 0, feinbins - 1);
    const auto& e = fein_.einglatt();
    const auto& a = fein_.ausglatt();
    anzeige(tr("%1 Hz   Eingang %2 dB   Ausgang %3 dB")
                .arg(QString::number(hz, 'f', 0), QString::number(e[static_cast<std::size_t>(bin)], 'f', 0),
                     QString::number(a[static_cast<std::size_t>(bin)], 'f', 0)));
}

void Tspektrumflaeche::mousePressEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
    if (!implot(pos)) return;
    const double hz = plot_.hz(pos.x());
    const bool umschalt = e->modifiers().testFlag(Qt::ShiftModifier);
    // Shift+left always sets band 1 as a band-stop, even over a cut-off edge. Left alone first
    // tries to take an edge, right tunes band 2, and middle opens the menu.
    if (e->button() == Qt::LeftButton && umschalt) {
        // A band-stop anywhere, even on an edge: the carrier to take away may sit there.
        abstimmen_ = 1;
        bandartabstimmen(abstimmen_, hz, true);
        update();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        ziehen_ = kantebei(pos.x());
        // Taking an edge starts a drag and leaves the band filters alone.
        if (ziehen_ != Tkante::keine) return;
        abstimmen_ = 1;
    } else if (e->button() == Qt::RightButton && !e->modifiers().testFlag(Qt::ControlModifier)) {
        abstimmen_ = 2;
    } else if (e->button() == Qt::MiddleButton) {
        menuzeigen(pos, e->globalPosition().toPoint());
        return;
    } else {
        return; // ctrl+right: the context menu event that follows opens the menu
    }
    // Tuning at the press point lets a click alone move the band. abstimmen_ stays set, so mouse
    // moves keep tuning until release.
    bandfilterabstimmen(abstimmen_, hz);
    update();
}

QMenu* Tspektrumflaeche::kontextmenu(QPointF pos)
{
    // Returns no menu outside the plot. The menu deletes itself on close, and each action holds
    // the band, kind and frequency from when the menu opened, so it tunes there wherever the mouse
    // has gone.
    if (!implot(pos)) return nullptr;
    const double hz = std::clamp(plot_.hz(pos.x()), 0.0, nyquist);
    auto* m = new QMenu(this);
    m->setAttribute(Qt::WA_DeleteOnClose);
    const QString f = QString::number(hz, 'f', 0);
    struct Eintrag {
        int nr;
        bool sperre;
        QString text;
    };
    const Eintrag eintraege[] = {
        {1, true, tr("Bandsperre (Bandfilter 1) auf %1 Hz").arg(f)},
        {1, false, tr("Bandpass (Bandfilter 1) auf %1 Hz").arg(f)},
        {2, true, tr("Bandsperre (Bandfilter 2) auf %1 Hz").arg(f)},
        {2, false, tr("Bandpass (Bandfilter 2) auf %1 Hz").arg(f)},
    };
    for (const Eintrag& e : eintraege) {
        QAction* a = m->addAction(e.text);
        // Object names such as "band1sperre" let each action be found by name.
        a->setObjectName(QStringLiteral("band%1%2").arg(e.nr).arg(e.sperre ? QStringLiteral("sperre") : QStringLiteral("pass")));
        connect(a, &QAction::triggered, this, [this, e, hz] {
            bandartabstimmen(e.nr, hz, e.sperre);
            update();
        });
    }
    return m;
}

void Tspektrumflaeche::menuzeigen(QPointF pos, QPoint global)
{
    if (QMenu* m = kontextmenu(pos)) m->popup(global);
}

void Tspektrumflaeche::contextMenuEvent(QContextMenuEvent* e)
{
    // A plain right click tunes band filter 2 on its press; only ctrl+right and the keyboard
    // open the menu.
    if (e->reason() == QContextMenuEvent::Mouse && !e->modifiers().testFlag(Qt::ControlModifier)) {
        e->accept();
        return;
    }
    QPointF pos = e->pos();
    // A mouse-opened request outside the plot keeps its position, so kontextmenu returns nothing
    // and no menu opens.
    if (e->reason() != QContextMenuEvent::Mouse && !implot(pos)) {
        // From the keyboard with the mouse elsewhere: the middle of the spectrum.
        pos = plot_.spektrum.center();
    }
    menuzeigen(pos, mapToGlobal(pos.toPoint()));
    e->accept();
}

void Tspektrumflaeche::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
    auskunft(pos);
    // Clamping pins a filter at 0 or nyquist when the drag goes past the plot's edge.
    const double hz = std::clamp(plot_.hz(pos.x()), 0.0, nyquist);
    if (ziehen_ != Tkante::keine) {
        kanteschieben(ziehen_, hz);
        update();
    } else if (abstimmen_ != 0) {
        bandfilterabstimmen(abstimmen_, hz);
        update();
    }
    // The resize cursor shows while dragging an edge, or while hovering over one with no tuning in
    // progress.
    const bool greifbar = ziehen_ != Tkante::keine || (abstimmen_ == 0 && implot(pos) && kantebei(pos.x()) != Tkante::keine);
    setCursor(greifbar ? Qt::SizeHorCursor : Qt::CrossCursor);
}

void Tspektrumflaeche::mouseReleaseEvent(QMouseEvent*)
{
    // Any button's release ends both the edge drag and band tuning.
    ziehen_ = Tkante::keine;
    abstimmen_ = 0;
}

void Tspektrumflaeche::wheelEvent(QWheelEvent* e)
{
    // Off a band the wheel event is ignored and passed on to the parent.
    const int nr = implot(e->position()) ? bandbei(e->position().x()) : 0;
    if (nr == 0) {
        e->ignore();
        return;
    }
    // Deltas add up until a whole step of 120 is reached. Example: 40, 40 and 50 give one step and
    // keep 10. Division truncates toward zero, so −130 gives −1 and keeps −10.
    radrest_ += e->angleDelta().y();
    const int schritte = radrest_ / 120;
    radrest_ -= schritte * 120;
    if (schritte != 0) {
        breiteaendern(nr, schritte);
        update();
    }
    e->accept();
}

void Tspektrumflaeche::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    // Leaving the widget returns the readout to the usage hint.
    if (anzeige) anzeige(QString());
}
