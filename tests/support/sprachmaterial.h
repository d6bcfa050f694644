#pragma once
// Speech in noise to test and measure listening-quality stages with.
//
//   for (const Tmaterial& m : materialsatz()) {        // every speech file x noise x SNR
//       std::vector<double> aus = durchdenzyklus(m.verrauscht);
//       double gewinn = sprachmass(m.sauber, aus).db - sprachmass(m.sauber, m.verrauscht).db;
//   }
//
// The clean speech comes from tests/support/sprache/*.wav (espeak-ng voices band-limited to
// 300..2700 Hz at 11025 Hz, peak -6 dBFS, 1 s of silence before the speech, made by
// tests/support/sprachmaterial.sh). Noise is made here, the same for the same seed on every
// machine. All signals are on the 16-bit sample scale (full scale 32767).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

enum class Rauschart { weiss, rosa };

std::vector<std::string> sprachdateien();             // names of the clean files, sorted
std::vector<double> sprache(const std::string& name); // one clean file; empty if unreadable
// A mono WAV file at 11025 Hz as its samples; empty if unreadable or of another form.
std::vector<double> sprachdatei(const std::filesystem::path& pfad);

// Gaussian noise of unit RMS: white, or pink (power falling 3 dB per octave above ~10 Hz).
std::vector<double> rauschen(Rauschart art, std::size_t n, std::uint32_t seed);

// sauber plus noise scaled so that the mean power of `sauber` over the whole file is
// snrdb above the noise's (the noise covers the whole band 0..5512 Hz).
std::vector<double> mischen(const std::vector<double>& sauber, Rauschart art, double snrdb,
                            std::uint32_t seed);

struct Tmaterial {
    std::string name; // e.g. "fuchs_en weiss 6 dB"
    Rauschart art = Rauschart::weiss;
    double snrdb = 0;
    std::vector<double> sauber, verrauscht;
};

// Every clean file with white and pink noise at 0, 6 and 12 dB SNR, each with its own seed.
std::vector<Tmaterial> materialsatz();

// Appends `sauber` with white, then pink noise at each of `snrs`, seeds counting on from `seed`.
void materialanhaengen(std::vector<Tmaterial>& satz, const std::string& name, const std::vector<double>& sauber,
                       std::initializer_list<double> snrs, std::uint32_t& seed);

// Writes x as a mono 16-bit 11025 Hz WAV file (values rounded and held to the 16-bit range).
bool wavschreiben(const std::string& pfad, const std::vector<double>& x);

// Working settings as a listener sets them for speech, and a fresh signal path: the band-pass
// 250..3000 Hz (Butterworth high-pass and low-pass, order 4 each), everything else off.
void sprachbandpass();

// Runs x through the whole processing cycle, block by block, with the working settings as they
// stand (after filter settings change, call filterupdate() first) at output gain 1. Returns the
// played samples, as long as x (the last block padded with silence). Leaves the signal path as
// it was at the end; call signalwegneu() before for a fresh start.
std::vector<double> durchdenzyklus(const std::vector<double>& x);

// x through speexdsp's preprocessor with only its noise suppression on, at `unterdrueckungdb`
// (negative, dB) in frames of `rahmen` samples: the reference a noise reduction has to beat.
// Returns as many samples as x, with whatever delay speexdsp adds (sprachmass aligns it).
std::vector<double> speexentrauscht(const std::vector<double>& x, int unterdrueckungdb = -25, int rahmen = 128);
