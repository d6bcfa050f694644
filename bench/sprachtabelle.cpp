// The listening-quality table: the speech measure on every generated file for the input, the
// band-pass alone, the band-pass with the existing noise reduction, with speexdsp's denoiser
// and with the stages beyond the original chain. Then the noise reducer on the two halves of
// the split material (tuned on, held out), as gains over the input. Run through
// scripts/sprachtabelle.sh.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sprachhaelften.h"
#include "sprachmass.h"
#include "sprachmaterial.h"

#include "stufen/filter/filterdesign.h"
#include "kern/settings.h"
#include "kern/denormals.h"
#include "lauf/signalweg.h"
#include "stufen/zusatz/entrauscher.h"

namespace {

// Sets up the speech band-pass that every variant except the input builds on.
void bandpass() { sprachbandpass(); }

// One column of the table: its heading and the function that turns the noisy file into the output
// that is measured.
struct Tvariante {
    const char* name;
    std::function<std::vector<double>(const std::vector<double>&)> lauf;
};

} // namespace

int main(int argc, char** argv)
{
    flushdenormals();
    // Optional directory for WAV output; with no argument the string stays empty and no files are
    // written.
    const std::string ausgabe = argc > 1 ? argv[1] : "";
    // The order counts: the split-material comparison below picks entries 1, 3 and 4 (band-pass,
    // speexdsp, noise reducer) by position.
    const std::vector<Tvariante> varianten = {
        {"Eingang", [](const std::vector<double>& x) { return x; }},
        {"Bandpass", [](const std::vector<double>& x) { bandpass(); return durchdenzyklus(x); }},
        {"alte NR", [](const std::vector<double>& x) {
             // The old noise reduction in its automatic mode, added on top of the band-pass.
             bandpass();
             settings.dynverstaktiv = true;
             settings.dynvauto = true;
             return durchdenzyklus(x);
         }},
        {"speexdsp", [](const std::vector<double>& x) { bandpass(); return speexentrauscht(durchdenzyklus(x)); }},
        {"Entrauscher", [](const std::vector<double>& x) {
             bandpass();
             // The noise reducer is a global stage, so it is switched on only around this run and
             // off again, keeping it out of the following variants and files.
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
        // Groups files by noise kind and SNR, with the SNR truncated to an integer; for example
        // white noise at 12.0 dB gives "weiss 12 dB".
        const std::string gruppe = (m.art == Rauschart::weiss ? "weiss " : "rosa ") + std::to_string(int(m.snrdb)) + " dB";
        auto& summe = summen[gruppe];
        // Fills zeros the first time a group is seen; for later files of the same group this
        // resize changes nothing.
        summe.resize(varianten.size(), 0.0);
        for (std::size_t i = 0; i < varianten.size(); ++i) {
            const std::vector<double> y = varianten[i].lauf(m.verrauscht);
            const Tsprachmass s = sprachmass(m.sauber, y);
            std::printf(" %.1f |", s.db);
            summe[i] += s.db;
            gesamt[i] += s.db;
            if (!ausgabe.empty()) {
                // The output name is the file name plus the variant name with spaces turned into
                // underscores; for example "a alte NR" becomes "a_alte_NR.wav" in the output
                // directory.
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
    // Every group's mean divides by this one count, the total files over the number of groups, in
    // integer division.
    const int jegruppe = dateien / static_cast<int>(summen.size());
    // std::map prints the groups in sorted name order.
    for (const auto& [gruppe, summe] : summen) {
        std::printf("| mean %s |", gruppe.c_str());
        for (double s : summe) std::printf(" %.1f |", s / jegruppe);
        std::printf("\n");
    }
    std::printf("| mean all |");
    for (double s : gesamt) std::printf(" %.1f |", s / dateien);
    std::printf("\n");

    // The split material: gains over the input of the band-pass, speexdsp and the noise
    // reducer, file by file, then the groups' means and the worst file of each half.
    const std::vector<const Tvariante*> vergleich = {&varianten[1], &varianten[3], &varianten[4]};
    // One row of the final table; the tuned half's values come first, then the held-out half's.
    struct Tzeile {
        std::string name;
        std::vector<double> werte; // per half: gain of each variant
    };
    std::vector<Tzeile> zusammen;
    for (Haelfte h : {Haelfte::abgestimmt, Haelfte::zurueckgehalten}) {
        const bool abg = h == Haelfte::abgestimmt;
        std::printf("\n%s half | input dB |", abg ? "Tuned" : "Held-out");
        for (const Tvariante* v : vergleich) std::printf(" %s |", v->name);
        std::printf("\n|---|---|");
        for (std::size_t i = 0; i < vergleich.size(); ++i) std::printf("---|");
        std::printf("\n");
        std::map<std::string, std::vector<double>> gruppen;
        std::map<std::string, int> gruppenzahl;
        std::vector<double> summe(vergleich.size(), 0.0), schlechteste(vergleich.size(), 1e9);
        int n = 0;
        for (const Tmaterial& m : haelftensatz(h)) {
            // The unprocessed input is the baseline, so every figure in this table is a difference
            // from it.
            const double eingang = sprachmass(m.sauber, m.verrauscht).db;
            std::printf("| %s | %.2f |", m.name.c_str(), eingang);
            const std::string gruppe = (m.art == Rauschart::weiss ? "white " : "pink ") + std::to_string(int(m.snrdb)) + " dB";
            auto& g = gruppen[gruppe];
            g.resize(vergleich.size(), 0.0);
            ++gruppenzahl[gruppe];
            for (std::size_t i = 0; i < vergleich.size(); ++i) {
                // Gain of one variant: its speech measure minus the input's measure for the same
                // file.
                const double gewinn = sprachmass(m.sauber, vergleich[i]->lauf(m.verrauscht)).db - eingang;
                std::printf(" %+.2f |", gewinn);
                g[i] += gewinn;
                summe[i] += gewinn;
                // The smallest gain over all files of this half, so "worst file" mixes files
                // across variants.
                schlechteste[i] = std::min(schlechteste[i], gewinn);
            }
            ++n;
            std::printf("\n");
            std::fflush(stdout);
        }
        // Counts rows within this half. The first half creates the rows and the second half
        // appends to the row at the same position, so rows line up by order: group means in sorted
        // name order, then the overall mean, then the worst file.
        std::size_t z = 0;
        const auto zeile = [&](const std::string& name, const std::vector<double>& werte) {
            // A row is created only when this position does not exist yet, which happens only in
            // the first half.
            if (zusammen.size() <= z) zusammen.push_back({name, {}});
            zusammen[z].werte.insert(zusammen[z].werte.end(), werte.begin(), werte.end());
            ++z;
        };
        for (const auto& [gruppe, g] : gruppen) {
            std::vector<double> mittel;
            // Unlike the first table, each group here is divided by its own file count.
            for (double v : g) mittel.push_back(v / gruppenzahl[gruppe]);
            zeile("mean " + gruppe, mittel);
        }
        std::vector<double> mittel;
        for (double v : summe) mittel.push_back(v / n);
        zeile("mean all", mittel);
        zeile("worst file", schlechteste);
    }
    // Header of the combined table: the three comparison variants for the tuned half, then the
    // same three for the held-out half.
    std::printf("\nGain over the input, dB | tuned:");
    for (const Tvariante* v : vergleich) std::printf(" %s |", v->name);
    std::printf(" held-out:");
    for (const Tvariante* v : vergleich) std::printf(" %s |", v->name);
    std::printf("\n|---|");
    for (std::size_t i = 0; i < 2 * vergleich.size(); ++i) std::printf("---|");
    std::printf("\n");
    for (const Tzeile& z : zusammen) {
        std::printf("| %s |", z.name.c_str());
        // Prints every value appended to the row, tuned values first, then held-out ones.
        for (double v : z.werte) std::printf(" %+.2f |", v);
        std::printf("\n");
    }
}
