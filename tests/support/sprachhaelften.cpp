#include "sprachhaelften.h"

#include <filesystem>

#include <sndfile.h>

#include "kern/blocks.h"

namespace {

const std::filesystem::path stimmenordner = OHRWALD_STIMMEN_DIR;

// Three male and two female voices on one side, two and three on the other.
const std::vector<std::string> abgestimmt = {"fuchs_en", "funk_engb", "wetter_de", "meteo_fr", "antenne_en"};
const std::vector<std::string> zurueckgehalten = {"kurzwelle_en", "rufzeichen_de", "meer_en", "appel_fr", "hafen_de"};

std::vector<double> lesen(const std::filesystem::path& pfad)
{
    SF_INFO info{};
    SNDFILE* sf = sf_open(pfad.c_str(), SFM_READ, &info);
    if (!sf) return {};
    std::vector<double> x;
    if (info.channels == 1 && info.samplerate == samplerate) {
        std::vector<short> s(static_cast<std::size_t>(info.frames));
        if (sf_readf_short(sf, s.data(), info.frames) == info.frames) x.assign(s.begin(), s.end());
    }
    sf_close(sf);
    return x;
}

} // namespace

std::vector<std::string> haelftedateien(Haelfte h)
{
    return h == Haelfte::abgestimmt ? abgestimmt : zurueckgehalten;
}

std::vector<double> stimme(const std::string& name)
{
    std::vector<double> x = sprache(name);
    return x.empty() ? lesen(stimmenordner / (name + ".wav")) : x;
}

std::vector<Tmaterial> haelftensatz(Haelfte h)
{
    std::vector<Tmaterial> satz;
    // Seeds apart from each other's and from materialsatz's (1001 on).
    std::uint32_t seed = h == Haelfte::abgestimmt ? 2000 : 3000;
    for (const std::string& name : haelftedateien(h)) materialanhaengen(satz, name, stimme(name), {3.0, 9.0}, seed);
    return satz;
}
