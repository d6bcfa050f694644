#pragma once
// TForm1, the main window: frameless, its client area exactly the skin. It holds what the
// display has shown in it and paints that, scaled by the screen's whole pixel factor, so the
// panel stays crisp on high-density screens. Mouse positions reach the controller in skin
// pixels.
#include <cstdint>
#include <functional>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "oberflaeche/panel/anschluss.h"
#include "oberflaeche/grafik/fenster.h"

constexpr int fensterbreite = 540, fensterhoehe = 184;

class TForm1 final : public QWidget, public Tpanelfenster, public Tfenster {
public:
    explicit TForm1(QWidget* parent = nullptr);

    // Shows the w x h rectangle at (sx, sy) of `bild` at (x, y) of the client area.
    void kopieren(const QImage& bild, int sx, int sy, int w, int h, int x, int y);
    void kopieren(const Tbitmap& bild, int sx, int sy, int w, int h, int x, int y) override
    {
        kopieren(bild.bild(), sx, sy, w, h, x, y);
    }
    // What the window shows, one pixel per skin pixel.
    const QImage& flaeche() const noexcept { return flaeche_; }

    // Skin pixel under a position in the window's own (logical) coordinates.
    QPoint skinpunkt(QPointF pos) const;

    // Runs once the window has really closed (the end of the closing sequence).
    std::function<void()> beigeschlossen;

    QTimer& Timer1() noexcept { return timer1_; }
    QTimer& Timer2() noexcept { return timer2_; }

    // Tpanelfenster
    void timer1(bool an) override;
    void timer2(bool an) override;
    std::int32_t left() const override;
    std::int32_t top() const override;
    void verschieben(std::int32_t left, std::int32_t top) override;
    bool systemziehen() override;
    void schliessen() override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Keyboard and wheel act as the button spots do; tooltips by the skin pixel.
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab switches the screen
    bool event(QEvent* e) override;

private:
    void FormCreate();
    void FormPaint();

    QImage flaeche_;
    QTimer timer1_, timer2_;
    QTimer radlos_;   // the wheel has no release: the pressed face stays this long
    int radrest_ = 0; // wheel angle not yet turned into a step (1/8 degree)
    bool schliessen_ = false; // the closing sequence has reached its end
};

// Buttons and modifier keys of a mouse event as the controller sees them (Tshift bits).
std::uint32_t shiftzustand(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
