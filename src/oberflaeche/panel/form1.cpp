/*
 * Implements the frameless main window. Display code writes into an off-screen skin image through
 * kopieren, and the paint handler scales it to the widget. Input handlers convert positions to
 * skin pixels before passing them to the panel controller. Two timers drive the display refresh
 * and the start-up or closing tick; a third, single-shot one stands in for the release a wheel
 * step lacks. Keys map to button spots through bedienung, and a close from outside is turned into
 * the closing sequence until schliessen marks its end.
 */
#include "oberflaeche/panel/form1.h"

#include <cmath>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include "oberflaeche/panel/bedienung.h"
#include "oberflaeche/panel/panel.h"

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint)
{
    setWindowTitle(QStringLiteral("Ohrwald"));
    // The paint handler covers every pixel from flaeche_; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    flaeche_ = QImage(fensterbreite, fensterhoehe, QImage::Format_RGB32);
    flaeche_.fill(Qt::black);

    timer1_.setInterval(150);
    timer2_.setInterval(200);
    // The timers call the controller's free functions; timer2 is started at the end of the
    // constructor for the start-up tick.
    connect(&timer1_, &QTimer::timeout, this, [] { Timer1Timer(); });
    connect(&timer2_, &QTimer::timeout, this, [] { Timer2Timer(); });
    // Restarted by each wheel step, so the release comes 150 ms after the last step.
    radlos_.setSingleShot(true);
    radlos_.setInterval(150);
    connect(&radlos_, &QTimer::timeout, this, [] { tastelosgelassen(); });
    setFocusPolicy(Qt::StrongFocus);
    FormCreate();
    timer2_.start();
}

void TForm1::FormCreate()
{
    setFixedSize(fensterbreite, fensterhoehe);
}

void TForm1::FormPaint()
{
    rufen(panelanschluss.skinzeigen);
}

void TForm1::kopieren(const QImage& bild, int sx, int sy, int w, int h, int x, int y)
{
    // An empty rectangle neither paints nor asks for a repaint.
    if (w <= 0 || h <= 0) return;
    {
        QPainter p(&flaeche_);
        // Source mode replaces the target pixels with the image's own instead of blending them
        // over what was there.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(x, y), bild, QRect(sx, sy, w, h));
    }
    update(QRect(x, y, w, h));
}

QPoint TForm1::skinpunkt(QPointF pos) const
{
    // The window is the skin's size in its own coordinates; the division only matters if a
    // window system gave it another size.
    const double fx = width() > 0 ? double(fensterbreite) / width() : 1.0;
    const double fy = height() > 0 ? double(fensterhoehe) / height() : 1.0;
    // Example: a window reported 1080 wide gives fx = 0.5, so x = 201.7 becomes skin pixel 100.
    return {static_cast<int>(std::floor(pos.x() * fx)), static_cast<int>(std::floor(pos.y() * fy))};
}

void TForm1::timer1(bool an)
{
    if (!an) timer1_.stop();
    else if (!timer1_.isActive()) timer1_.start();
}

void TForm1::timer2(bool an)
{
    if (!an) timer2_.stop();
    else if (!timer2_.isActive()) timer2_.start();
}

std::int32_t TForm1::left() const { return x(); }
std::int32_t TForm1::top() const { return y(); }

void TForm1::verschieben(std::int32_t left, std::int32_t top)
{
    move(left, top);
}

bool TForm1::systemziehen()
{
    // Only where the window system would ignore our own moves.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return false;
    QWindow* w = windowHandle();
    // False when the window has no native handle yet or the system move was not started.
    return w && w->startSystemMove();
}

void TForm1::schliessen()
{
    // Set before close(), so closeEvent accepts this close instead of starting the sequence again.
    schliessen_ = true;
    close();
}

void TForm1::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    // No smoothing: each skin pixel becomes a whole block of device pixels.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect r = e->rect();
    // fx and fy map the damaged rectangle in window coordinates back to skin pixels; with the
    // window at skin size, both are 1.
    const double fx = double(fensterbreite) / width(), fy = double(fensterhoehe) / height();
    p.drawImage(QRectF(r), flaeche_, QRectF(r.x() * fx, r.y() * fy, r.width() * fx, r.height() * fy));
}

