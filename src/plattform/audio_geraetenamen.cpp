/*
 * Pairs SDL's device names with the sound server's devices by rebuilding SDL's naming, finds the
 * entry a user's pattern names, and warns when the capture is the monitor of the playback sink.
 * The entries from geraeteeintraege are what the other two functions search and compare, and their
 * pointers point into that vector.
 */
#include "plattform/audio_geraetenamen.h"

#include <algorithm>
#include <cctype>
#include <map>

std::vector<Tgeraeteeintrag> geraeteeintraege(const std::vector<std::string>& sdlnamen,
                                              std::vector<Tservergeraet> server)
{
    // Sorting the copy by index makes the numbering follow SDL's order: of two devices described
    // A, the lower index gets plain 'A', the other 'A (2)'.
    std::sort(server.begin(), server.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    // SDL's name for each server device: the description, from the second on numbered.
    std::map<std::string, int> gesehen;
    std::map<std::string, const Tservergeraet*> nachsdl;
    for (const auto& g : server) {
        const int n = ++gesehen[g.beschreibung];
        // The map keeps pointers into the local copy `server`, which are used only before it goes
        // out of scope.
        nachsdl[n == 1 ? g.beschreibung : g.beschreibung + " (" + std::to_string(n) + ")"] = &g;
    }
    std::vector<Tgeraeteeintrag> l;
    for (const auto& s : sdlnamen) {
        Tgeraeteeintrag e;
        e.sdlname = e.anzeige = s;
        if (const auto it = nachsdl.find(s); it != nachsdl.end()) {
            e.servername = it->second->name;
            e.monitorvon = it->second->monitorvon;
            e.anzeige = it->second->beschreibung + " (" + e.servername + ")";
        }
        l.push_back(std::move(e));
    }
    return l;
}

const Tgeraeteeintrag* eintragsuchen(const std::vector<Tgeraeteeintrag>& eintraege, std::string_view muster,
                                     std::string& fehler)
{
    for (const auto& e : eintraege)
        if (e.anzeige == muster || e.sdlname == muster || (!e.servername.empty() && e.servername == muster)) return &e;
    auto klein = [](std::string_view s) {
        std::string k(s);
        for (auto& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return k;
    };
    const std::string m = klein(muster);
    std::vector<const Tgeraeteeintrag*> passend;
    // An empty pattern matches no part, so it ends in the "no device matches" reason.
    for (const auto& e : eintraege)
        if (!m.empty() && (klein(e.anzeige).find(m) != std::string::npos || klein(e.sdlname).find(m) != std::string::npos))
            passend.push_back(&e);
    if (passend.size() == 1) return passend[0];
    fehler.clear();
    if (passend.empty()) {
        fehler.append("no device matches '").append(muster).append("'");
    } else {
        fehler.append("'").append(muster).append("' matches ").append(std::to_string(passend.size())).append(" devices");
    }
    return nullptr;
}

std::string rueckkopplung(const Tgeraeteeintrag* aufnahme, const Tgeraeteeintrag* wiedergabe)
{
    // An empty monitorvon never counts, even against an empty server name.
    if (!aufnahme || !wiedergabe || aufnahme->monitorvon.empty() || aufnahme->monitorvon != wiedergabe->servername)
        return {};
    std::string w;
    w.append("playback into '").append(wiedergabe->anzeige).append("' feeds the capture '").append(aufnahme->anzeige);
    w.append("' (its monitor): the program will hear itself");
    return w;
}
