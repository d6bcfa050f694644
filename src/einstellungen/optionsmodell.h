#pragma once
// The settings dialog's controls as plain values: the one source of truth for every slider
// position, tick, selected item, list and text. The Qt dialog mirrors this state; the file
// tool drives it directly. UI thread only.
//
// Control behaviour the handlers rely on:
//  - setposition (code): clamped into the range, raises no change event.
//  - bewegen (user's move): clamped; raises the change event when the position changes.
//  - sethaken / setwahl (code) and klicken / waehlen (user): raise the click event.
//  - setlistenwahl (code): no event; listewaehlen (user): raises the change/click event.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The dialog's controls, each named for what it sets (the setting's own name where it feeds
// one); the widget's name stands in its row (teilname), for the dialog's widgets alone.
enum class Teil : int {
    // sliders and the progress bar (position)
    hpgrenzfrq, tpgrenzfrq, bf1mittefrq, bf2mittefrq, bf1breite, bf2breite, hpordnung, tpordnung,
    rauschpegel, sperrpegel, tonfrequenz,
    eingangspegel, summeein, summeaus, waveaus, digaus,
    messfortschritt,
    // check boxes (tick)
    hpaktiv, tpaktiv, bf1aktiv, bf2aktiv, bf1einrasten, bf2einrasten, bf1sperre, bf2sperre,
    dynverstaktiv, dynvauto, tonaktiv, spitzenreduktion, lighton,
    // radio groups (selected item, -1 = none)
    hptpcharakter, fftglaettung, bgfarbe, levelmodus,
    // pick lists (items and selected item)
    mixereingang, empfaenger, modulation, speichertaste,
    // edit boxes and labels (text)
    empfaengername, modulationsname, untergrenze, obergrenze, speichername, messhinweis,
    eingangsname, summeeinname, summeausname, waveausname, digausname,
    // buttons
    farbwahl, einmessen, messunguebernehmen, speicherbelegen,
    // stages beyond the original chain: blanker switch and threshold, notch switch, notched tones
    austaster, austasterschwelle, autonotch, autonotchtoene,
    // the live sound's delay: "niedrig", "normal", "sicher"
    latenz,
    // noise reducer and level control: switch and slider each
    entrauscher, entrauscherdb, agc, agcziel,
    // sound devices (names, empty: the default) and the recording's folder, source and format
    eingangsgeraet, ausgangsgeraet, aufnahmeordner, aufnahmequelle, aufnahmeformat,
    // the filtered sound also on the sound server's sink "ohrwald", for other programs to record
    virtuellesgeraet,
    // the receiver's rigctld, "HOST:PORT", empty: not followed (einstellungen/funkgeraet.h)
    rigctld,
    // the spectrum window's state, kept in the settings file, on no dialog page: open, geometry
    // ("x,y,width,height"), waterfall source, colour scale range in dBFS
    spektrumoffen, spektrumlage, spektrumquelle, spektrumunten, spektrumoben,
    // triggers that are no control of the dialog
    dialog, // the dialog itself (start sequence)
    panel,  // the main window
    timer,  // the main window's display timer
    anzahl
};
constexpr int teilanzahl = static_cast<int>(Teil::anzahl);

enum class Art : std::uint8_t { regler, haken, gruppe, liste, text, knopf, ausloeser };

// How a control's value maps to the unit of the setting it feeds.
enum class Umrechnung : unsigned char {
    direkt,  // value = position or selected item
    prozent, // value = position x 0.01
    dezibel, // value = position - 50
    schalter,// value 0 or 1 = tick
    stufe,   // value = 10 - position (output step)
    text,    // value = the text of an edit box (Art::text); no range
    auswahl, // value = the selected item's text of a radio group; its index is accepted too
};
enum class Handler : std::uint8_t {
    keiner, optionsupdate, filtmodusupdate, bgfarbeClick, colorchoiceClick, mixerupdate,
    zfoptions, einmessenClick, tastbelegClick
};