void TForm1::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FormPaint();
}

void TForm1::closeEvent(QCloseEvent* e)
{
    // Closed from outside (window menu, Alt+F4): go through the closing sequence instead, so
    // sound stops before the program ends.
    if (schliessen_) {
        e->accept();
        if (beigeschlossen) beigeschlossen();
        return;
    }
    // Ignoring the event keeps the window open while ausschaltenbeginnen runs; only a close after
    // schliessen is accepted.
    e->ignore();
    ausschaltenbeginnen();
}

std::uint32_t shiftzustand(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // Builds the Tshift bits one by one; buttons and modifiers not listed here, Meta among them,
    // are dropped.
    std::uint32_t s = 0;
    if (buttons & Qt::LeftButton) s |= ssleft;
    if (buttons & Qt::RightButton) s |= ssright;
    if (buttons & Qt::MiddleButton) s |= ssmiddle;
    if (modifiers & Qt::ShiftModifier) s |= ssshift;
    if (modifiers & Qt::ControlModifier) s |= ssctrl;
    if (modifiers & Qt::AltModifier) s |= ssalt;
    return s;
}

void TForm1::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = skinpunkt(e->position());
    ImageskinMouseDown(shiftzustand(e->buttons(), e->modifiers()), p.x(), p.y());
}

void TForm1::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = skinpunkt(e->position());
    ImageskinMouseMove(shiftzustand(e->buttons(), e->modifiers()), p.x(), p.y());
}

void TForm1::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = skinpunkt(e->position());
    ImageskinMouseUp(shiftzustand(e->buttons(), e->modifiers()), p.x(), p.y());
}

namespace {
bool mitsteuertaste(Qt::KeyboardModifiers m)
{
    return m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}
} // namespace

void TForm1::keyPressEvent(QKeyEvent* e)
{
    // Combinations with Ctrl, Alt or Meta are left to QWidget's default handling.
    if (mitsteuertaste(e->modifiers())) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (e->key() == Qt::Key_S) {
        // S acts once per press; with auto-repeat, a held key would open and close the window in
        // turn.
        if (!e->isAutoRepeat()) rufen(panelanschluss.spektrumtaste);
        return;
    }
    const auto spot = spotfuertaste(e->key());
    if (!spot) {
        const bool buchstabe = e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z;
        if (buchstabe && e->isAutoRepeat()) return; // a held key switches once
        // Letters without a spot go to buchstabentaste; the default handler sees the key only when
        // it declines, and for keys that are not letters.
        if (!buchstabe || !buchstabentaste(static_cast<char>(e->key()))) QWidget::keyPressEvent(e);
        return;
    }
    // A held key repeats only for the volume; any other spot acts on the first press alone.
    if (e->isAutoRepeat() && !tastewiederholt(e->key())) return;
    tastegedrueckt(*spot);
}

void TForm1::keyReleaseEvent(QKeyEvent* e)
{
    // Only a real release of a mapped key releases the spot; the releases that auto-repeat sends
    // are passed on.
    if (e->isAutoRepeat() || !spotfuertaste(e->key())) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    tastelosgelassen();
}

void TForm1::wheelEvent(QWheelEvent* e)
{
    // One step per notch (120); finer wheels add up to a notch first.
    radrest_ += e->angleDelta().y();
    // Example: two reports of 60 add up to 120 and give one volume-up step; a report of 240 gives
    // two steps.
    while (radrest_ >= 120 || radrest_ <= -120) {
        const bool hoch = radrest_ > 0;
        // Subtracting toward zero keeps the remainder's sign, so -130 leaves -10.
        radrest_ -= hoch ? 120 : -120;
        tastegedrueckt(hoch ? spotvolup : spotvoldown);
        radlos_.start();
    }
    e->accept();
}

bool TForm1::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        const QPoint p = skinpunkt(h->pos());
        const QString text = panelhinweis(p.x(), p.y());
        if (text.isEmpty()) {
            QToolTip::hideText();
            // The event is ignored but still returns true, so QWidget does not show a tooltip of
            // its own.
            e->ignore();
        } else {
            QToolTip::showText(h->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(e);
}
