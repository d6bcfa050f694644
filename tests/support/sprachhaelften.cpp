#include "sprachhaelften.h"

#include <filesystem>


#include "kern/blocks.h"

namespace {

const std::filesystem::path stimmenordner = OHRWALD_STIMMEN_DIR;

// Three male and two female voices on one side, two and three on the other.
const std::vector<std::string> abgestimmt = {"fuchs_en", "funk_engb", "wetter_de", "meteo_fr", "antenne_en"};
const std::vector<std::string> zurueckgehalten = {"kurzwelle_en", "rufzeichen_de", "meer_en", "appel_fr", "hafen_de"};

} // namespace

std::vector<std::string> haelftedateien(Haelfte h)
{
    return h == Haelfte::abgestimmt ? abgestimmt : zurueckgehalten;
}

std::vector<double> stimme(const std::string& name)
{
    std::vector<double> x = sprache(name);
    return x.empty() ? sprachdatei(stimmenordner / (name + ".wav")) : x;
}

std::vector<Tmaterial> haelftensatz(Haelfte h)
{
    std::vector<Tmaterial> satz;
    // Seeds apart from each other's and from materialsatz's (1001 on).
    std::uint32_t seed = h == Haelfte::abgestimmt ? 2000 : 3000;
    for (const std::string& name : haelftedateien(h)) materialanhaengen(satz, name, stimme(name), {3.0, 9.0}, seed);
    return satz;
}
