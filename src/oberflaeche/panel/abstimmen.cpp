#include "oberflaeche/panel/abstimmen.h"

#include "kern/rnd.h"

namespace {
struct Tband {
    Teil mitte, breit, ein;
};
Tband band(int nr)
{
    return nr == 2 ? Tband{Teil::bf2mitte, Teil::bf2breit, Teil::bf2ein} : Tband{Teil::bf1mitte, Teil::bf1breit, Teil::bf1ein};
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
    if (!haken(b.ein) && enabled(b.ein)) sethaken(b.ein, true);
}

void kanteschieben(Tkante k, double hz)
{
    if (k == Tkante::hochpass) stellen(Teil::hpgrenz, rnd(hz));
    else if (k == Tkante::tiefpass) stellen(Teil::tpgrenz, rnd(hz));
}

void breiteaendern(int nr, int schritte)
{
    const Teil t = band(nr).breit;
    stellen(t, position(t) + schritte * info(t).linestep);
}
