// Draws the program's icon at build time: the panel in miniature (aluminium face, green LCD
// with a spectrum and a trace, two keys), as PNGs of the given sizes and as an SVG, both from
// one list of shapes on a 256-unit square.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// One shape of the icon in 256-unit coordinates. Rectangles use x, y, b and h, with radius as
// corner rounding. Circles use x and y as the centre. The fill runs from the oben colour at the
// top to unten at the bottom.
struct Tform {
    enum Art { rechteck, kreis, linienzug } art;
    double x, y, b, h, radius;  // rectangle or circle (x, y centre, radius)
    unsigned oben, unten;       // fill, top to bottom (0x00RRGGBB); oben == unten: plain
    unsigned rand;              // outline colour
    double randbreite;          // 0: none
    std::vector<QPointF> punkte; // polyline
};

// Builds the shape list in drawing order, back to front. The PNG and the SVG both read it, so any
// change here shows in both.
std::vector<Tform> formen()
{
    std::vector<Tform> f;
    // The face and the LCD's bezel and glass.
    f.push_back({Tform::rechteck, 16, 16, 224, 224, 36, 0xD6D8D6, 0x9A9C9A, 0x505250, 4, {}});
    f.push_back({Tform::rechteck, 36, 44, 184, 124, 10, 0x2A2E2A, 0x2A2E2A, 0x1A1C1A, 2, {}});
    f.push_back({Tform::rechteck, 46, 54, 164, 104, 5, 0x7AA488, 0x5E8470, 0, 0, {}});
    // Spectrum bars, rising to a peak and falling off as a receiver's passband does.
    const double hoehen[] = {10, 22, 38, 56, 70, 62, 48, 66, 44, 30, 18, 9};
    // Twelve bars 12.6 units apart from x 56, each standing on y 148 and growing upward; bar 4 is
    // the tallest, reaching 148 − 70 = 78.
    for (int i = 0; i < 12; ++i)
        f.push_back({Tform::rechteck, 56 + i * 12.6, 148 - hoehen[i], 8, hoehen[i], 0, 0x23382B, 0x23382B, 0, 0, {}});
    // The time trace over it.
    std::vector<QPointF> spur;
    for (int i = 0; i <= 48; ++i) {
        // 49 points spread evenly over 148 units from x 54. A Gaussian centred on point 24 damps
        // the sine, so the trace swings most in the middle, up to 16 units about y 84.
        const double x = 54 + i * (148.0 / 48.0);
        spur.emplace_back(x, 84 - 16 * std::sin(i * 0.55) * std::exp(-std::pow((i - 24) / 20.0, 2)));
    }
    f.push_back({Tform::linienzug, 0, 0, 0, 0, 0, 0, 0, 0x10201A, 4, spur});
    // Two keys under the display.
    for (double x : {92.0, 164.0})
        f.push_back({Tform::kreis, x, 202, 0, 0, 17, 0xF0F0F0, 0xA8AAA8, 0x505250, 3, {}});
    return f;
}

// Splits 0x00RRGGBB into its channels; the top byte is dropped and the colour is fully opaque.
QColor farbe(unsigned rgb) { return QColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }

