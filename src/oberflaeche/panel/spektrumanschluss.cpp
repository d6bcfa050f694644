/*
 * Keeps one spectrum window for the whole program and moves its state between the window and the
 * settings model's controls. The window is created on first use with the saved state applied, but
 * it is not shown at that point; spektrumoeffnen and spektrumstart are what show it. spektrumende
 * must run while the window still exists, because it writes the window's state into the settings
 * before destroying the window. lagetext and lagelesen turn a geometry into a comma-separated text
 * and back. spektrumlage fits a saved rectangle onto the current screens' usable areas.
 */
#include "oberflaeche/panel/spektrumanschluss.h"

#include <charconv>
#include <cstdlib>
#include <memory>

#include "oberflaeche/panel/bildschirm.h"
#include "einstellungen/optionsmodell.h"

namespace {
// Owns the single window: empty until machen creates it, and empty again after spektrumende resets
// it.
std::unique_ptr<Tspektrumfenster> fenster;

// Sizes a saved geometry may have: below, no window could show anything; beyond, no screen is
// that large and the file was damaged.
constexpr int kleinstemass = 100, groesstesmass = 16384;

// Creates the window only on the first call. The saved state is applied with offen forced to
// false, so creating the window never shows it and showing is left to the caller.
Tspektrumfenster& machen()
{
    if (!fenster) {
        fenster = std::make_unique<Tspektrumfenster>();
        Tspektrumzustand z = spektrumzustandlesen();
        z.offen = false;
        fenster->uebernehmen(z);
    }
    return *fenster;
}

// Reads one integer from the front of text. A field that is not last must be followed by a comma,
// which is removed along with the number, so "10,20" yields 10 and leaves "20". The last field
// must end exactly at the end of the text. from_chars accepts a leading minus but no plus sign or
// spaces.
bool zahl(std::string_view& text, int& wert, bool letzte)
{
    const char* ende = text.data() + text.size();
    const auto r = std::from_chars(text.data(), ende, wert);
    if (r.ec != std::errc{}) return false;
    if (letzte) return r.ptr == ende;
    if (r.ptr == ende || *r.ptr != ',') return false;
    text.remove_prefix(static_cast<std::size_t>(r.ptr + 1 - text.data()));
    return true;
}
} // namespace

Tspektrumfenster* spektrumfenster() { return fenster.get(); }

void spektrumoeffnen()
{
    Tspektrumfenster& f = machen();
    f.show();
    aufbildschirmholen(f); // a frame the window manager made larger than the saved size
    f.raise();
    f.activateWindow();
}

void spektrumumschalten()
{
    if (fenster && fenster->isVisible()) fenster->close();
    else spektrumoeffnen();
}

void spektrumstart()
{
    if (haken(Teil::spektrumoffen)) spektrumoeffnen();
}

void spektrumende()
{
    // State is written only if the window was ever created; otherwise the settings keep the values
    // they already hold.
    if (fenster) spektrumzustandablegen(fenster->zustand());
    fenster.reset();
}

Tspektrumzustand spektrumzustandlesen()
{
    Tspektrumzustand z;
    z.offen = haken(Teil::spektrumoffen);
    z.lage = lagelesen(text(Teil::spektrumlage));
    // Any value other than 1 becomes 0, so the source always names one of the two combo entries.
    z.wasserquelle = wahl(Teil::spektrumquelle) == 1 ? 1 : 0;
    z.unten = position(Teil::spektrumunten);
    z.oben = position(Teil::spektrumoben);
    return z;
}

void spektrumzustandablegen(const Tspektrumzustand& z)
{
    // Only the model's values: no handler belongs to these controls.
    setposition(Teil::spektrumoffen, z.offen ? 1 : 0);
    // A missing geometry is stored as an empty text, which lagelesen reads back as nothing because
    // the first number fails to parse.
    settext(Teil::spektrumlage, z.lage ? lagetext(z.lage->x(), z.lage->y(), z.lage->width(), z.lage->height()) : "");
    setlistenwahl(Teil::spektrumquelle, z.wasserquelle);
    setposition(Teil::spektrumunten, z.unten);
    setposition(Teil::spektrumoben, z.oben);
}

std::string lagetext(int x, int y, int breite, int hoehe)
{
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(breite) + "," + std::to_string(hoehe);
}

std::optional<QRect> lagelesen(std::string_view text)
{
    int x = 0, y = 0, b = 0, h = 0;
    // Example: "-50,30,1000,600" gives x −50, y 30, width 1000, height 600. "1,2,3" fails at the
    // third field, which has no comma after it.
    if (!zahl(text, x, false) || !zahl(text, y, false) || !zahl(text, b, false) || !zahl(text, h, true))
        return std::nullopt;
    const auto passt = [](int m) { return m >= kleinstemass && m <= groesstesmass; };
    if (!passt(b) || !passt(h)) return std::nullopt;
    // Negative positions are accepted as long as neither coordinate's magnitude exceeds four times
    // groesstesmass.
    if (std::abs(x) > groesstesmass * 4 || std::abs(y) > groesstesmass * 4) return std::nullopt;
    return QRect(x, y, b, h);
}

QRect spektrumlage(const std::optional<QRect>& lage, const QList<QRect>& flaechen)
{
    QRect r = lage.value_or(QRect(0, 0, spektrumbreite, spektrumhoehe));
    // The screen the window overlaps most; with no saved place or no overlap, the first one.
    const QRect* ziel = nullptr;
    // meiste starts at 0, so an area the rectangle does not overlap is never chosen, and on equal
    // overlaps the earlier area is kept.
    long long meiste = 0;
    for (const QRect& f : flaechen) {
        const QRect u = f.intersected(r);
        const long long n = u.isEmpty() ? 0 : static_cast<long long>(u.width()) * u.height();
        // Without a saved geometry nothing is chosen in this loop, so the window falls through to
        // being centred on the first non-empty area.
        if (lage && n > meiste) {
            meiste = n;
            ziel = &f;
        }
    }
    const bool neu = !ziel;
    if (neu)
        for (const QRect& f : flaechen)
            if (!f.isEmpty()) {
                ziel = &f;
                break;
            }
    // With no non-empty area at all, the rectangle is returned unchanged, at its saved or default
    // size.
    if (!ziel) return r;
    // Example: a saved 2000×1200 on an area of 1920×1040 becomes 1920×1040. A saved geometry is
    // then moved to the corner aufbildschirm gives for that one area; a new one is centred
    // instead.
    r.setSize(r.size().boundedTo(ziel->size()));
    if (neu) r.moveCenter(ziel->center());
    else r.moveTopLeft(aufbildschirm(r, {*ziel}));
    return r;
}
