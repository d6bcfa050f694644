/*
 * Prepares the settings for a tool run. programmstart loads the start values and an optional
 * settings record, flattens the passband curve and derives the output factor.
 * werkzeugeinstellungen refuses any set pair, and einstellungenliste prints nothing.
 */
#include "tools/toolsettings.h"

#include <algorithm>
#include <filesystem>

#include "globvar/blocks.h"
#include "globvar/config.h"
#include "globvar/settings.h"
#include "waveiounit/cycle.h"

// Stand-in until the settings model is in: the record and the output step only.
bool programmstart(const std::string& path, std::string& error)
{
    configstartwerte();
    std::error_code ec;
    if (path.empty()) {
        if (std::filesystem::exists(configdateiname, ec)) configladen(configdateiname);
    } else if (!std::filesystem::is_regular_file(path, ec) || !configladen(path)) {
        error = "cannot read settings file '" + path + "'";
        return false;
    }
    for (double& v : settings.zfkurve) v = 1.0;
    // digaus is clamped to 0..10 and inverted, so digaus 3 picks step 7.
    blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(10 - std::clamp<int>(config.digaus, 0, 10));
    return true;
}

bool werkzeugeinstellungen(int, const std::vector<std::pair<std::string, std::string>>& sets, std::string& error,
                           std::vector<std::string>&)
{
    for (const auto& s : sets) {
        error = "unknown setting '" + s.first + "'";
        return false;
    }
    return true;
}

void einstellungenliste(std::FILE*) {}
