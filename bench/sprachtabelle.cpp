// The listening-quality table: the speech measure on every generated file for the input, the
// band-pass alone, the band-pass with the existing noise reduction, with speexdsp's denoiser
// and with the stages beyond the original chain. Run through scripts/sprachtabelle.sh.
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sprachmass.h"
#include "sprachmaterial.h"

#include "stufen/filter/filterdesign.h"
#include "kern/settings.h"
#include "kern/denormals.h"
#include "lauf/signalweg.h"
#include "stufen/zusatz/entrauscher.h"

namespace {

void bandpass() { sprachbandpass(); }

struct Tvariante {
    const char* name;
    std::function<std::vector<double>(const std::vector<double>&)> lauf;
};

} // namespace

int main(int argc, char** argv)
{
    flushdenormals();
    const std::string ausgabe = argc > 1 ? argv[1] : "";
    const std::vector<Tvariante> varianten = {
        {"Eingang", [](const std::vector<double>& x) { return x; }},
        {"Bandpass", [](const std::vector<double>& x) { bandpass(); return durchdenzyklus(x); }},
        {"alte NR", [](const std::vector<double>& x) {
             bandpass();
             settings.dynverstaktiv = true;
             settings.dynvauto = true;
             return durchdenzyklus(x);
         }},
        {"speexdsp", [](const std::vector<double>& x) { bandpass(); return speexentrauscht(durchdenzyklus(x)); }},
        {"Entrauscher", [](const std::vector<double>& x) {
             bandpass();
             entrauscherstufe.setzean(true);
             std::vector<double> y = durchdenzyklus(x);
             entrauscherstufe.setzean(false);
             return y;
         }},
    };

    std::printf("| file |");
    for (const Tvariante& v : varianten) std::printf(" %s |", v.name);
    std::printf("\n|---|");
    for (std::size_t i = 0; i < varianten.size(); ++i) std::printf("---|");
    std::printf("\n");
    std::map<std::string, std::vector<double>> summen;
    std::vector<double> gesamt(varianten.size(), 0.0);
    int dateien = 0;
    for (const Tmaterial& m : materialsatz()) {
        std::printf("| %s |", m.name.c_str());
        const std::string gruppe = (m.art == Rauschart::weiss ? "weiss " : "rosa ") + std::to_string(int(m.snrdb)) + " dB";
        auto& summe = summen[gruppe];
        summe.resize(varianten.size(), 0.0);
        for (std::size_t i = 0; i < varianten.size(); ++i) {
            const std::vector<double> y = varianten[i].lauf(m.verrauscht);
            const Tsprachmass s = sprachmass(m.sauber, y);
            std::printf(" %.1f |", s.db);
            summe[i] += s.db;
            gesamt[i] += s.db;
            if (!ausgabe.empty()) {
                std::string datei = m.name + " " + varianten[i].name;
                for (char& c : datei)
                    if (c == ' ') c = '_';
                wavschreiben(ausgabe + "/" + datei + ".wav", y);
            }
        }
        ++dateien;
        std::printf("\n");
        std::fflush(stdout);
    }
    const int jegruppe = dateien / static_cast<int>(summen.size());
    for (const auto& [gruppe, summe] : summen) {
        std::printf("| mean %s |", gruppe.c_str());
        for (double s : summe) std::printf(" %.1f |", s / jegruppe);
        std::printf("\n");
    }
    std::printf("| mean all |");
    for (double s : gesamt) std::printf(" %.1f |", s / dateien);
    std::printf("\n");
}
