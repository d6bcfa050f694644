#pragma once
// A small drawing surface with the rules the panel's pictures rely on: filled rectangles
// leave out their right and bottom edge, lines leave out their end point, text is black on
// an opaque box of the fill colour with its top-left corner at the given point. Colours are
// Windows colour values 0x00BBGGRR throughout. Everything clips to the surface.
#include <climits>
#include <cstdint>
#include <string_view>

#include <QFont>
#include <QImage>

// Windows colour value (0x00BBGGRR) <-> Qt's 0xAARRGGBB.
QRgb qtfarbe(std::uint32_t bgr) noexcept;
std::uint32_t winfarbe(QRgb rgb) noexcept;

constexpr std::uint32_t schwarz = 0x000000;
constexpr std::uint32_t weiss = 0xFFFFFF;

enum class Tstiftstil { solid, dotted };
enum class Trop { srccopy, srcand };

struct Tpunkt {
    std::int32_t x = 0, y = 0;
};

// Line height of every text, in pixels.
constexpr int zeilenhoehe = 13;

class Tbitmap {
public:
    // A new surface of w x h pixels, filled white; fill and pen colours stay as they were.
    void create(int w, int h);
    int width() const noexcept { return bild_.width(); }
    int height() const noexcept { return bild_.height(); }
    bool leer() const noexcept { return bild_.isNull(); }

    void fuellfarbe(std::uint32_t c) noexcept { fuell_ = c; }
    std::uint32_t fuellfarbe() const noexcept { return fuell_; }
    void stiftfarbe(std::uint32_t c) noexcept { stift_ = c; }
    std::uint32_t stiftfarbe() const noexcept { return stift_; }
    void stiftstil(Tstiftstil s) noexcept { stil_ = s; }

    // Columns l..r-1, rows t..b-1 in the fill colour.
    void fillrect(int l, int t, int r, int b);
    // Line from the current position to (x, y), without (x, y) itself; (x, y) becomes current.
    void moveto(int x, int y) noexcept { posx_ = x; posy_ = y; }
    void lineto(int x, int y);
    // Segments through n points; the very last point is not drawn.
    void polyline(const Tpunkt* p, int n);
    // UTF-8 text, black on a box of the fill colour, zeilenhoehe high; nothing of it right
    // of column `rechts` - 1.
    void textout(int x, int y, std::string_view text, int rechts = INT_MAX);

    // Windows colour of one pixel; outside the surface 0xFFFFFFFF.
    std::uint32_t pixel(int x, int y) const noexcept;
    void setpixel(int x, int y, std::uint32_t c) noexcept;

    const QImage& bild() const noexcept { return bild_; }
    QImage& bild() noexcept { return bild_; }

private:
    void punkt(int x, int y, QRgb c) noexcept;

    QImage bild_;
    std::uint32_t fuell_ = weiss;
    std::uint32_t stift_ = schwarz;
    Tstiftstil stil_ = Tstiftstil::solid;
    int posx_ = 0, posy_ = 0;
};

// Pixel width of a text in the panel's font.
int textbreite(std::string_view text);

// Copies the w x h rectangle at (sx, sy) of src to (dx, dy) of dst; with srcand each pixel
// becomes the bitwise AND of source and destination. Only the part of the rectangle that lies
// inside both surfaces is touched.
void bitblt(Tbitmap& dst, int dx, int dy, int w, int h, const Tbitmap& src, int sx, int sy,
            Trop rop = Trop::srccopy);

// The panel's text font: DejaVu Sans, small, without smoothing so it reads like an LCD.
QFont panelschrift();
// DejaVu Sans in other sizes, for the artwork of the pictures.
QFont bildschrift(int pixel, bool fett, bool glatt);
