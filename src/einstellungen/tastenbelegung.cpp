// Memory buttons: showing a stored name, storing the current filter and noise settings and
// those of the newer stages.
#include <string>

#include "kern/config.h"
#include "einstellungen/optionshandler.h"
#include "einstellungen/optionsintern.h"
#include "einstellungen/speicherstufen.h"

void tastbelegClick(Teil sender)
{
    const std::int32_t k = wahl(Teil::speichertaste);
    if (k < 0 || k > 5) return;
    const int n = k + 1;
    Tspeicher& s = config.speicher[n];
    if (sender == Teil::speichertaste) {
        settext(Teil::speichername, s.name.utf8()); // only shows the name; no recall
        return;
    }
    s.name.assign(text(Teil::speichername)); // cut to 16 characters
    const std::string name = s.name.utf8();
    setitem(Teil::speichertaste, k, std::to_string(n) + ":" + name);
    setlistenwahl(Teil::speichertaste, k);
    speicherablegen(s);
    speicherstufenbelegen(n);
    if (anschluesse.namenszeile) anschluesse.namenszeile(n, name);
}
