#include "tools/toolsettings.h"

#include <algorithm>
#include <filesystem>

#include "globvar/blocks.h"
#include "globvar/config.h"
#include "waveiounit/cycle.h"

bool einstellungenladen(const std::string& path, std::string& error)
{
    configstartwerte();
    if (path.empty()) {
        std::error_code ec;
        if (std::filesystem::exists(configdateiname, ec)) configladen(configdateiname);
        return true;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || !configladen(path)) {
        error = "cannot read settings file '" + path + "'";
        return false;
    }
    return true;
}

bool einstellungenanwenden(int memory, const std::vector<std::pair<std::string, std::string>>& sets,
                           std::string& error)
{
    (void)memory;
    const int digaus = std::clamp<int>(config.digaus, 0, 10);
    blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(10 - digaus);
    for (const auto& [name, wert] : sets) {
        error = "unknown setting '" + name + "'";
        return false;
    }
    return true;
}

void einstellungenliste(std::FILE* out) { std::fprintf(out, "digaus\n"); }
