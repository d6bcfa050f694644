#include "einstellungen/configdatei.h"

#include <cstring>

#include "einstellungen/sicheredatei.h"

bool configladen(const std::string& path, std::string* error)
{
    std::string inhalt, fehler;
    const Tlesestand stand = dateilesen(path, sizeof(Tconfig), inhalt, fehler);
    if (stand == Tlesestand::fehler && error) *error = fehler;
    if (stand != Tlesestand::gelesen) return false;
    // An empty file changes nothing (and gives memcpy no null pointer).
    if (!inhalt.empty()) std::memcpy(reinterpret_cast<char*>(&config), inhalt.data(), inhalt.size());
    return true;
}

bool configspeichern(std::string& error, const std::string& path)
{
    return dateisichern(path, &config, sizeof(Tconfig), error);
}
