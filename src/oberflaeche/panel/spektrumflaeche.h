#pragma once
// The drawing area of the spectrum window: the input and output spectra over 0 .. 5512 Hz in
// dB with a grid, the filters drawn over them, and the waterfall with its colour scale below.
// A click tunes band filter 1 (left) or 2 (right), shift+left makes band filter 1 a band-stop
// there, an edge of the high-pass or low-pass can be dragged, the wheel over a band filter
// changes its width, and a context menu (middle click, ctrl+right click, the menu key) puts
// either band filter there as band-pass or band-stop.
#include <functional>

#include <QRectF>
#include <QString>
#include <QCoreApplication>
#include <QWidget>

#include "oberflaeche/panel/abstimmen.h"

class QMenu;
class Tfeinspektrum;
class Twasserfall;

constexpr double spektrumoben = 0.0, spektrumunten = -120.0; // dBFS at the top and bottom

// Where things are, in the area's own (logical) coordinates.
struct Tplot {
    QRectF spektrum, wasser, balken;
    double x(double hz) const;  // frequency -> x
    double hz(double x) const;  // x -> frequency, not clamped
    double y(double db) const;  // level -> y in the spectrum
    static Tplot fuer(QSizeF groesse);
};

class Tspektrumflaeche final : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(Tspektrumflaeche)

public:
    Tspektrumflaeche(const Tfeinspektrum& fein, Twasserfall& wasser, QWidget* parent = nullptr);

    const Tplot& plot() const noexcept { return plot_; }
    // The edge a press at x would take hold of.
    Tkante kantebei(double x) const;
    // The band filter (1, 2) whose drawn band holds x; 0 for none.
    int bandbei(double x) const;

    // The context menu for a point of the plot, its entries acting on the frequency there;
    // owned by the area, deleted when closed. nullptr outside the plot.
    QMenu* kontextmenu(QPointF pos);
    // Every mouse action, as the tooltip lists it.
    static QString maushilfe();

    // What lies under the mouse, for the window's readout (empty when outside).
    std::function<void(const QString&)> anzeige;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void gitter(class QPainter& p);
    void filter(class QPainter& p);
    void spuren(class QPainter& p);
    void farbbalken(class QPainter& p);
    void auskunft(QPointF pos);
    bool implot(QPointF pos) const;
    void menuzeigen(QPointF pos, QPoint global);

    const Tfeinspektrum& fein_;
    Twasserfall& wasser_;
    Tplot plot_;
    Tkante ziehen_ = Tkante::keine;
    int abstimmen_ = 0; // band filter followed while its button is held
    int radrest_ = 0;   // wheel angle not yet turned into steps
};
