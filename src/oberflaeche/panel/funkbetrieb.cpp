/*
 * Keeps at most one Tfunkverbindung, built from funkadresseinbenutzung(), and reads its state from
 * the UI thread. funkstarten drops any old connection and resets the mode tracker `folge` and the
 * counter `gesehen` before it opens a new one, so ticks act only on states reported after the
 * restart. funktakt gives its caller the receiver line on every tick, but asks `folge` for a
 * memory only when the state's counter has moved. funkfenster wires these functions into
 * funkanschluss and drives funktakt with a 100 ms timer.
 */
#include "oberflaeche/panel/funkbetrieb.h"

#include <memory>

#include <QCoreApplication>
#include <QTimer>

#include "einstellungen/optionsmodell.h"
#include "oberflaeche/dialog/funkseite.h"
#include "oberflaeche/grafik/marken.h"
#include "oberflaeche/panel/panel.h"
#include "plattform/funk_hamlib.h"

namespace {

std::unique_ptr<Tfunkverbindung> verbindung;
Tfunkfolge folge;
// The state counter last acted upon; it is set back to 0 on each start.
std::uint64_t gesehen = 0;

} // namespace

void funkstarten()
{
    // The old connection ends by itself: an attempt under way may take a second or two.
    if (verbindung) verbindung->loslassen();
    verbindung.reset();
    folge = {};
    gesehen = 0;
    const std::string adresse = funkadresseinbenutzung();
    if (!adresse.empty()) verbindung = std::make_unique<Tfunkverbindung>(adresse);
}

void funkverbinden(const std::string& adresse)
{
    settext(Teil::rigctld, adresse);
    // Clearing the address given for this run lets the address just saved be the one funkstarten
    // follows.
    funkadressediesmal.clear();
    funkstarten();
}

void funkbeenden()
{
    verbindung.reset();
}

Tfunkstand funkstand()
{
    return verbindung ? verbindung->stand() : Tfunkstand{};
}

void funktakt(const std::function<void(std::int32_t)>& abrufen, const std::function<void(const std::string&)>& zeile)
{
    const Tfunkstand s = funkstand();
    if (zeile) zeile(funkzeile(s, anschluesse.dezimaltrenner));
    // An unchanged counter still renews the line above, but the same state never recalls a memory
    // twice.
    if (s.folge == gesehen) return;
    gesehen = s.folge;
    // folge.neu decides from the new state which memory to recall; only a number above zero
    // reaches abrufen.
    if (const std::int32_t n = folge.neu(s); n > 0 && abrufen) abrufen(n);
}

void funkfenster()
{
    funkanschluss.stand = funkstand;
    funkanschluss.verbinden = funkverbinden;
    funkanschluss.adresse = funkadresseinbenutzung;
    auto* takt = new QTimer(QCoreApplication::instance());
    takt->setInterval(100);
    QObject::connect(takt, &QTimer::timeout, [] {
        // Before the start-up tick nothing is drawn, and the closing sequence keeps the LCD.
        if (!panel.oberflbereit || panel.ausschalten) return;
        funktakt(
            [](std::int32_t n) {
                constexpr Tspot mem[] = {spotmem1, spotmem2, spotmem3, spotmem4, spotmem5, spotmem6};
                // n is used as a 1-based index into the six spots, so n = 3 presses spotmem3.
                tastegedrueckt(mem[n - 1]);
                // Released again as a short press would be.
                QTimer::singleShot(200, [] { tastelosgelassen(); });
            },
            funkzeilezeigen);
    });
    takt->start();
}
