#include "einstellungen/configdatei.h"

#include <cstring>

#include "einstellungen/sicheredatei.h"

bool configladen(const std::string& path, std::string* error, std::string* hinweis)
{
    std::string inhalt, fehler;
    // One byte more than the record, to tell a longer file from one of the right length.
    const Tlesestand stand = dateilesen(path, sizeof(Tconfig) + 1, inhalt, fehler);
    if (stand == Tlesestand::fehler && error) *error = fehler;
    if (stand != Tlesestand::gelesen) return false;
    const std::string soll = std::to_string(sizeof(Tconfig));
    if (hinweis && inhalt.size() > sizeof(Tconfig))
        *hinweis = "\"" + path + "\": longer than " + soll + " bytes; the rest is ignored";
    else if (hinweis && inhalt.size() < sizeof(Tconfig))
        *hinweis = "\"" + path + "\": " + std::to_string(inhalt.size()) + " bytes where " + soll +
                   " are expected; the rest keeps its start values";
    if (inhalt.size() > sizeof(Tconfig)) inhalt.resize(sizeof(Tconfig));
    // An empty file changes nothing (and gives memcpy no null pointer).
    if (!inhalt.empty()) std::memcpy(reinterpret_cast<char*>(&config), inhalt.data(), inhalt.size());
    return true;
}

bool configspeichern(std::string& error, const std::string& path)
{
    return dateisichern(path, &config, sizeof(Tconfig), error);
}
