/*
 * Sets up, from the parsed command line, where the sound comes from and goes to in one run. It
 * installs the capture source as waveio's device, chooses the named or saved devices, loads or
 * removes the virtual sink, and starts and closes the one recording. Failures go to stderr with
 * the program's prefix, and the functions that can fail return false so the caller decides how to
 * end. The virtual sink's last failure is kept in a file-local string, so the same reason is
 * printed once and stays readable through virtuellesgeraetfehler.
 */
#include "oberflaeche/panel/tonwahl.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "oberflaeche/panel/dateiquelle.h"
#include "einstellungen/optionsmodell.h"
#include "plattform/audio_sdl.h"
#include "plattform/audio_virtuell.h"
#include "dateien/demosignal.h"
#include "lauf/waveio.h"

bool tonquelle(const Tprogrammoptionen& o)
{
    // --demo is checked first and wins over --input: the demo signal is served from a buffer and
    // no file is opened.
    if (o.demo) {
        waveio.geraet = &pufferquelle(demosignal());
        return true;
    }
    // A file source is opened and probed with a single sample before waveio gets it, so a file
    // that opens but holds nothing is refused here instead of playing silence.
    if (!o.input.empty()) {
        // Read as it plays: memory stays the same for any length.
        auto quelle = std::make_unique<Tdateiquelle>(o.input);
        std::string fehler;
        std::int16_t probe = 0;
        if (!quelle->oeffnen(fehler)) {
            std::fprintf(stderr, "ohrwald: %s\n", fehler.c_str());
            return false;
        }
        if (quelle->lesen(&probe, 1) == 0) {
            std::fprintf(stderr, "ohrwald: %s holds no sound\n", o.input.c_str());
            return false;
        }
        // vonvorn is called after the probe read and before the handover.
        quelle->vonvorn();
        // The unique_ptr is moved into stromquelle, which takes over the source; waveio keeps only
        // a pointer to what it returns.
        waveio.geraet = &stromquelle(std::move(quelle));
        return true;
    }
    // With neither option, the sound card is the device.
    waveio.geraet = &soundkarte();
    return true;
}

namespace {

// Marks every name equal to `standard` with "* " and indents the others by two spaces, so the
// names line up.
void liste(std::FILE* aus, const char* titel, const std::vector<std::string>& namen, const std::string& standard)
{
    std::fprintf(aus, "%s:\n", titel);
    for (const auto& n : namen) std::fprintf(aus, "%s%s\n", n == standard ? "* " : "  ", n.c_str());
}

} // namespace

int geraetelisteausgeben(std::FILE* aus)
{
    // A non-empty fehler means the list could not be got: status 1, and nothing is written to
    // `aus`.
    const Tgeraeteliste l = audiogeraeteliste();
    if (!l.fehler.empty()) {
        std::fprintf(stderr, "ohrwald: no sound devices: %s\n", l.fehler.c_str());
        return 1;
    }
    liste(aus, "Capture devices", l.aufnahme, l.standardaufnahme);
    liste(aus, "Playback devices", l.wiedergabe, l.standardwiedergabe);
    return 0;
}

bool geraetewahl(const Tprogrammoptionen& o)
{
    // Neither option given: the device list is not even fetched.
    if (o.capture.empty() && o.playback.empty()) return true;
    const Tgeraeteliste l = audiogeraeteliste();
    // Capture first, then playback; an empty option is skipped, and the first failure returns
    // before the other direction is chosen.
    for (bool aufnahme : {true, false}) {
        const std::string& muster = aufnahme ? o.capture : o.playback;
        if (muster.empty()) continue;
        // The listed name, the server's name or SDL's, or a part of one listed name.
        std::string fehler;
        const Tgeraeteeintrag* treffer = eintragsuchen(aufnahme ? l.aufnahmeeintraege : l.wiedergabeeintraege, muster, fehler);
        // When listing the devices failed, that message is shown instead of the search's own.
        if (!treffer) {
            std::fprintf(stderr, "ohrwald: --%s: %s\n", aufnahme ? "capture" : "playback",
                         l.fehler.empty() ? fehler.c_str() : l.fehler.c_str());
            // The full device list follows the message on stderr, so the user sees the names that
            // would match.
            geraetelisteausgeben(stderr);
            return false;
        }
        // The entry's display name is chosen, whichever of its names the pattern matched.
        audiogeraetwaehlen(aufnahme, treffer->anzeige);
    }
    return true;
}

