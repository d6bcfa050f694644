/*
 * Keeps the waterfall as a ring buffer of dB rows and an RGB32 picture painted from it. zeile
 * stores a row and, when a picture exists, moves the picture down by one row height and paints the
 * new row at the top. bereich, groesse and leeren repaint the whole picture from the ring through
 * zeichnen. Each painted row is reduced to one level per pixel column by spaltenpegel, coloured by
 * farbskala, and copied into the remaining scanlines of its row height.
 */
#include "oberflaeche/panel/wasserfall.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "oberflaeche/panel/feinspektrum.h"

std::vector<float> spaltenpegel(const std::vector<float>& db, int spalten)
{
    // A negative column count gives an empty result; with no bins every column keeps feinboden.
    std::vector<float> r(static_cast<std::size_t>(std::max(spalten, 0)), feinboden);
    const int bins = static_cast<int>(db.size());
    if (bins == 0) return r;
    // E.g. 513 bins over 256 columns gives 2.0: column 0 takes bins 0..1 and column 1 takes bins
    // 2..3.
    const double jespalte = double(bins - 1) / std::max(spalten, 1); // bin spacing per column
    for (int c = 0; c < spalten; ++c) {
        // The bins whose frequency lies in the column; where columns are narrower than bins,
        // the bin nearest the column's middle.
        int b0 = static_cast<int>(std::ceil(c * jespalte));
        int b1 = static_cast<int>(std::ceil((c + 1) * jespalte)) - 1;
        // b1 < b0 when no bin falls inside the column: e.g. 5 bins over 8 columns is 0.5 per
        // column, and column 1 gets b0 = 1, b1 = 0, so bin lround(1.5 × 0.5) = 1 is used.
        if (b1 < b0) b0 = b1 = static_cast<int>(std::lround((c + 0.5) * jespalte));
        b0 = std::clamp(b0, 0, bins - 1);
        b1 = std::clamp(b1, b0, bins - 1);
        r[static_cast<std::size_t>(c)] = *std::max_element(db.begin() + b0, db.begin() + b1 + 1);
    }
    return r;
}

QRgb farbskala(double t)
{
    // Black through blue, cyan and yellow to white, brighter at every step: weak noise stays
    // dark, whistles glow, and the order reads the same in grey.
    struct Stufe { double t; int r, g, b; };
    static constexpr Stufe stufen[] = {
        {0.00, 0, 0, 0},     {0.20, 20, 0, 110},   {0.40, 0, 90, 230}, {0.60, 0, 200, 170},
        {0.75, 170, 230, 0}, {0.90, 255, 200, 40}, {1.00, 255, 255, 255},
    };
    // Written as !(t > 0) so that NaN also becomes 0.
    if (!(t > 0.0)) t = 0.0;
    if (t > 1.0) t = 1.0;
    int i = 0;
    while (i + 2 < static_cast<int>(std::size(stufen)) && t > stufen[i + 1].t) ++i;
    const Stufe& a = stufen[i];
    const Stufe& b = stufen[i + 1];
    const double u = (t - a.t) / (b.t - a.t);
    auto mix = [u](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * u)); };
    return qRgb(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
}

// At least one history row, so the modulo in zeile never divides by zero.
Twasserfall::Twasserfall(int verlaufzeilen) : verlauf_(static_cast<std::size_t>(std::max(verlaufzeilen, 1))) {}

void Twasserfall::zeile(const std::vector<float>& db)
{
    // The ring advances before writing, so neuester_ indexes the row just stored; anzahl_ counts
    // up to the ring size and then stays there.
    neuester_ = (neuester_ + 1) % verlauf_.size();
    verlauf_[neuester_] = db;
    anzahl_ = std::min(anzahl_ + 1, verlauf_.size());
    if (bild_.isNull()) return;
    // Everything one row down, the new row on top.
    const int h = bild_.height(), z = std::min(zeilenhoehe_, h);
    const qsizetype zeile = bild_.bytesPerLine();
    // memmove because source and target overlap.
    std::memmove(bild_.bits() + zeile * z, bild_.constBits(), static_cast<std::size_t>(zeile * (h - z)));
    malen(0, db);
}

void Twasserfall::bereich(float unten, float oben)
{
    // An empty or inverted range becomes 1 dB wide, which keeps spanne in malen positive.
    if (oben <= unten) oben = unten + 1.0f;
    if (unten == unten_ && oben == oben_) return;
    unten_ = unten;
    oben_ = oben;
    zeichnen();
}

void Twasserfall::groesse(int breite, int hoehe, int zeilenhoehe)
{
    breite = std::max(breite, 0);
    hoehe = std::max(hoehe, 0);
    zeilenhoehe = std::max(zeilenhoehe, 1);
    // Same size and row height on an existing picture: nothing to redraw.
    if (!bild_.isNull() && bild_.width() == breite && bild_.height() == hoehe && zeilenhoehe == zeilenhoehe_) return;
    zeilenhoehe_ = zeilenhoehe;
    // A zero dimension leaves a null picture, which zeichnen and zeile skip.
    bild_ = breite > 0 && hoehe > 0 ? QImage(breite, hoehe, QImage::Format_RGB32) : QImage();
    zeichnen();
}

void Twasserfall::leeren()
{
    for (auto& z : verlauf_) z.clear();
    anzahl_ = 0;
    zeichnen();
}

bool Twasserfall::pegel(int alter, int bin, float& db) const
{
    if (alter < 0 || static_cast<std::size_t>(alter) >= anzahl_) return false;
    // Age 0 is the newest row; adding the ring size before subtracting keeps the unsigned index
    // from wrapping. E.g. ring 1500, neuester_ 3, alter 5 gives (3 + 1500 − 5) % 1500 = 1498.
    const auto& z = verlauf_[(neuester_ + verlauf_.size() - static_cast<std::size_t>(alter)) % verlauf_.size()];
    // The bin is checked against this row's own length.
    if (bin < 0 || bin >= static_cast<int>(z.size())) return false;
    db = z[static_cast<std::size_t>(bin)];
    return true;
}

void Twasserfall::zeichnen()
{
    if (bild_.isNull()) return;
    // Rows the history cannot fill stay the scale's bottom colour.
    bild_.fill(farbskala(0.0));
    // Rounded up so a partial last row is painted too; e.g. height 301 with row height 2 gives 151
    // rows.
    const int reihen = (bild_.height() + zeilenhoehe_ - 1) / zeilenhoehe_;
    for (int alter = 0; alter < reihen && static_cast<std::size_t>(alter) < anzahl_; ++alter)
        malen(alter * zeilenhoehe_, verlauf_[(neuester_ + verlauf_.size() - static_cast<std::size_t>(alter)) % verlauf_.size()]);
}

void Twasserfall::malen(int y, const std::vector<float>& db)
{
    const int w = bild_.width();
    const std::vector<float> p = spaltenpegel(db, w);
    const double spanne = oben_ - unten_;
    auto* erste = reinterpret_cast<QRgb*>(bild_.scanLine(y));
    for (int x = 0; x < w; ++x) erste[x] = farbskala((p[static_cast<std::size_t>(x)] - unten_) / spanne);
    // Only the first scanline is coloured; the rest of the row height is copied from it, stopping
    // at the picture's bottom.
    for (int dy = 1; dy < zeilenhoehe_ && y + dy < bild_.height(); ++dy)
        std::memcpy(bild_.scanLine(y + dy), erste, static_cast<std::size_t>(w) * sizeof(QRgb));
}
