/*
 * Binds each settings-model hook to a free function of the mixer or the display, each wrapped in a
 * lambda so the model calls them without including those modules. The two functions are
 * independent; each overwrites only its own hooks in the shared anschluesse object.
 */
#include "oberflaeche/dialog/anschluss.h"

#include <string>
#include <vector>

#include "einstellungen/optionsmodell.h"
#include "oberflaeche/grafik/filteranzeige.h"
#include "oberflaeche/grafik/lcd.h"
#include "lauf/mixer.h"

void mixeranschliessen()
{
    anschluesse.mixerinit = [] { ::mixerinit(); };
    anschluesse.mixersave = [] { ::mixersave(); };
    anschluesse.mixermute = [] { ::mixermute(); };
    anschluesse.mixerrestore = [] { ::mixerrestore(); };
    anschluesse.mixernovolume = [](std::int32_t k) { return ::mixernovolume(k); };
    anschluesse.mixerinputnames = [] {
        std::vector<std::string> namen;
        // Lists names up to mixerinputmax, which is -1 before mixerinit and then gives an empty
        // list; the second bound keeps the index inside the name array.
        for (std::int32_t i = 0; i <= mixer.mixerinputmax && i < mixermaxsources; ++i)
            namen.push_back(mixer.mixerinputnames[i].utf8());
        return namen;
    };
    anschluesse.mixerselect = [](std::int32_t n) { ::mixerselect(n); };
    anschluesse.mixerinputvolume = [](std::int32_t n, std::int32_t v) { ::mixerinputvolume(n, v); };
    anschluesse.mixervolume = [](std::int32_t k, std::int32_t v) { ::mixervolume(k, v); };
}

void grafikanschliessen()
{
    anschluesse.lcdupdate = [] { ::lcdupdate(); };
    anschluesse.filtersymbole = [] { ::filtersymbole(); };
    anschluesse.filterwerte = [] { ::filterwerte(); };
    anschluesse.namenszeile = [](std::int32_t n, const std::string& name) { ::namenszeile(n, name); };
}
