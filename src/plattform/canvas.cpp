#include "plattform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

QRgb qtfarbe(std::uint32_t bgr) noexcept
{
    return qRgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

std::uint32_t winfarbe(QRgb rgb) noexcept
{
    return static_cast<std::uint32_t>(qRed(rgb)) | static_cast<std::uint32_t>(qGreen(rgb)) << 8 |
           static_cast<std::uint32_t>(qBlue(rgb)) << 16;
}

namespace {

constexpr const char* dejavupfad = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* dejavufettpfad = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int schriftpixel = 10;

// Offset of the baseline below the text's top edge, so the glyphs sit in the middle of the
// line box.
int grundlinie()
{
    const QFontMetrics fm(panelschrift());
    return (zeilenhoehe - fm.ascent() - fm.descent()) / 2 + fm.ascent();
}

} // namespace

QFont bildschrift(int pixel, bool fett, bool glatt)
{
    // The offscreen platform knows no system fonts; load DejaVu Sans ourselves once.
    static const bool geladen = [] {
        if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))) {
            QFontDatabase::addApplicationFont(QString::fromLatin1(dejavupfad));
            QFontDatabase::addApplicationFont(QString::fromLatin1(dejavufettpfad));
        }
        return true;
    }();
    (void)geladen;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixel);
    f.setBold(fett);
    f.setStyleStrategy(glatt ? QFont::PreferAntialias : QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QFont panelschrift()
{
    return bildschrift(schriftpixel, false, false);
}

int textbreite(std::string_view text)
{
    const QFontMetrics fm(panelschrift());
    return fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void Tbitmap::create(int w, int h)
{
    bild_ = QImage(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
    bild_.fill(qtfarbe(weiss));
}

void Tbitmap::punkt(int x, int y, QRgb c) noexcept
{
    if (x < 0 || y < 0 || x >= bild_.width() || y >= bild_.height()) return;
    reinterpret_cast<QRgb*>(bild_.scanLine(y))[x] = c;
}

void Tbitmap::setpixel(int x, int y, std::uint32_t c) noexcept
{
    punkt(x, y, qtfarbe(c));
}

std::uint32_t Tbitmap::pixel(int x, int y) const noexcept
{
    if (x < 0 || y < 0 || x >= bild_.width() || y >= bild_.height()) return 0xFFFFFFFF;
    return winfarbe(reinterpret_cast<const QRgb*>(bild_.constScanLine(y))[x]);
}

void Tbitmap::fillrect(int l, int t, int r, int b)
{
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, bild_.width());
    b = std::min(b, bild_.height());
    if (l >= r || t >= b) return; // also keeps a rectangle right of the surface off its rows
    const QRgb c = qtfarbe(fuell_);
    for (int y = t; y < b; ++y) {
        QRgb* zeile = reinterpret_cast<QRgb*>(bild_.scanLine(y));
        std::fill(zeile + l, zeile + r, c);
    }
}

namespace {

// Minor coordinate after t steps of n along the major axis: nearest of t * d / n, halves up.
long long schritt(long long t, long long d, long long n)
{
    constexpr long long grenze = 1LL << 31;
    if (n <= grenze && std::llabs(d) <= grenze) {
        const long long z = 2 * t * d + n;
        const long long q = z / (2 * n);
        return (z % (2 * n) != 0 && z < 0) ? q - 1 : q;
    }
    return static_cast<long long>(std::floor(static_cast<long double>(t) * d / n + 0.5L));
}

// Steps t in [0, n) whose major coordinate a + s * t lies in [0, grenze); empty when lo > hi.
void sichtbar(long long a, int s, long long n, long long grenze, long long& lo, long long& hi)
{
    if (s > 0) {
        lo = -a;
        hi = grenze - 1 - a;
    } else {
        lo = a - (grenze - 1);
        hi = a;
    }
    lo = std::max(lo, 0LL);
    hi = std::min(hi, n - 1);
}

} // namespace

void Tbitmap::lineto(int x2, int y2)
{
    const long long x1 = posx_, y1 = posy_;
    posx_ = x2;
    posy_ = y2;
    if (bild_.isNull()) return;
    const long long dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0) return;
    const QRgb c = qtfarbe(stift_);
    const bool xhaupt = std::llabs(dx) >= std::llabs(dy);
    const long long n = xhaupt ? std::llabs(dx) : std::llabs(dy);
    const int s = (xhaupt ? dx : dy) > 0 ? 1 : -1;
    long long lo = 0, hi = -1;
    if (xhaupt)
        sichtbar(x1, s, n, bild_.width(), lo, hi);
    else
        sichtbar(y1, s, n, bild_.height(), lo, hi);
    for (long long t = lo; t <= hi; ++t) {
        if (stil_ == Tstiftstil::dotted && t % 2 != 0) continue;
        const long long x = xhaupt ? x1 + s * t : x1 + schritt(t, dx, n);
        const long long y = xhaupt ? y1 + schritt(t, dy, n) : y1 + s * t;
        if (x >= 0 && y >= 0 && x < bild_.width() && y < bild_.height())
            punkt(static_cast<int>(x), static_cast<int>(y), c);
    }
}

void Tbitmap::polyline(const Tpunkt* p, int n)
{
    if (n < 2) return;
    const int altx = posx_, alty = posy_;
    moveto(p[0].x, p[0].y);
    for (int i = 1; i < n; ++i) lineto(p[i].x, p[i].y);
    moveto(altx, alty); // a polyline leaves the current position alone
}

void Tbitmap::textout(int x, int y, std::string_view text, int rechts)
{
    if (bild_.isNull()) return;
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFont f = panelschrift();
    const int breite = std::min(QFontMetrics(f).horizontalAdvance(s), std::max(rechts - x, 0));
    fillrect(x, y, x + breite, y + zeilenhoehe);
    QPainter p(&bild_);
    p.setFont(f);
    p.setPen(qtfarbe(schwarz));
    p.setClipRect(x, y, breite, zeilenhoehe);
    p.drawText(x, y + grundlinie(), s);
}

void bitblt(Tbitmap& dst, int dx, int dy, int w, int h, const Tbitmap& src, int sx, int sy, Trop rop)
{
    // Clip to the source first (only what lies inside the picture is used), then to the target.
    auto klemmen = [&](int& a, int& b, int& len, int grenze) {
        if (a < 0) { b -= a; len += a; a = 0; }
        len = std::min(len, grenze - a);
    };
    klemmen(sx, dx, w, src.width());
    klemmen(sy, dy, h, src.height());
    klemmen(dx, sx, w, dst.width());
    klemmen(dy, sy, h, dst.height());
    if (w <= 0 || h <= 0) return;
    QImage& ziel = dst.bild();
    // A shared copy: if source and target are the same surface, writing detaches the target
    // and the source rows stay as they were.
    const QImage quelle = src.bild();
    for (int j = 0; j < h; ++j) {
        const QRgb* q = reinterpret_cast<const QRgb*>(quelle.constScanLine(sy + j)) + sx;
        QRgb* z = reinterpret_cast<QRgb*>(ziel.scanLine(dy + j)) + dx;
        for (int i = 0; i < w; ++i) z[i] = rop == Trop::srcand ? (z[i] & q[i]) | 0xFF000000u : q[i];
    }
}
