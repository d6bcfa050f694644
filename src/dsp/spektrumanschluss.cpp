/*
 * Holds the one spectrum window in a file-local pointer. machen creates it on first use and seeds
 * it from spektrumzustand. spektrumende copies the window's state back into spektrumzustand and
 * destroys the window.
 */
#include "dsp/spektrumanschluss.h"

#include <memory>

#include "dsp/bildschirm.h"

Tspektrumzustand spektrumzustand{};

namespace {
std::unique_ptr<Tspektrumfenster> fenster;

Tspektrumfenster& machen()
{
    if (!fenster) {
        fenster = std::make_unique<Tspektrumfenster>();
        Tspektrumzustand z = spektrumzustand;
        // Only spektrumoeffnen shows the window. Whether it opens at start is spektrumstart's
        // decision, made from the saved `offen`.
        z.offen = false;
        fenster->uebernehmen(z);
    }
    return *fenster;
}
} // namespace

Tspektrumfenster* spektrumfenster() { return fenster.get(); }

void spektrumoeffnen()
{
    Tspektrumfenster& f = machen();
    f.show();
    aufbildschirmholen(f); // a geometry saved on a screen since unplugged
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
    if (spektrumzustand.offen) spektrumoeffnen();
}

void spektrumende()
{
    if (fenster) spektrumzustand = fenster->zustand();
    fenster.reset();
}