struct Teilinfo {
    const char* name;
    Art art;
    std::int32_t min, max, design; // range and design value (position, tick 0/1, item)
    std::int32_t tickstep, linestep, pagestep; // sliders; 0 = no tick marks
    Handler handler;
    std::vector<const char*> items; // radio group items
    // The setting the control feeds, if any.
    const char* einstellung = nullptr; // its name for --set, --list-settings and ohrwald.toml
    Umrechnung umrechnung = Umrechnung::direkt;
    const char* einheit = nullptr;     // the unit, as --list-settings shows it
    const char* datei = nullptr;       // its ohrwald.toml table; nullptr: config.dat's record
    const char* hinweis = nullptr;     // tooltip, German; English in context "Toptions"
    // Where the row's handler puts the setting's value (in its unit): the working value the
    // stage reads. nullptr: the value goes nowhere by itself (devices, recording, display).
    void (*setzen)(double) = nullptr;
    // The dialog's readout of the value in its unit, "%1" standing for the number; German,
    // translated in the context "Toptions". nullptr: none, or the dialog's own (werttext).
    const char* anzeige = nullptr;
};

const Teilinfo& info(Teil t);
// Controls that no dialog page shows: their state belongs to another window.
constexpr bool verborgen(Teil t) { return t >= Teil::spektrumoffen && t <= Teil::spektrumoben; }
const char* teilname(Teil t);

struct Tsteuer {
    std::int32_t wert = 0; // position, tick (0/1) or selected item
    bool enabled = true;
    std::string text;               // edit box or label text (UTF-8)
    std::vector<std::string> items; // pick list items (UTF-8)
};

struct Toptionen {
    std::array<Tsteuer, teilanzahl> teil = designzustand();
    std::int32_t mainleft = 0, maintop = 0; // main window position, as loaded
    std::int32_t farbdialogfarbe = 0x008080; // colour the colour dialog opens with (olive)

    static std::array<Tsteuer, teilanzahl> designzustand();
};

extern Toptionen optionen;

// Things outside the core, filled by the GUI (or a test). Every hook is a no-op when empty;
// `filterupdate` defaults to the core's filter design.
struct Toptionsanschluesse {
    std::function<void(Teil)> geaendert; // the model changed a control from code: show it

    std::function<void()> filterupdate;   // empty: the core's filterupdate()
    std::function<void()> oberflupdate;   // panel: redraw the current screen's scales
    std::function<void()> lcdupdate;      // panel widgets
    std::function<void()> filtersymbole;
    std::function<void()> filterwerte;
    std::function<void(std::int32_t, const std::string&)> namenszeile;

    std::function<void()> mixerinit, mixersave, mixermute, mixerrestore;
    std::function<bool(std::int32_t)> mixernovolume; // empty: every line has a volume
    std::function<std::vector<std::string>()> mixerinputnames;
    std::function<void(std::int32_t)> mixerselect;
    std::function<void(std::int32_t, std::int32_t)> mixerinputvolume;
    std::function<void(std::int32_t, std::int32_t)> mixervolume;

    // Runs the colour dialog modally, opening with the given colour (0x00BBGGRR); returns the
    // picked colour, or nothing when cancelled. Empty: behaves as cancelled.
    std::function<std::optional<std::int32_t>(std::int32_t)> farbdialog;

    std::function<void(std::int32_t, std::int32_t)> fensterverschieben; // main window to x, y
    std::function<std::pair<std::int32_t, std::int32_t>()> fensterposition;

    std::string dezimaltrenner = "."; // the user's locale decimal separator
};

extern Toptionsanschluesse anschluesse;

// Reading controls.
std::int32_t position(Teil t);
bool haken(Teil t);
std::int32_t wahl(Teil t);
const std::string& text(Teil t);
const std::vector<std::string>& items(Teil t);
bool enabled(Teil t);

// From code.
void setposition(Teil t, std::int32_t p);
void sethaken(Teil t, bool an);
void setwahl(Teil t, std::int32_t item);
void setlistenwahl(Teil t, std::int32_t item);
void setitems(Teil t, std::vector<std::string> items);
void setitem(Teil t, std::int32_t index, std::string text);
void settext(Teil t, std::string s);
void setenabled(Teil t, bool an);

// The user's actions, as the GUI reports them.
void bewegen(Teil t, std::int32_t p);          // slider moved
void klicken(Teil t);                          // check box toggled or button pressed
void waehlen(Teil t, std::int32_t item);       // radio item clicked
void listewaehlen(Teil t, std::int32_t item);  // pick list item picked
void eintippen(Teil t, std::string s);         // edit box text typed

// Raises the event of control t as its handler sees it.
void ereignis(Teil t);

std::int32_t klemmen(Teil t, std::int32_t p);

// A stage's switch: the check box among the rows whose ohrwald.toml table is the stage's name.
std::optional<Teil> stufenschalter(std::string_view stufe);
