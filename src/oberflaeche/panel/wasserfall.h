#pragma once
// The waterfall under the spectrum: a history of spectra as rows of dB values, and its picture
// at the window's device resolution, newest row on top. A new spectrum scrolls the picture by
// one row (of `zeilenhoehe` device pixels); a new size or range redraws it from the history.
#include <cstdint>
#include <vector>

#include <QImage>

// Levels per column of `spalten` equal columns over 0 .. Nyquist: the highest bin of each, so
// a narrow whistle stays visible however narrow the window.
std::vector<float> spaltenpegel(const std::vector<float>& db, int spalten);

// Colour of the scale at t = 0 (at or below the lower limit) .. 1 (at or above the upper).
QRgb farbskala(double t);

class Twasserfall {
public:
    explicit Twasserfall(int verlaufzeilen = 1500);

    void zeile(const std::vector<float>& db); // the newest spectrum, one level per bin
    void bereich(float unten, float oben);    // dB at the bottom and top of the colour scale
    // Picture size in device pixels, and device pixels per row (the screen's pixel ratio).
    void groesse(int breite, int hoehe, int zeilenhoehe);
    void leeren();

    const QImage& bild() const noexcept { return bild_; }
    float unten() const noexcept { return unten_; }
    float oben() const noexcept { return oben_; }
    int zeilen() const noexcept { return static_cast<int>(anzahl_); } // rows in the history
    // Level of bin k in the row `alter` rows before the newest; false when there is none.
    bool pegel(int alter, int bin, float& db) const;

private:
    void zeichnen(); // the whole picture from the history
    void malen(int y, const std::vector<float>& db);

    std::vector<std::vector<float>> verlauf_; // ring of rows
    std::size_t neuester_ = 0, anzahl_ = 0;
    float unten_ = -120.0f, oben_ = -20.0f;
    int zeilenhoehe_ = 1;
    QImage bild_;
};
