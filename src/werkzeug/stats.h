#pragma once
// Figures for --stats: levels of a signal and the one JSON object printed at the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Tpegel {
    double rmsdbfs = 0.0;  // -inf for silence
    double peakdbfs = 0.0; // relative to 32768, so -32768 is 0 dBFS
};

Tpegel pegelvon(const std::vector<std::int16_t>& samples);

// The same figures gathered piece by piece.
class Tpegelsumme {
public:
    void dazu(const std::int16_t* samples, std::size_t n);
    Tpegel pegel() const;

private:
    double summe_ = 0.0;
    int spitze_ = 0;
    std::size_t anzahl_ = 0;
};

struct Tstatistik {
    std::int64_t bloecke = 0;
    double audiosekunden = 0.0;
    double rechensekunden = 0.0;
    Tpegel ein, aus;
    double pegelein = 0.0, pegelaus = 0.0;
};

// One line of JSON; a level of silence (-inf dBFS) is written as null.
std::string statsjson(const Tstatistik& s);
