// Record <-> controls, and the program's start and save sequences.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "einstellungen/configdatei.h"
#include "einstellungen/einstellungsdatei.h"
#include "einstellungen/einstellungsordner.h"
#include "einstellungen/einstellungssperre.h"
#include "einstellungen/optionshandler.h"
#include "einstellungen/speicherstufen.h"
#include "stufen/kette.h"
#include "einstellungen/optionsintern.h"
#include "kern/settings.h"

namespace {

// For example, 3 and the name "Morse" give "3:Morse"; the name goes in as UTF-8.
std::string nummeriert(int n, const str16& name) { return std::to_string(n) + ":" + name.utf8(); }

// The filter and noise controls a memory holds, in the order they are put back.
struct Speicherregler {
    // The control whose slider position mirrors the field below.
    Teil teil;
    // The integer field of a memory record that holds this control's position.
    le_i32 Tspeicher::*feld;
};
// speicherholen and speicherablegen both walk this table, so an entry added here is both restored
// and stored.
const Speicherregler speicherregler[] = {
    {Teil::tpgrenzfrq, &Tspeicher::tpgrenz},   {Teil::hpgrenzfrq, &Tspeicher::hpgrenz},
    {Teil::bf1mittefrq, &Tspeicher::bf1mitte}, {Teil::bf2mittefrq, &Tspeicher::bf2mitte},
    {Teil::bf1breite, &Tspeicher::bf1breit}, {Teil::bf2breite, &Tspeicher::bf2breit},
};
// The checkbox counterpart of Speicherregler: a control paired with a boolean field of the memory
// record.
struct Speicherhaken {
    Teil teil;
    le_bool Tspeicher::*feld;
};
const Speicherhaken speicherhaken[] = {
    {Teil::tpaktiv, &Tspeicher::tpein},          {Teil::hpaktiv, &Tspeicher::hpein},
    {Teil::bf1aktiv, &Tspeicher::bf1ein},        {Teil::bf2aktiv, &Tspeicher::bf2ein},
    {Teil::bf1einrasten, &Tspeicher::pll1},    {Teil::bf2einrasten, &Tspeicher::pll2},
    {Teil::bf1sperre, &Tspeicher::bfsperr1},    {Teil::bf2sperre, &Tspeicher::bfsperr2},
};

// Mixer sliders paired with fields of the config record; configinit copies the fields into the
// controls and configupdate copies them back.
struct Mixerregler {
    Teil teil;
    le_i32 Tconfig::*feld;
};
const Mixerregler mixerregler[] = {
    {Teil::eingangspegel, &Tconfig::eingang},   {Teil::summeein, &Tconfig::summeein},
    {Teil::summeaus, &Tconfig::summeaus}, {Teil::waveaus, &Tconfig::waveaus},
    {Teil::digaus, &Tconfig::digaus},
};

} // namespace

void speicherholen(std::int32_t n)
{
    // Index 0 is the working state that configupdate stores and optionsstart recalls; 1..6 are the
    // memories that tastenitems lists.
    const Tspeicher& s = config.speicher[std::clamp(n, 0, 6)];
    for (const auto& r : speicherregler) setposition(r.teil, s.*r.feld);
    for (const auto& h : speicherhaken) sethaken(h.teil, s.*h.feld);
    setposition(Teil::rauschpegel, s.rausch);
    sethaken(Teil::dynverstaktiv, s.dynverst);
    sethaken(Teil::dynvauto, s.dynvauto);
    speicherstufenholen(n); // the newer stages, where the memory keeps them
}

// Puts the controls' memory part into a record; name and reserved bytes stay as they are.
void speicherablegen(Tspeicher& s)
{
    for (const auto& r : speicherregler) s.*r.feld = position(r.teil);
    for (const auto& h : speicherhaken) s.*h.feld = haken(h.teil);
    // Noise level and the two dynamics switches are set here one by one, just as speicherholen
    // restores them, so the two functions stay mirror images.
    s.rausch = position(Teil::rauschpegel);
    s.dynverst = haken(Teil::dynverstaktiv);
    s.dynvauto = haken(Teil::dynvauto);
}

// Only memories 1..6 are listed, so list position 0 means memory 1; the callers that read the list
// therefore add one.
std::vector<std::string> tastenitems()
{
    std::vector<std::string> v;
    for (int n = 1; n <= 6; ++n) v.push_back(nummeriert(n, config.speicher[n].name));
    return v;
}

