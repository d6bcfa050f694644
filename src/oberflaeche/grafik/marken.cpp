#include "oberflaeche/grafik/marken.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

#include "kern/anzeigewerte.h"
#include "kern/config.h"
#include "kern/settings.h"
#include "oberflaeche/grafik/grafik.h"

namespace {

constexpr int namelinks = 130, nameoben = 25, namerechts = 240, nameunten = 40;
// Tags: 12 rows high inside the name line, 2 pixels apart.
constexpr int tagoben = 26, taghoehe = 12, tagabstand = 2;
// Clipping mark: right of the loudspeaker symbol, which ends at x = 304.
constexpr int cliplinks = 308, clipoben = 25, clipbreite = 34, cliphoehe = 14;
// The receiver's line: right-aligned up to the LCD's right edge, the clipping mark's room included.
constexpr int funklinks = 306, funkrechts = 405;

QFont tagschrift()
{
    return bildschrift(9, true, false);
}

QString uebersetzt(const char* s)
{
    return QCoreApplication::translate("Marken", s);
}

int tagbreite(const QString& s)
{
    return QFontMetrics(tagschrift()).horizontalAdvance(s) + 5;
}

// A black tag with the text in the LCD colour, as the symbols show their white parts.
void tag(Tbitmap& skin, int x, int y, int w, int h, const QString& s)
{
    skin.fuellfarbe(schwarz);
    skin.fillrect(x, y, x + w, y + h);
    QPainter p(&skin.bild());
    p.setFont(tagschrift());
    p.setPen(QColor::fromRgb(qtfarbe(settings.lcdfarbe)));
    p.drawText(QRect(x, y, w, h), Qt::AlignCenter, s);
}

// Where the shown tags stand: from the right end of the line, as many as fit.
struct Tmarkenlage {
    int n = 0;       // tags in the line
    int erster = 0;  // x of the first
    QString tags[64];
    int index[64] = {}; // in markenliste()
};

Tmarkenlage markenlage(const Tmarkenzustand& z)
{
    Tmarkenlage l;
    int breite = 0;
    const auto liste = markenliste();
    for (std::size_t i = 0; i < liste.size() && i < 64; ++i) {
        if (!(z.gezeigt >> i & 1)) continue;
        const QString t = uebersetzt(liste[i].zeichen);
        // The line holds what fits; the tooltip still names every mark.
        const int w = tagbreite(t) + tagabstand;
        if (breite + w > namerechts - namelinks) break;
        breite += w;
        l.tags[l.n] = t;
        l.index[l.n] = static_cast<int>(i);
        ++l.n;
    }
    l.erster = namerechts - breite + tagabstand;
    return l;
}

std::uint64_t markenjetzt()
{
    std::uint64_t bits = 0;
    const auto liste = markenliste();
    for (std::size_t i = 0; i < liste.size() && i < 64; ++i)
        if (liste[i].zeigt()) bits |= std::uint64_t{1} << i;
    return bits;
}

// The receiver's line and, over its left part, the clipping mark while `clip`.
void funkmalen(bool clip)
{
    Tbitmap& skin = bilder.skin;
    skin.fuellfarbe(settings.lcdfarbe);
    skin.fillrect(funklinks, nameoben, funkrechts, nameunten);
    const std::string& funk = grafik.marken.funk;
    if (!funk.empty()) {
        const int breite = QFontMetrics(panelschrift()).horizontalAdvance(QString::fromStdString(funk));
        skin.textout(std::max(funklinks, funkrechts - breite), nameoben, funk, funkrechts);
    }
    if (clip) tag(skin, cliplinks, clipoben, clipbreite, cliphoehe, uebersetzt(QT_TRANSLATE_NOOP("Marken", "CLIP")));
    fensterzeigen(skin, funklinks, nameoben, funkrechts - funklinks, nameunten - nameoben, funklinks, nameoben);
}

void clipmalen(bool an)
{
    // Beside the receiver's line the mark is drawn with it; without one, alone as ever.
    if (!grafik.marken.funk.empty()) return funkmalen(an);
    Tbitmap& skin = bilder.skin;
    skin.fuellfarbe(settings.lcdfarbe);
    skin.fillrect(cliplinks, clipoben, cliplinks + clipbreite, clipoben + cliphoehe);
    if (an) tag(skin, cliplinks, clipoben, clipbreite, cliphoehe, uebersetzt(QT_TRANSLATE_NOOP("Marken", "CLIP")));
    fensterzeigen(skin, cliplinks, clipoben, clipbreite, cliphoehe, cliplinks, clipoben);
}

} // namespace

