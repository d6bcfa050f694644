#pragma once
// Material and measures for the automatic notch and the level control, built from the second
// speech set (tests/support/pruefsprache/, made by pruefsprache.sh): voices and texts the first
// set does not use, split into the half the stages were tuned on and the half held back.
//
//   for (const std::string& name : pruefdateien(Pruefteil::zurueck)) {
//       const Tnotchprobe p = notchprobe(pruefsprache(Pruefteil::zurueck, name), 15.0, 7);
//       ...
//   }
//
// All signals on the 16-bit sample scale at 11025 Hz.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class Pruefteil { abgleich, zurueck }; // tuned on / held back

const char* pruefteilname(Pruefteil t);
std::vector<std::string> pruefdateien(Pruefteil t);                   // names, sorted
std::vector<double> pruefsprache(Pruefteil t, const std::string& name); // empty if unreadable

// Speech in light white noise with two steady carriers (730 and 1870 Hz) and a whistle swinging
// 1300 +- 60 Hz once in 8 s, each tone as loud as the speech (its rms over the whole file), all
// from the first sample. The phases let the tones' levels be measured where they drift.
struct Tnotchprobe {
    std::vector<double> sauber, ohnetoene, mittoenen;
    std::vector<double> phase730, phase1870, phasepfiff;
};
// `lauter` raises the tones by that many dB (0: as loud as the speech).
Tnotchprobe notchprobe(const std::vector<double>& sauber, double snrdb, std::uint32_t seed, double lauter = 0.0);

// The speech measure (see sprachmass.h) per third-octave band: the mean over the counted frames
// of each band's clamped SNR, at the delay and gain sprachmass finds. Bands as there: centres
// 1000 * 2^(j/3) Hz, j = -7..4.
struct Tbandmass {
    std::vector<double> mitte; // Hz
    std::vector<double> db;
};
Tbandmass bandmass(const std::vector<double>& sauber, const std::vector<double>& verarbeitet);

// Where the speech is: 10 ms pieces of `sauber` within 30 dB of its loudest piece.
std::vector<char> sprachaktiv(const std::vector<double>& sauber);
// Mean power in dBFS over the active pieces.
double aktivpegel(const std::vector<double>& sauber);

// Speech brought to `aktivdbfs` active level over white noise `snrdb` below that level (the
// noise covers the whole band). `sprache` is the scaled speech alone.
struct Tregelprobe {
    std::vector<double> sprache, eingang;
};
Tregelprobe regelprobe(const std::vector<double>& sauber, double aktivdbfs, double snrdb, std::uint32_t seed);

// What the level control did to a signal: the lift of the speech (the output power of the
// speech against its input power, over the active pieces from `ab` on) and how far the pauses'
// gain rose beyond the speech's (mean squared gain in the pauses against that in the speech).
struct Tanhebung {
    double sprache = 0; // dB
    double pausen = 0;  // dB beyond the speech's lift
    double anstieg = 0; // dB, the most the gain rose within one pause over its value at the start
};
// `faktor` is the gain of each output sample, lagging the input by `verzug` samples.
Tanhebung anhebung(const std::vector<double>& sprache, const std::vector<double>& faktor, int verzug,
                   std::size_t ab);

// A probe through the whole cycle with only the automatic notch on (the rest at program start).
struct Tnotchergebnis {
    double unten730 = 0, unten1870 = 0; // carriers down from 1 s on, dB
    double untenpfiff = 0;              // whistle down in its worst whole second after the first, dB
    double ohnetoene = 0, mittoenen = 0; // speech measure, notch on, without and with the tones
    double aus = 0;                      // speech measure of the file without tones, notch off
    int notchesallein = 0;               // most notches at once on the file without tones
    double kosten[3] = {};               // band measure lost where the 730, 1300, 1870 Hz tones lie
};
Tnotchergebnis notchpruefen(const Tnotchprobe& p);

// A probe through the whole cycle with only the level control on, at its default target.
Tanhebung regelpruefen(const Tregelprobe& p);