std::vector<std::string> moditems(const Tempfaenger& e)
{
    std::vector<std::string> v;
    // Labels start at 0 and cover all modslots modulation names of the receiver.
    for (int k = 0; k < modslots; ++k) v.push_back(nummeriert(k, e.modname[k]));
    return v;
}

// Fills options, working settings and controls from the loaded config record. optionsstart calls
// it after configladen and before speicherholen(0), while optionsbereit is still false.
void configinit()
{
    optionen.mainleft = config.mainleft;
    optionen.maintop = config.maintop;
    // Each anschluesse hook is tested before it is called, because any of them may be unset.
    if (anschluesse.fensterverschieben) anschluesse.fensterverschieben(optionen.mainleft, optionen.maintop);

    // Working copies first, so the colour handler raised below already sees the own colour.
    settings.eigenefarbe = config.eigenefarbe;
    // A damaged file must not make these index anything out of range.
    settings.anzeigemodus = std::clamp<std::int32_t>(config.anzeigemodus, 0, 2);
    settings.aktivetaste = std::clamp<std::int32_t>(config.aktivetaste, 0, 6);

    setwahl(Teil::fftglaettung, config.fftglatt);
    setwahl(Teil::bgfarbe, config.bgfarbe);
    sethaken(Teil::lighton, config.lighton);
    setwahl(Teil::levelmodus, config.radiolevel);

    // With no mixerinputnames hook the input list stays empty; configupdate then keeps the stored
    // mixereingang instead of reading a choice that does not exist.
    setitems(Teil::mixereingang,
             anschluesse.mixerinputnames ? anschluesse.mixerinputnames() : std::vector<std::string>{});
    setlistenwahl(Teil::mixereingang, config.mixereingang);
    for (const auto& m : mixerregler) setposition(m.teil, config.*m.feld);

    std::vector<std::string> namen;
    // Three receivers, labelled "0:" to "2:"; the modulation list and both name fields start on
    // receiver 0 and modulation 0, and both lists select their first entry.
    for (int r = 0; r < 3; ++r) namen.push_back(nummeriert(r, config.empfaenger[r].name));
    setitems(Teil::empfaenger, std::move(namen));
    setitems(Teil::modulation, moditems(config.empfaenger[0]));
    settext(Teil::empfaengername, config.empfaenger[0].name.utf8());
    settext(Teil::modulationsname, config.empfaenger[0].modname[0].utf8());
    setlistenwahl(Teil::empfaenger, 0);
    setlistenwahl(Teil::modulation, 0);
    setenabled(Teil::messunguebernehmen, false);

    setitems(Teil::speichertaste, tastenitems());
    setlistenwahl(Teil::speichertaste, 0);
    // List position 0 is memory 1, so the name field shows speicher[1].
    settext(Teil::speichername, config.speicher[1].name.utf8());
}

// Copies the controls and working settings back into config before a save; the current filter
// controls go into memory 0, which the next start restores.
void configupdate()
{
    // Without the hook, the position kept in optionen since configinit is written back.
    if (anschluesse.fensterposition) {
        const auto [x, y] = anschluesse.fensterposition();
        optionen.mainleft = x;
        optionen.maintop = y;
    }
    config.mainleft = optionen.mainleft;
    config.maintop = optionen.maintop;
    speicherablegen(config.speicher[0]);
    config.fftglatt = wahl(Teil::fftglaettung);
    config.bgfarbe = wahl(Teil::bgfarbe);
    config.eigenefarbe = settings.eigenefarbe;
    config.lighton = haken(Teil::lighton);
    config.anzeigemodus = settings.anzeigemodus;
    config.radiolevel = wahl(Teil::levelmodus);
    // Without a mixer there is no list to choose from: the stored choice waits for one.
    if (!items(Teil::mixereingang).empty()) config.mixereingang = wahl(Teil::mixereingang);
    for (const auto& m : mixerregler) config.*m.feld = position(m.teil);
    config.aktivetaste = settings.aktivetaste;
}

