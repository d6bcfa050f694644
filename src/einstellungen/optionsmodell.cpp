/*
 * Keeps the settings dialog's state as plain values and routes changes to its handlers. One
 * constant table row per Teil, indexed by the enum's integer value, holds each control's kind,
 * range, design value, handler, and the setting it feeds with the function that writes that
 * setting's working value. `optionen` holds the live Tsteuer of each control. Setters called from
 * code clamp the value, tell the GUI through `anschluesse.geaendert`, and some also raise the
 * handler. The user-action functions clamp and raise the handler without that notice, because the
 * GUI already shows the user's change.
 */
#include "einstellungen/optionsmodell.h"

#include <algorithm>
#include <iterator>

#include "einstellungen/optionshandler.h"
#include "kern/rnd.h"
#include "kern/settings.h"
#include "kern/uebersetzbar.h"
#include "lauf/latenz.h"
#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/autonotch.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/zusatz/regelung.h"

// The live state that every accessor and setter below reads and writes, one Tsteuer per Teil, plus
// the main window position and the colour dialog's start colour.
Toptionen optionen{};
// The GUI's hooks; any of them may be left empty, so each call site has to test it first, as
// melden does for geaendert.
Toptionsanschluesse anschluesse{};

namespace {

// Where a setting's value goes: its working value, which its stage reads at the next block.
template <auto feld>
void ganz(double v) { settings.*feld = rnd(v); }
// Stores the control's value unchanged, for settings kept as reals such as the band filters'
// relative widths.
template <auto feld>
void reell(double v) { settings.*feld = v; }
// Any nonzero value becomes true, so a tick of 1 switches the setting on and 0 switches it off.
template <auto feld>
void an(double v) { settings.*feld = v != 0.0; }
// Where a newer stage's setting goes: that stage's own setter, on the chain's object.
template <auto& stufe, auto setzer>
void schalter(double v) { (stufe.*setzer)(v != 0.0); }
// Passes rnd(v) to the stage object's setter, so the stage checks and stores the value itself
// rather than through a field of settings.
template <auto& stufe, auto setzer>
void stufenwert(double v) { (stufe.*setzer)(rnd(v)); }
// The delay's choice is the sound device's, read each time it opens; none chosen: the first.
void latenzsetzen(double v) { latenzwahl.latenz = std::max(rnd(v), 0); }

using A = Art;
using H = Handler;
using U = Umrechnung;

// One row per control, and with it the setting it feeds, declared here once:
//   name, kind, min, max, design, tick, line, page, handler, items,
//   setting's name (--set, --list-settings, ohrwald.toml), how the control's value maps to the
//   setting's unit, the unit, the ohrwald.toml table (nullptr: config.dat's record), tooltip,
//   where its handler puts the value (the working value its stage reads), and the dialog's
//   readout of the value. A newer stage's rows carry its name as their table: the dialog's page
//   of stages builds its controls from them.
// The setting's range is the control's, mapped to its unit (einstellungsnamen.cpp).
// Adding a setting: a Teil, and its row here; --set, --list-settings, ohrwald.toml, clamping and
// the dialog's tooltip all come from it.
const Teilinfo tabelle[] = {
    {"hpgrenz", A::regler, 20, 1000, 20, 100, 1, 2, H::optionsupdate, {},
     "hpgrenzfrq", U::direkt, "Hz", nullptr, UEBERSETZBAR("Toptions", "Grenzfrequenz des Hochpasses: tiefere Töne werden abgeschwächt."),
     ganz<&Tsettings::hpgrenzfrq>,
     UEBERSETZBAR("Toptions", "%1 Hz")},
    {"tpgrenz", A::regler, 1000, 4000, 1000, 300, 1, 2, H::optionsupdate, {},
     "tpgrenzfrq", U::direkt, "Hz", nullptr, UEBERSETZBAR("Toptions", "Grenzfrequenz des Tiefpasses: höhere Töne werden abgeschwächt."),
     ganz<&Tsettings::tpgrenzfrq>,
     UEBERSETZBAR("Toptions", "%1 Hz")},
    {"bf1mitte", A::regler, 100, 4000, 100, 400, 1, 2, H::optionsupdate, {},
     "bf1mittefrq", U::direkt, "Hz", nullptr, UEBERSETZBAR("Toptions", "Mittenfrequenz des Bandfilters: der Ton, den es durchlässt oder sperrt."),
     ganz<&Tsettings::bf1mittefrq>,
     UEBERSETZBAR("Toptions", "%1 Hz")},
    {"bf2mitte", A::regler, 100, 4000, 100, 400, 1, 2, H::optionsupdate, {},
     "bf2mittefrq", U::direkt, "Hz", nullptr, UEBERSETZBAR("Toptions", "Mittenfrequenz des Bandfilters: der Ton, den es durchlässt oder sperrt."),
     ganz<&Tsettings::bf2mittefrq>,
     UEBERSETZBAR("Toptions", "%1 Hz")},
    {"bf1breit", A::regler, 1, 21, 1, 2, 1, 2, H::optionsupdate, {},
     "bf1breite", U::prozent, "relative bandwidth", nullptr, UEBERSETZBAR("Toptions", "Breite des Bandfilters relativ zur Mittenfrequenz; darunter die Breite in Hz zwischen den −3-dB-Punkten."),
     reell<&Tsettings::bf1breite>},
    {"bf2breit", A::regler, 1, 21, 1, 2, 1, 2, H::optionsupdate, {},
     "bf2breite", U::prozent, "relative bandwidth", nullptr, UEBERSETZBAR("Toptions", "Breite des Bandfilters relativ zur Mittenfrequenz; darunter die Breite in Hz zwischen den −3-dB-Punkten."),
     reell<&Tsettings::bf2breite>},
    {"hpord", A::regler, 1, 5, 2, 1, 2, 1, H::optionsupdate, {},
     "hpordnung", U::direkt, "order/2", "filter", UEBERSETZBAR("Toptions", "Ordnung des Hochpasses von 2 bis 10: jede Stufe macht die Flanke 12 dB pro Oktave steiler."),
     ganz<&Tsettings::hpordnung>},
    {"tpord", A::regler, 1, 5, 2, 1, 2, 1, H::optionsupdate, {},
     "tpordnung", U::direkt, "order/2", "filter", UEBERSETZBAR("Toptions", "Ordnung des Tiefpasses von 2 bis 10: jede Stufe macht die Flanke 12 dB pro Oktave steiler."),
     ganz<&Tsettings::tpordnung>},
    {"TrackBarrausch", A::regler, 0, 40, 10, 10, 1, 2, H::optionsupdate, {},
     "rauschpegel", U::dezibel, "dB", nullptr, UEBERSETZBAR("Toptions", "Rauschpegel, gegen den die Rauschreduktion arbeitet, in dB unter Vollaussteuerung."),
     ganz<&Tsettings::rauschpegel>,
     UEBERSETZBAR("Toptions", "%1 dB")},
    {"TrackBar2", A::regler, 0, 40, 0, 10, 1, 2, H::optionsupdate, {},
     "sperrpegel", U::dezibel, "dB", "rauschsperre", UEBERSETZBAR("Toptions", "Pegel der Rauschsperre: bleibt das Signal darunter, wird der Ausgang nach 0,6 s stumm."),
     ganz<&Tsettings::sperrpegel>,
     UEBERSETZBAR("Toptions", "%1 dB")},
    {"TrackBar3", A::regler, 1, 4000, 1, 0, 1, 1, H::optionsupdate, {},
     "tonfrequenz", U::direkt, "Hz", "tonreduktion", UEBERSETZBAR("Toptions", "Frequenz des Störtons, den die Tonreduktion lernt und abzieht."),
     ganz<&Tsettings::tonfrequenz>,
     UEBERSETZBAR("Toptions", "%1 Hz")},
    {"trackbareingang", A::regler, 0, 10, 0, 0, 1, 2, H::mixerupdate, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Lautstärke des gewählten Eingangs.")},
    {"trackbarsummeein", A::regler, 0, 10, 0, 0, 1, 2, H::mixerupdate, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Gesamtlautstärke der Aufnahme.")},
    {"TrackBarsummeaus", A::regler, 0, 10, 0, 0, 1, 2, H::mixerupdate, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Gesamtlautstärke der Wiedergabe.")},
    {"TrackBarwaveaus", A::regler, 0, 10, 0, 0, 1, 2, H::mixerupdate, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Lautstärke der Wave-Wiedergabe, über die Ohrwald spielt.")},
    {"TrackBardigaus", A::regler, 0, 10, 0, 0, 1, 2, H::mixerupdate, {},
     "digaus", U::stufe, "output step, 9 = unity gain", nullptr, UEBERSETZBAR("Toptions", "Digitale Ausgangsstufe in 6-dB-Schritten, wie „Laut“ und „Leise“ am Gerät.")},
    {"ProgressBar1", A::regler, 0, 100, 0, 0, 0, 0, H::keiner, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Fortschritt der laufenden Messung, etwa 15 s.")},

    {"hpein", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {},
     "hpaktiv", U::schalter, "on/off", nullptr, UEBERSETZBAR("Toptions", "Schaltet den Hochpass ein."),
     an<&Tsettings::hpaktiv>},
    {"Tpein", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {},
     "tpaktiv", U::schalter, "on/off", nullptr, UEBERSETZBAR("Toptions", "Schaltet den Tiefpass ein."),
     an<&Tsettings::tpaktiv>},
    {"bf1ein", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {},
     "bf1aktiv", U::schalter, "on/off", nullptr, UEBERSETZBAR("Toptions", "Schaltet das Bandfilter ein."),
     an<&Tsettings::bf1aktiv>},
    {"bf2ein", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {},
     "bf2aktiv", U::schalter, "on/off", nullptr, UEBERSETZBAR("Toptions", "Schaltet das Bandfilter ein."),
     an<&Tsettings::bf2aktiv>},
    {"pll1checkbox", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {},
     "bf1einrasten", U::schalter, "on/off", nullptr, UEBERSETZBAR("Toptions", "Lässt das Bandfilter einem wandernden Ton nahe seiner Mitte folgen."),
     an<&Tsettings::bf1einrasten>},
    {"pll2checkbox", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {},
     "bf2einrasten", U::schalter, "on/off", nullptr, UEBERSETZBAR("Toptions", "Lässt das Bandfilter einem wandernden Ton nahe seiner Mitte folgen."),
     an<&Tsettings::bf2einrasten>},
    {"bfsperr1", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {},
     "bf1sperre", U::schalter, "on/off", nullptr, UEBERSETZBAR("Toptions", "Macht das Bandfilter zur Bandsperre, die den Ton bei der Mittenfrequenz entfernt."),
     an<&Tsettings::bf1sperre>},
    {"bfsperr2", A::haken, 0, 1, 0, 0, 0, 0, H::filtmodusupdate, {},
     "bf2sperre", U::schalter, "on/off", nullptr, UEBERSETZBAR("Toptions", "Macht das Bandfilter zur Bandsperre, die den Ton bei der Mittenfrequenz entfernt."),
     an<&Tsettings::bf2sperre>},
    {"checkboxdynverst", A::haken, 0, 1, 0, 0, 0, 0, H::optionsupdate, {},
     "dynverstaktiv", U::schalter, "on/off", nullptr, UEBERSETZBAR("Toptions", "Schaltet die Rauschreduktion ein: ein signalgesteuerter Tiefpass und ein Expander gegen den Rauschpegel."),
     an<&Tsettings::dynverstaktiv>},
    {"CheckBoxdynvauto", A::haken, 0, 1, 0, 0, 0, 0, H::optionsupdate, {},
     "dynvauto", U::schalter, "on/off", nullptr, UEBERSETZBAR("Toptions", "Misst den Rauschpegel laufend aus dem Signal, statt den eingestellten zu nehmen."),
     an<&Tsettings::dynvauto>},
    {"CheckBox2", A::haken, 0, 1, 0, 0, 0, 0, H::optionsupdate, {},
     "tonaktiv", U::schalter, "on/off", "tonreduktion", UEBERSETZBAR("Toptions", "Schaltet die Tonreduktion ein."),
     an<&Tsettings::tonaktiv>},
    {"CheckBox4", A::haken, 0, 1, 0, 0, 0, 0, H::keiner, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Spitzenreduktion des Spektrums: nicht verfügbar.")},
    {"lighton", A::haken, 0, 1, 0, 0, 0, 0, H::bgfarbeClick, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Hellt die Hintergrundfarbe auf.")},

    {"filtercharackt", A::gruppe, -1, 1, 0, 0, 0, 0, H::optionsupdate,
     {UEBERSETZBAR("Teil", "Butterworth"), UEBERSETZBAR("Teil", "Tschebyscheff 3 dB")},
     "hptpcharakter", U::direkt, "0 Butterworth, 1 Chebyshev 3 dB", "filter", UEBERSETZBAR("Toptions", "Charakter von Hoch- und Tiefpass: Butterworth ist im Durchlass glatt, Tschebyscheff steiler mit 3 dB Welligkeit."),
     ganz<&Tsettings::hptpcharakter>},
    {"fftglatt", A::gruppe, -1, 3, 0, 0, 0, 0, H::optionsupdate,
     {UEBERSETZBAR("Teil", "Keine"), UEBERSETZBAR("Teil", "Mittel"), UEBERSETZBAR("Teil", "Hoch"), UEBERSETZBAR("Teil", "Spitzen")},
     "fftglaettung", U::direkt, "0 Keine, 1 Mittel, 2 Hoch, 3 Spitzen", nullptr, UEBERSETZBAR("Toptions", "Wie stark das Spektrum in der Anzeige geglättet wird."),
     ganz<&Tsettings::fftglaettung>},
    {"bgfarbe", A::gruppe, -1, 3, 0, 0, 0, 0, H::bgfarbeClick,
     {UEBERSETZBAR("Teil", "LCDgrün"), UEBERSETZBAR("Teil", "LCDblau"), UEBERSETZBAR("Teil", "LCDrot"), UEBERSETZBAR("Teil", "Deine")},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Hintergrundfarbe der Anzeige.")},
    {"Radiolevel", A::gruppe, -1, 2, 0, 0, 0, 0, H::optionsupdate,
     {UEBERSETZBAR("Teil", "Spitze"), UEBERSETZBAR("Teil", "Effektiv"), UEBERSETZBAR("Teil", "Dynamik")},
     "levelmodus", U::direkt, "0 Spitze, 1 Effektiv, 2 Dynamik", nullptr, UEBERSETZBAR("Toptions", "Was die Pegelanzeige misst: Spitzenwert, Effektivwert oder dynamischen Pegel."),
     ganz<&Tsettings::levelmodus>},

    {"ComboBoxmixereingang", A::liste, -1, -1, -1, 0, 0, 0, H::mixerupdate, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Eingang der Soundkarte, der aufgenommen wird.")},
    {"Comboname", A::liste, -1, -1, -1, 0, 0, 0, H::zfoptions, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Wählt den Empfänger, dessen ZF-Filter gemessen und genutzt wird.")},
    {"Combomod", A::liste, -1, -1, -1, 0, 0, 0, H::zfoptions, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Wählt die Modulationsart, zu der die Messung gehört.")},
    {"Combotaste", A::liste, -1, -1, -1, 0, 0, 0, H::tastbelegClick, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Wählt die Speichertaste, die belegt wird.")},

    {"Editname", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Name des gewählten Empfängers.")},
    {"Editmod", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Name der gewählten Modulationsart.")},
    {"Edit1", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Untere Grenze des gemessenen Empfängerdurchlasses.")},
    {"Edit2", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Obere Grenze des gemessenen Empfängerdurchlasses.")},
    {"Edittaste", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Name, unter dem der Speicher abgelegt wird.")},
    {"Labelhilf1", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Labeleingang", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Labelsummeein", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Labelsummeaus", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Labelwaveaus", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"Labeldigaus", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}},

    {"colorchoice", A::knopf, 0, 0, 0, 0, 0, 0, H::colorchoiceClick, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Wählt die eigene Farbe für „Deine“.")},
    {"einmessen", A::knopf, 0, 0, 0, 0, 0, 0, H::einmessenClick, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Misst den Durchlass des Empfängerfilters aus dem Rauschen am Eingang; den Empfänger dazu auf eine leere Frequenz stellen.")},
    {"Button2", A::knopf, 0, 0, 0, 0, 0, 0, H::zfoptions, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Übernimmt die Messung in das Profil des Empfängers.")},
    {"tastbeleg", A::knopf, 0, 0, 0, 0, 0, 0, H::tastbelegClick, {},
     nullptr, U::direkt, nullptr, nullptr, UEBERSETZBAR("Toptions", "Legt die aktuellen Filter- und Rauscheinstellungen in der gewählten Speichertaste ab.")},

    {"austasterein", A::haken, 0, 1, 0, 0, 0, 0, H::optionsupdate, {},
     "austaster", U::schalter, "on/off", "austaster", UEBERSETZBAR("Toptions", "Schaltet den Störaustaster ein: kurze Knackse werden vor den Filtern erkannt und überbrückt."),
     schalter<austasterstufe, &Taustasterstufe::setzean>},
    {"austasterregler", A::regler, austasterschwellemin, austasterschwellemax, 18, 5, 1, 5, H::optionsupdate, {},
     "austasterschwelle", U::direkt, "dB above the level around", "austaster", UEBERSETZBAR("Toptions", "Schwelle des Störaustasters: wie weit ein Knack über dem Pegel ringsum stehen muss."),
     stufenwert<austasterstufe, &Taustasterstufe::setzeschwelle>,
     UEBERSETZBAR("Toptions", "%1 dB")},
    {"autonotchein", A::haken, 0, 1, 0, 0, 0, 0, H::optionsupdate, {},
     "autonotch", U::schalter, "on/off", "autonotch", UEBERSETZBAR("Toptions", "Schaltet die Autonotch ein: gleichbleibende und langsam wandernde Pfeiftöne werden gefunden und entfernt."),
     schalter<autonotchstufe, &Tautonotchstufe::setzean>},
    {"Labelautonotch", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {}, nullptr, U::direkt, nullptr, "autonotch"},
    {"latenz", A::gruppe, -1, 3, 0, 0, 0, 0, H::optionsupdate,
     {UEBERSETZBAR("Teil", "niedrig"), UEBERSETZBAR("Teil", "normal"), UEBERSETZBAR("Teil", "sicher"), UEBERSETZBAR("Teil", "minimal")},
     "latenz", U::auswahl, "niedrig, normal, sicher or minimal (blocks in eighths)", "geraete", UEBERSETZBAR("Toptions", "Wie viel Ton die Wiedergabe vorhält: niedrig gibt eine kurze Verzögerung, sicher übersteht einen stark belasteten Rechner ohne Aussetzer. Minimal verarbeitet Achtelblöcke: die kürzeste Verzögerung, für Telegrafie und Abstimmen nach Gehör."),
     latenzsetzen},

    {"entrauscherein", A::haken, 0, 1, 0, 0, 0, 0, H::optionsupdate, {},
     "entrauscher", U::schalter, "on/off", "entrauscher", UEBERSETZBAR("Toptions", "Schaltet den Entrauscher ein: er lernt das Rauschen im Spektrum binnen etwa 1,5 s, folgt ihm und senkt es zwischen den Lauten."),
     schalter<entrauscherstufe, &Tentrauscherstufe::setzean>},
    {"entrauscherregler", A::regler, entrauscherdbmin, entrauscherdbmax, 20, 10, 1, 5, H::optionsupdate, {},
     "entrauscherdb", U::direkt, "dB, largest noise reduction", "entrauscher", UEBERSETZBAR("Toptions", "Größte Absenkung des Entrauschers: um so viel wird reines Rauschen höchstens leiser."),
     stufenwert<entrauscherstufe, &Tentrauscherstufe::setzedb>,
     UEBERSETZBAR("Toptions", "%1 dB")},
    {"agcein", A::haken, 0, 1, 0, 0, 0, 0, H::optionsupdate, {},
     "agc", U::schalter, "on/off", "regelung", UEBERSETZBAR("Toptions", "Schaltet die Regelung ein: sie gleicht Schwund aus und hebt das Rauschen in den Pausen nicht an."),
     schalter<regelungsstufe, &Tregelungsstufe::setzean>},
    {"agcregler", A::regler, agczielmin, agczielmax, -16, 6, 1, 3, H::optionsupdate, {},
     "agcziel", U::direkt, "dBFS, target peak level", "regelung", UEBERSETZBAR("Toptions", "Zielpegel der Regelung in dB unter Vollaussteuerung: auf diese Höhe bringt sie die Spitzen des Signals."),
     stufenwert<regelungsstufe, &Tregelungsstufe::setzeziel>,
     UEBERSETZBAR("Toptions", "%1 dBFS")},

    {"eingangsgeraet", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {},
     "eingangsgeraet", U::text, "capture device, empty: the default", "geraete", UEBERSETZBAR("Toptions", "Gerät, von dem der Empfänger aufgenommen wird; „Standard“ folgt dem Desktop. Die Wahl gilt sofort und beim nächsten Start.")},
    {"ausgangsgeraet", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {},
     "ausgangsgeraet", U::text, "playback device, empty: the default", "geraete", UEBERSETZBAR("Toptions", "Gerät, auf dem der gefilterte Ton spielt; „Standard“ folgt dem Desktop. Die Wahl gilt sofort und beim nächsten Start.")},
    {"aufnahmeordner", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {},
     "aufnahmeordner", U::text, "folder, empty: the music folder's Ohrwald", "aufnahme", UEBERSETZBAR("Toptions", "Ordner, in den die Aufnahmen geschrieben werden; er wird bei Bedarf angelegt.")},
    // Items in the order of Aufnahmeart and Aufnahmeformat: the words the settings file stores;
    // the dialog shows its own captions for them.
    {"aufnahmequelle", A::gruppe, -1, 2, 0, 0, 0, 0, H::keiner, {"ausgang", "eingang", "beide"},
     "aufnahmequelle", U::auswahl, "ausgang, eingang or beide (stereo: left input)", "aufnahme", UEBERSETZBAR("Toptions", "Was aufgenommen wird: der gefilterte Ausgang, der Empfängereingang oder beide als Stereodatei (links Eingang, rechts Ausgang).")},
    {"aufnahmeformat", A::gruppe, -1, 1, 0, 0, 0, 0, H::keiner, {"flac", "wav"},
     "aufnahmeformat", U::auswahl, "flac or wav", "aufnahme", UEBERSETZBAR("Toptions", "Dateiformat der Aufnahme: FLAC ist verlustfrei gepackt, WAV ungepackt.")},
    {"virtuellesgeraet", A::haken, 0, 1, 0, 0, 0, 0, H::keiner, {},
     "virtuellesgeraet", U::schalter, "on/off, the sink 'ohrwald' for other programs", "geraete", UEBERSETZBAR("Toptions", "Bietet den gefilterten Ton zusätzlich als Gerät „Ohrwald“ an: Decoder und andere Programme nehmen ihn von „Monitor of Ohrwald“ auf. Braucht PulseAudio oder PipeWire.")},
    {"rigctld", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {},
     "rigctld", U::text, "HOST:PORT of hamlib's rigctld, empty: off", "funkgeraet", UEBERSETZBAR("Toptions", "Adresse von rigctld (hamlib), über das Ohrwald Frequenz und Betriebsart des Empfängers liest, etwa localhost:4532; leer: aus.")},
    // The items are the words the settings file stores, shown nowhere.
    {"spektrumoffen", A::haken, 0, 1, 0, 0, 0, 0, H::keiner, {},
     "spektrumoffen", U::schalter, "on/off, the window open at the start", "spektrum"},
    {"spektrumlage", A::text, 0, 0, 0, 0, 0, 0, H::keiner, {},
     "spektrumlage", U::text, "x,y,width,height in pixels; empty: placed anew", "spektrum"},
    {"spektrumquelle", A::gruppe, -1, 1, 0, 0, 0, 0, H::keiner, {"ausgang", "eingang"},
     "spektrumquelle", U::auswahl, "ausgang or eingang, what the waterfall shows", "spektrum"},
    {"spektrumunten", A::regler, -160, -10, -120, 0, 5, 5, H::keiner, {},
     "spektrumunten", U::direkt, "dBFS, bottom of the waterfall's colour scale", "spektrum"},
    {"spektrumoben", A::regler, -150, 0, -20, 0, 5, 5, H::keiner, {},
     "spektrumoben", U::direkt, "dBFS, top of the waterfall's colour scale", "spektrum"},

    {"dialog", A::ausloeser, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"panel", A::ausloeser, 0, 0, 0, 0, 0, 0, H::keiner, {}},
    {"timer", A::ausloeser, 0, 0, 0, 0, 0, 0, H::keiner, {}},
};
// Rows are found by position (info casts the Teil to an index), so the table must follow the
// enum's order. This assert only checks the count: inserting a Teil without a row at the same
// place passes it, yet shifts every later control onto its neighbour's row.
static_assert(std::size(tabelle) == teilanzahl, "one row per control");

// Precondition: t is below Teil::anzahl, since the index is not checked.
Tsteuer& steuer(Teil t) { return optionen.teil[static_cast<int>(t)]; }

// Only the setters for code-driven changes call this, so the GUI redraws what code changed; the
// user's own moves are not echoed back.
void melden(Teil t)
{
    if (anschluesse.geaendert) anschluesse.geaendert(t);
}

} // namespace

// Same index rule as steuer: the row at the enum's integer value.
const Teilinfo& info(Teil t) { return tabelle[static_cast<int>(t)]; }
// The widget's name from the row's first column, e.g. Teil::hpgrenzfrq gives "hpgrenz" and
// Teil::tonaktiv gives "CheckBox2".
const char* teilname(Teil t) { return info(t).name; }

// Builds the state a control has before anything is loaded: each value from its row's design
// column, plus the fixed texts, items and disabled flags set below.
std::array<Tsteuer, teilanzahl> Toptionen::designzustand()
{
    std::array<Tsteuer, teilanzahl> a{};
    // Design values are taken without klemmen: sliders get their default (hpordnung 2, agcziel
    // -16), check boxes 0, radio groups item 0, and pick lists -1, meaning no selection.
    for (int i = 0; i < teilanzahl; ++i) a[i].wert = tabelle[i].design;
    // Indexes the local array the same way steuer indexes optionen.
    auto z = [&](Teil t) -> Tsteuer& { return a[static_cast<int>(t)]; };
    // Starts disabled, so klicken on it does nothing and raises no event.
    z(Teil::spitzenreduktion).enabled = false;
    // Starts disabled; klicken ignores it until code enables it with setenabled.
    z(Teil::messunguebernehmen).enabled = false;
    // Three placeholder items, while the selection stays at the design value -1.
    z(Teil::empfaenger).items = {"0:", "1:", "2:"};
    // Placeholder text until a receiver profile is shown.
    z(Teil::empfaengername).text = "leer";
    z(Teil::modulationsname).text = "leer";
    // The mixer line labels start with these generic captions.
    z(Teil::eingangsname).text = UEBERSETZBAR("Teil", "Eingang");
    z(Teil::summeeinname).text = UEBERSETZBAR("Teil", "Summeein");
    z(Teil::summeausname).text = UEBERSETZBAR("Teil", "Summeaus");
    z(Teil::waveausname).text = UEBERSETZBAR("Teil", "Waveaus");
    z(Teil::digausname).text = UEBERSETZBAR("Teil", "Digaus");
    return a;
}

// Brings a value into what the control can hold. The rule depends on its kind, and the setters and
// user actions all pass through it, except sethaken and eintippen.
std::int32_t klemmen(Teil t, std::int32_t p)
{
    const Teilinfo& i = info(t);
    switch (i.art) {
    // Range from the row, e.g. TrackBarrausch's 0..40 turns 55 into 40 and -3 into 0.
    case Art::regler: return std::clamp(p, i.min, i.max);
    // Any nonzero value counts as ticked, so -1 or 7 both store 1.
    case Art::haken: return p != 0 ? 1 : 0;
    // Above the last item: the last one; negative: no selection.
    case Art::gruppe: return p < 0 ? -1 : std::min<std::int32_t>(p, static_cast<std::int32_t>(i.items.size()) - 1);
    // Pick lists get their items at run time, so the bound is the live item count, not the
    // table's, which is empty for them.
    case Art::liste: {
        const auto n = static_cast<std::int32_t>(steuer(t).items.size());
        // Unlike a radio group, a value past the end is not cut to the last item but becomes -1;
        // with 3 items, 3 gives -1 and 2 stays 2.
        return p >= 0 && p < n ? p : -1;
    }
    // Text boxes, buttons and triggers keep their value as given.
    default: return p;
    }
}

// Same field as wahl and haken; the accessors differ only in how the caller reads it.
std::int32_t position(Teil t) { return steuer(t).wert; }
// True for any nonzero value, matching klemmen's rule for check boxes.
bool haken(Teil t) { return steuer(t).wert != 0; }
std::int32_t wahl(Teil t) { return steuer(t).wert; }
const std::string& text(Teil t) { return steuer(t).text; }
const std::vector<std::string>& items(Teil t) { return steuer(t).items; }
bool enabled(Teil t) { return steuer(t).enabled; }

// Dispatches on the row's handler column, e.g. Teil::digaus goes to mixerupdate and
// Teil::speichertaste to tastbelegClick; rows with Handler::keiner do nothing. The control itself
// is passed, so one handler can tell which of its controls fired.
void ereignis(Teil t)
{
    // The switch lists every Handler value; a new one needs its case here, or its rows raise
    // nothing.
    switch (info(t).handler) {
    case Handler::keiner: break;
    case Handler::optionsupdate: optionsupdate(t); break;
    case Handler::filtmodusupdate: filtmodusupdate(t); break;
    case Handler::bgfarbeClick: bgfarbeClick(t); break;
    case Handler::colorchoiceClick: colorchoiceClick(t); break;
    case Handler::mixerupdate: mixerupdate(t); break;
    case Handler::zfoptions: zfoptions(t); break;
    case Handler::einmessenClick: einmessenClick(t); break;
    case Handler::tastbelegClick: tastbelegClick(t); break;
    }
}

// Code's way to move a slider: clamped, shown in the GUI, and no handler runs, so several sliders
// can be set before one update applies them.
void setposition(Teil t, std::int32_t p)
{
    steuer(t).wert = klemmen(t, p);
    // Notifies the GUI even when the value did not change.
    melden(t);
}

// Sets a tick from code and runs the handler, in the same way as klicken but with a fixed state
// rather than a toggle.
void sethaken(Teil t, bool an)
{
    // Written as 0 or 1 directly, so klemmen is not needed here.
    steuer(t).wert = an ? 1 : 0;
    // The GUI is told before the handler runs, so whatever the handler changes in turn is shown
    // after this tick.
    melden(t);
    ereignis(t);
}

// Code's way to pick a radio item; it runs the handler even when the item was already selected.
void setwahl(Teil t, std::int32_t item)
{
    // Clamped against the row's items: item 5 of a four-item group selects item 3, and any
    // negative item gives -1.
    steuer(t).wert = klemmen(t, item);
    melden(t);
    ereignis(t);
}

// Sets a pick list's selection without running its handler, which the user's listewaehlen would
// run.
void setlistenwahl(Teil t, std::int32_t item)
{
    steuer(t).wert = klemmen(t, item);
    melden(t);
}

// Replaces a list's items and keeps the selection valid for them.
void setitems(Teil t, std::vector<std::string> neu)
{
    // The items are stored before the selection is clamped, because klemmen reads the live items
    // for pick lists: with item 2 selected and a new two-item list, the selection becomes -1.
    steuer(t).items = std::move(neu);
    // For a radio group klemmen reads the table's items, so replacing its live items does not
    // change how its selection is clamped.
    steuer(t).wert = klemmen(t, steuer(t).wert);
    melden(t);
}

// Renames one item in place; the selection is untouched.
void setitem(Teil t, std::int32_t index, std::string s)
{
    auto& v = steuer(t).items;
    // An index outside the list changes nothing, and the GUI is not notified.
    if (index < 0 || index >= static_cast<std::int32_t>(v.size())) return;
    v[static_cast<std::size_t>(index)] = std::move(s);
    melden(t);
}

// No clamping and no event; the text goes in as given.
void settext(Teil t, std::string s)
{
    steuer(t).text = std::move(s);
    melden(t);
}

// Only the enabled flag changes; klicken is the one action below that checks it.
void setenabled(Teil t, bool an)
{
    steuer(t).enabled = an;
    melden(t);
}

// A slider moved by the user: the handler runs only when the clamped position differs from the
// stored one.
void bewegen(Teil t, std::int32_t p)
{
    const std::int32_t neu = klemmen(t, p);
    // E.g. a slider at 40 with range 0..40 dragged to 50 clamps to 40, equals the stored value,
    // and raises nothing.
    if (neu == steuer(t).wert) return;
    // No melden here, since the GUI already shows the move.
    steuer(t).wert = neu;
    ereignis(t);
}

// The user's click on a check box or button.
void klicken(Teil t)
{
    // A disabled control ignores the click entirely: no toggle, no event.
    if (!steuer(t).enabled) return;
    // Only check boxes flip their value; a button keeps its value and only raises its handler.
    if (info(t).art == Art::haken) steuer(t).wert = steuer(t).wert ? 0 : 1;
    ereignis(t);
}

// A radio item clicked by the user; clicking the selected item again still runs the handler.
void waehlen(Teil t, std::int32_t item)
{
    steuer(t).wert = klemmen(t, item);
    ereignis(t);
}

// A pick list item picked by the user; an index outside the live list becomes -1 and the handler
// still runs.
void listewaehlen(Teil t, std::int32_t item)
{
    steuer(t).wert = klemmen(t, item);
    ereignis(t);
}

// Stores the typed text only: no clamping, no event and no notice, so handlers see it the next
// time they read text(t).
void eintippen(Teil t, std::string s) { steuer(t).text = std::move(s); }

// Finds a stage's on/off box by its ohrwald.toml table, e.g. "austaster" gives Teil::austaster,
// "regelung" gives Teil::agc and "tonreduktion" gives Teil::tonaktiv.
std::optional<Teil> stufenschalter(std::string_view stufe)
{
    // Rows are searched in table order, so the first matching check box wins.
    for (int i = 0; i < teilanzahl; ++i) {
        const Teilinfo& c = tabelle[i];
        // datei is tested before the comparison because rows without a table hold nullptr, which
        // must not be compared as a string.
        if (c.art == Art::haken && c.datei && stufe == c.datei) return static_cast<Teil>(i);
    }
    // A table name with no check box row, such as "filter", gives no control.
    return std::nullopt;
}
