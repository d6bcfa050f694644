#pragma once
// The "Optionen" page's sound groups: "Audiogeräte" (capture and playback device, the delay
// from input to output) and "Aufnahme" (switch, what, format, folder). They reach the sound
// and recording layers only through the hooks below, which the program fills; an empty hook
// does nothing. UI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

struct Taudioanschluss {
    std::function<std::vector<std::string>(bool aufnahme)> geraete; // device names now
    std::function<std::uint64_t()> stand;                           // changes when devices come or go
    std::function<void(bool aufnahme, const std::string& name)> waehlen; // empty name: the default
    std::function<bool(bool aufnahme)> ersatz; // the chosen device is missing, the default stands in
    std::function<double()> latenzms;          // negative: not known

    std::function<std::string()> standardordner;
    // Starts a recording in `ordner`; returns the file, or an empty string and `fehler`.
    std::function<std::string(const std::string& ordner, std::int32_t art, std::int32_t format, std::string& fehler)>
        aufnahmestarten;
    std::function<void()> aufnahmestoppen;
    std::function<bool()> aufnahmelaeuft;
    std::function<std::string()> aufnahmefehler; // why a recording stopped by itself, once
};

extern Taudioanschluss audioanschluss;

// The choices of these groups.
struct Taudioeinstellungen {
    std::string eingang, ausgang; // device names, empty: "Standard"
    std::string ordner;           // recording folder, empty: the music folder's "Ohrwald"
    std::int32_t art = 0;         // 0 Ausgang, 1 Eingang, 2 Beide
    std::int32_t format = 0;      // 0 FLAC, 1 WAV
};

extern Taudioeinstellungen audioeinstellungen;

// Builds both groups on `seite` from height `y` on, 524 pixels wide.
void audiogruppen(QWidget* seite, int y);