std::int32_t stufendb(std::int32_t stufe)
{
    return static_cast<std::int32_t>(std::lround(20.0 * std::log10(2.0) * (stufe - 9)));
}

void markenmalen()
{
    const Tmarkenzustand& z = grafik.marken;
    Tbitmap& skin = bilder.skin;
    skin.fuellfarbe(settings.lcdfarbe);
    skin.fillrect(namelinks, nameoben, namerechts, nameunten);

    // Tags from the right end of the line; the text stops short of the first one.
    const Tmarkenlage lage = markenlage(z);
    const int n = lage.n, erster = lage.erster;
    const QString* tags = lage.tags;

    std::string text;
    if (z.stufenrest > 0) {
        const std::int32_t db = stufendb(z.stufe);
        text = uebersetzt(QT_TRANSLATE_NOOP("Marken", "Ausgang %1 dB"))
                   .arg((db > 0 ? QStringLiteral("+") : QString()) + QString::number(db))
                   .toStdString();
    } else {
        text = std::to_string(z.nummer) + ": " + z.name;
    }
    skin.textout(namelinks, nameoben, text, n ? erster - tagabstand : namerechts);

    int x = erster;
    for (int i = 0; i < n; ++i) {
        const int w = tagbreite(tags[i]);
        tag(skin, x, tagoben, w, taghoehe, tags[i]);
        x += w + tagabstand;
    }
    fensterzeigen(skin, namelinks, nameoben, 110, 20, namelinks, nameoben);
    if (z.uebersteuertrest > 0 || !z.funk.empty()) clipmalen(z.uebersteuertrest > 0);
}

void markentakt()
{
    Tmarkenzustand& z = grafik.marken;
    bool neu = false;

    const std::uint64_t bits = markenjetzt();
    if (bits != z.gezeigt) {
        z.gezeigt = bits;
        neu = true;
    }

    // A step changed elsewhere (the dialog's slider) shows like a press on the panel.
    const std::int32_t stufe = config.digaus;
    if (z.letztestufe >= 0 && stufe != z.letztestufe) {
        z.stufe = stufe;
        z.stufenrest = stufentakte + 1; // this tick counts down at once
        neu = true;
    }
    z.letztestufe = stufe;
    if (z.stufenrest > 0 && --z.stufenrest == 0) neu = true;

    const std::uint32_t zaehler = anzeigewerte.uebersteuert;
    const bool warda = z.uebersteuertrest > 0;
    if (zaehler != z.zaehler) {
        z.zaehler = zaehler;
        z.uebersteuertrest = uebersteuertakte;
    } else if (z.uebersteuertrest > 0) {
        --z.uebersteuertrest;
    }
    const bool istda = z.uebersteuertrest > 0;
    if (neu) markenmalen();
    if (warda != istda) clipmalen(istda);
}

void ausgangsstufezeigen(std::int32_t stufe)
{
    Tmarkenzustand& z = grafik.marken;
    z.stufe = stufe;
    z.letztestufe = stufe;
    z.stufenrest = stufentakte;
    markenmalen();
}

int markeunter(int x, int y)
{
    if (y < tagoben || y >= tagoben + taghoehe) return -1;
    const Tmarkenlage lage = markenlage(grafik.marken);
    int links = lage.erster;
    for (int i = 0; i < lage.n; ++i) {
        const int w = tagbreite(lage.tags[i]);
        if (links <= x && x < links + w) return lage.index[i];
        links += w + tagabstand;
    }
    return -1;
}

void funkzeilezeigen(const std::string& text)
{
    if (grafik.marken.funk == text) return;
    grafik.marken.funk = text;
    funkmalen(grafik.marken.uebersteuertrest > 0); // an emptied line is cleared too
}

std::string markentexte()
{
    std::string s;
    const auto liste = markenliste();
    for (std::size_t i = 0; i < liste.size() && i < 64; ++i) {
        if (!(grafik.marken.gezeigt >> i & 1)) continue;
        if (!s.empty()) s += '\n';
        s += uebersetzt(liste[i].zeichen).toStdString() + ": " + uebersetzt(liste[i].bedeutung).toStdString();
        if (const char k = liste[i].taste())
            s += ' ' + uebersetzt(QT_TRANSLATE_NOOP("Marken", "Ein Klick oder die Taste %1 schaltet um.")).arg(QChar(k)).toStdString();
    }
    return s;
}