QImage zeichnen(int groesse)
{
    // A transparent fill leaves the corners outside the rounded face see-through.
    QImage bild(groesse, groesse, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps 256 units to groesse pixels, for example a factor of 0.25 at 64.
    p.scale(groesse / 256.0, groesse / 256.0);
    for (const auto& f : formen()) {
        // The gradient spans the shape's own height: for a circle from y − radius to y + radius,
        // for a rectangle from y to y + h. Equal colours give a plain fill.
        QLinearGradient g(0, f.art == Tform::kreis ? f.y - f.radius : f.y, 0,
                          f.art == Tform::kreis ? f.y + f.radius : f.y + f.h);
        g.setColorAt(0, farbe(f.oben));
        g.setColorAt(1, farbe(f.unten));
        p.setBrush(f.art == Tform::linienzug ? QBrush(Qt::NoBrush) : QBrush(g));
        QPen stift(farbe(f.rand), f.randbreite);
        stift.setJoinStyle(Qt::RoundJoin);
        stift.setCapStyle(Qt::RoundCap);
        // A width of 0 must draw no outline, and a QPen of width 0 would draw a cosmetic one-pixel
        // line.
        p.setPen(f.randbreite > 0 ? stift : QPen(Qt::NoPen));
        switch (f.art) {
        case Tform::rechteck: p.drawRoundedRect(QRectF(f.x, f.y, f.b, f.h), f.radius, f.radius); break;
        case Tform::kreis: p.drawEllipse(QPointF(f.x, f.y), f.radius, f.radius); break;
        case Tform::linienzug: p.drawPolyline(f.punkte.data(), static_cast<int>(f.punkte.size())); break;
        }
    }
    return bild;
}

std::string hex(unsigned rgb)
{
    char s[8];
    // Masks to 24 bits so that "#rrggbb" plus its terminator fits in 8 characters.
    std::snprintf(s, sizeof s, "#%06x", rgb & 0xFFFFFFu);
    return s;
}

std::string svg()
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
                    "<defs>\n";
    const auto formenliste = formen();
    for (std::size_t i = 0; i < formenliste.size(); ++i) {
        const auto& f = formenliste[i];
        // Plain fills need no gradient. Ids carry the shape's index, so the second loop can refer
        // to g<i> for the same shape.
        if (f.oben == f.unten) continue;
        s += "<linearGradient id=\"g" + std::to_string(i) + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
             "<stop offset=\"0\" stop-color=\"" + hex(f.oben) + "\"/><stop offset=\"1\" stop-color=\"" +
             hex(f.unten) + "\"/></linearGradient>\n";
    }
    s += "</defs>\n";
    for (std::size_t i = 0; i < formenliste.size(); ++i) {
        const auto& f = formenliste[i];
        // The gradient's 0..1 coordinates are relative to the shape's bounding box by SVG's
        // default, so it spans the shape as the PNG gradient does.
        const std::string fuellung = f.art == Tform::linienzug ? "none"
                                     : f.oben == f.unten      ? hex(f.oben)
                                                              : "url(#g" + std::to_string(i) + ")";
        // std::to_string writes six decimals, for example 4.000000.
        std::string rand = f.randbreite > 0 ? " stroke=\"" + hex(f.rand) + "\" stroke-width=\"" +
                                                  std::to_string(f.randbreite) + "\""
                                            : "";
        char zahlen[160];
        switch (f.art) {
        case Tform::rechteck:
            std::snprintf(zahlen, sizeof zahlen, "x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" rx=\"%.2f\"",
                          f.x, f.y, f.b, f.h, f.radius);
            s += "<rect " + std::string(zahlen) + " fill=\"" + fuellung + "\"" + rand + "/>\n";
            break;
        case Tform::kreis:
            std::snprintf(zahlen, sizeof zahlen, "cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\"", f.x, f.y, f.radius);
            s += "<circle " + std::string(zahlen) + " fill=\"" + fuellung + "\"" + rand + "/>\n";
            break;
        case Tform::linienzug: {
            std::string punkte;
            for (const auto& q : f.punkte) {
                std::snprintf(zahlen, sizeof zahlen, "%.2f,%.2f ", q.x(), q.y());
                punkte += zahlen;
            }
            s += "<polyline points=\"" + punkte + "\" fill=\"none\"" + rand +
                 " stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
            break;
        }
        }
    }
    return s + "</svg>\n";
}

} // namespace

// ohrwald-icon DIR SIZE...: DIR/ohrwald-SIZE.png for each size, and DIR/ohrwald.svg.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: ohrwald-icon DIR SIZE...\n", stderr);
        return 2;
    }
    const std::string ordner = argv[1];
    for (int i = 2; i < argc; ++i) {
        const int groesse = std::atoi(argv[i]);
        // atoi gives 0 for text that is not a number, which is refused here. A bad size stops the
        // run with status 2, and the PNGs for earlier sizes stay written.
        if (groesse < 16 || groesse > 1024) {
            std::fprintf(stderr, "ohrwald-icon: size %s out of 16..1024\n", argv[i]);
            return 2;
        }
        const std::string name = ordner + "/ohrwald-" + std::to_string(groesse) + ".png";
        if (!zeichnen(groesse).save(QString::fromStdString(name), "PNG")) {
            std::fprintf(stderr, "ohrwald-icon: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    // Written after all the PNGs. The result of the flush catches a failure to open or to write.
    std::ofstream aus(ordner + "/ohrwald.svg", std::ios::binary);
    aus << svg();
    if (!aus.flush()) {
        std::fprintf(stderr, "ohrwald-icon: cannot write %s/ohrwald.svg\n", ordner.c_str());
        return 1;
    }
    return 0;
}