// Resets options, settings and the chain, fills config with start values and then loads `path`;
// the return value tells whether the load succeeded, with `error` set by configladen. A note from
// loading is printed to stderr but does not stop the start. Controls are filled while
// optionsbereit is false, and it becomes true only before the final update calls.
bool optionsstart(const std::string& path, std::string* error, const std::string& einstellungspfad)
{
    optionen = Toptionen{};
    settings = Tsettings{};
    kettegrundeinstellung();
    settings.optionsbereit = false;

    configstartwerte();
    std::string hinweis;
    const bool geladen = configladen(path, error, &hinweis);
    if (!hinweis.empty()) std::fprintf(stderr, "ohrwald: %s\n", hinweis.c_str());

    if (anschluesse.mixerinit) anschluesse.mixerinit();
    if (anschluesse.mixersave) anschluesse.mixersave();
    if (anschluesse.mixermute) anschluesse.mixermute();
    // Mixer channels 1..3 map to these slider and label pairs; a channel for which mixernovolume
    // returns true has both disabled, and without that hook all three stay enabled.
    const std::pair<Teil, Teil> volumen[] = {{Teil::summeein, Teil::summeeinname},
                                             {Teil::summeaus, Teil::summeausname},
                                             {Teil::waveaus, Teil::waveausname}};
    for (int k = 1; k <= 3; ++k) {
        const bool da = !(anschluesse.mixernovolume && anschluesse.mixernovolume(k));
        setenabled(volumen[k - 1].first, da);
        setenabled(volumen[k - 1].second, da);
    }

    std::fill(std::begin(settings.zfkurve), std::end(settings.zfkurve), 1.0);
    configinit();
    speicherholen(0);
    // An empty einstellungspfad means the settings file path is derived from `path`; messages from
    // loading it are printed, not treated as a failure.
    einstellungsdateiladen(einstellungspfad.empty() ? einstellungsdateipfad(path) : einstellungspfad);
    for (const auto& m : tomldatei.meldungen) std::fprintf(stderr, "ohrwald: %s\n", m.c_str());
    settings.optionsbereit = true;

    // With optionsbereit now true, each update handler runs once for the dialog, so what depends
    // on the controls follows the loaded values.
    filtmodusupdate(Teil::dialog);
    optionsupdate(Teil::dialog);
    mixerupdate(Teil::dialog);
    zfoptions(Teil::empfaenger);
    return geladen;
}

// The mixer is restored on both return paths. A folder or config error does not stop the attempt
// to save the settings file; when both fail, `error` holds both messages, one per line.
bool optionsende(std::string& error, const std::string& path)
{
    configupdate();
    // Another program holds the folder (said at start): its saves are not undone by ours.
    if (einstellungennurlesen) {
        if (anschluesse.mixerrestore) anschluesse.mixerrestore();
        return true;
    }
    // The settings folder may not exist yet on a first run.
    const std::string ordner = std::filesystem::path(path).parent_path().string();
    bool ok = einstellungsordneranlegen(ordner, error);
    // For example, a folder failure reads "\"/home/u/.ohrwald/x.cfg\": " followed by the reason,
    // and configspeichern is then skipped.
    if (!ok) error = "\"" + path + "\": " + error;
    ok = ok && configspeichern(error, path);
    // If no settings file path was set at start, it is derived from the config path.
    if (tomldatei.pfad.empty()) tomldatei.pfad = einstellungsdateipfad(path);
    std::string fehler;
    if (!einstellungsdateispeichern(fehler)) {
        // If the config save succeeded, only the settings error is reported; otherwise it is added
        // on a new line after the earlier error.
        error = ok ? fehler : error + "\n" + fehler;
        ok = false;
    }
    if (anschluesse.mixerrestore) anschluesse.mixerrestore();
    return ok;
}

// Recalls memory n, clamped to 1..6 so that 0 becomes 1, and makes it the active memory.
// optionsbereit is false while the controls change; the panel updates then run once, and the name
// line hook gets the memory's name.
void speicherabruf(std::int32_t n)
{
    n = std::clamp(n, 1, 6);
    settings.aktivetaste = n;
    settings.optionsbereit = false;
    speicherholen(n);
    settings.optionsbereit = true;
    optionsupdate(Teil::panel);
    filtmodusupdate(Teil::panel);
    if (anschluesse.namenszeile) anschluesse.namenszeile(n, config.speicher[n].name.utf8());
}