void gespeichertegeraete(const Tprogrammoptionen& o)
{
    // Only a direction the command line left open takes the saved device, so a --capture or
    // --playback choice is not overwritten.
    if (o.capture.empty()) audiogeraetwaehlen(true, text(Teil::eingangsgeraet));
    if (o.playback.empty()) audiogeraetwaehlen(false, text(Teil::ausgangsgeraet));
    // The devices for this run are settled: a playback into the capture's own sink is worth a word.
    if (o.input.empty() && !o.demo) {
        const std::string w = audiorueckkopplung();
        if (!w.empty()) std::fprintf(stderr, "ohrwald: warning: %s\n", w.c_str());
    }
}

namespace {
// The last reason the sink could not be loaded; cleared on success and when the sink is removed.
std::string virtuellfehler;
} // namespace

void virtuellesgeraetstarten(const Tprogrammoptionen& o)
{
    // Either the option or the saved tick switches it on; when neither asks, nothing is switched
    // off here.
    if (o.virtualdevice || haken(Teil::virtuellesgeraet)) virtuellesgeraetschalten(true);
}

bool virtuellesgeraetschalten(bool an)
{
    if (!an) {
        virtuellesgeraetende();
        return true;
    }
    std::string fehler;
    if (!virtuellessenkeladen(fehler)) {
        // The same reason twice in a row is printed only once, so repeated switching from the
        // dialog does not flood stderr.
        if (fehler != virtuellfehler)
            std::fprintf(stderr, "ohrwald: no virtual device 'Ohrwald': %s; running on without it\n", fehler.c_str());
        virtuellfehler = fehler;
        return false;
    }
    virtuellfehler.clear();
    // A sink left behind by an earlier run is taken over, and the user is told.
    if (virtuellessenkeuebernommen())
        std::fprintf(stderr, "ohrwald: took over the device 'Ohrwald' a run before left behind\n");
    // The second output starts only after the sink has loaded.
    zweitausgabe(true);
    return true;
}

void virtuellesgeraetende()
{
    // The stream first: with the sink gone under it the server would move it to another sink.
    zweitausgabe(false);
    virtuellessenkeentladen();
    virtuellfehler.clear();
}

const std::string& virtuellesgeraetfehler() { return virtuellfehler; }

Taufnahmeschreiber& aufnahmeschreiber()
{
    // A function-local static, built on first use and shared by every caller.
    static Taufnahmeschreiber schreiber;
    return schreiber;
}

bool aufnahmestarten(const std::string& datei)
{
    std::string fehler;
    // The saved choice is clamped to 0..2 before the cast, so any settings value names one of the
    // three kinds.
    const auto art = static_cast<Aufnahmeart>(std::clamp(wahl(Teil::aufnahmequelle), 0, 2));
    if (aufnahmeschreiber().starten(datei, art, fehler)) {
        // starten may write to another path when the file exists; the path it actually uses is
        // reported.
        if (aufnahmeschreiber().pfad() != datei)
            std::fprintf(stderr, "ohrwald: '%s' is there already; recording to '%s'\n", datei.c_str(),
                         aufnahmeschreiber().pfad().c_str());
        return true;
    }
    std::fprintf(stderr, "ohrwald: %s\n", fehler.c_str());
    return false;
}

void aufnahmeende()
{
    aufnahmeschreiber().beenden();
    // Fetched after beenden, so a failure while closing is reported too.
    const std::string fehler = aufnahmeschreiber().fehlerholen();
    if (!fehler.empty()) std::fprintf(stderr, "ohrwald: %s\n", fehler.c_str());
}
