#pragma once
// The "Optionen" page's sound groups: "Audiogeräte" (capture and playback device, the delay
// from input to output, the device "Ohrwald" for other programs) and "Aufnahme" (switch, what,
// format, folder). The choices are controls of the settings model (eingangsgeraet,
// ausgangsgeraet, virtuellesgeraet, aufnahmeordner, aufnahmequelle, aufnahmeformat), so ohrwald.toml keeps them. The groups reach the sound and recording layers
// only through the hooks below, which the program fills; an empty hook does nothing. UI thread
// only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "einstellungen/optionsmodell.h"

class QWidget;

struct Taudioanschluss {
    std::function<std::vector<std::string>(bool aufnahme)> geraete; // device names now
    std::function<std::uint64_t()> stand;                           // changes when devices come or go
    std::function<void(bool aufnahme, const std::string& name)> waehlen; // empty name: the default
    // The device in use for this run, which the command line may have chosen in place of the
    // saved one; empty hook: the saved choice.
    std::function<std::string(bool aufnahme)> gewaehlt;
    std::function<bool(bool aufnahme)> ersatz; // the chosen device is missing, the default stands in
    std::function<double()> latenzms;          // negative: not known
    // How far playback runs from one-for-one to follow the capture's clock, in ppm; 0: one for
    // one; NaN or empty hook: not following.
    std::function<double()> taktppm;
    // Non-empty when the playback in use plays into the sink the capture is the monitor of.
    std::function<std::string()> rueckkopplung;
    // The sink "ohrwald" for other programs (virtuellesgeraet), switched while the sound runs;
    // true when it is there as asked. Why it is not, though asked for (empty: it is, or it was
    // not asked for); the delay of the stream playing into it, negative while none plays.
    std::function<bool(bool an)> virtuellschalten;
    std::function<std::string()> virtuellfehler;
    std::function<double()> virtuelllatenzms;

    std::function<std::string()> standardordner;
    // Starts a recording in `ordner`; returns the file, or an empty string and `fehler`.
    std::function<std::string(const std::string& ordner, std::int32_t art, std::int32_t format, std::string& fehler)>
        aufnahmestarten;
    std::function<void()> aufnahmestoppen;
    std::function<bool()> aufnahmelaeuft;
    std::function<std::string()> aufnahmefehler; // why a recording stopped by itself, once
};

extern Taudioanschluss audioanschluss;

// Builds both groups on `seite` from height `y` on, 524 pixels wide and 148 high. `anmelden` is
// told the widget of each of the five controls. Returns the groups' view: shows control t as the
// model holds it and says true, or says false for a control that is not theirs.
std::function<bool(Teil)> audiogruppen(QWidget* seite, int y, const std::function<void(Teil, QWidget*)>& anmelden = {});
