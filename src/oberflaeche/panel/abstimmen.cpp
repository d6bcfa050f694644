/*
 * Turns a frequency or step count from the spectrum window into slider and checkbox changes on the
 * settings model. Band filter numbers map to their four controls through band. Every slider change
 * goes through stellen, which stores the position and runs the handler only when the clamped
 * position differs from the current one.
 */
#include "oberflaeche/panel/abstimmen.h"

#include "kern/rnd.h"

namespace {
struct Tband {
    Teil mitte, breit, ein, sperre;
};
Tband band(int nr)
{
    // Any number other than 2 selects band filter 1.
    return nr == 2 ? Tband{Teil::bf2mittefrq, Teil::bf2breite, Teil::bf2aktiv, Teil::bf2sperre}
                   : Tband{Teil::bf1mittefrq, Teil::bf1breite, Teil::bf1aktiv, Teil::bf1sperre};
}
} // namespace

void stellen(Teil t, std::int32_t p)
{
    if (klemmen(t, p) == position(t)) return;
    setposition(t, p);
    ereignis(t);
}

void bandfilterabstimmen(int nr, double hz)
{
    const Tband b = band(nr);
    stellen(b.mitte, rnd(hz));
    // Only an enabled box that is not yet ticked is changed, so an existing tick is not set again
    // and its handler is not run again.
    if (!haken(b.ein) && enabled(b.ein)) sethaken(b.ein, true);
}

void bandartabstimmen(int nr, double hz, bool sperre)
{
    // The kind first: switched on, the filter never passes what it is meant to stop.
    const Teil t = band(nr).sperre;
    if (haken(t) != sperre && enabled(t)) sethaken(t, sperre);
    bandfilterabstimmen(nr, hz);
}

void kanteschieben(Tkante k, double hz)
{
    if (k == Tkante::hochpass) stellen(Teil::hpgrenzfrq, rnd(hz));
    else if (k == Tkante::tiefpass) stellen(Teil::tpgrenzfrq, rnd(hz));
}

void breiteaendern(int nr, int schritte)
{
    const Teil t = band(nr).breit;
    stellen(t, position(t) + schritte * info(t).linestep);
}
