// ohrwald-process: runs a recording through the processing of the live program.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analyse/analyse.h"
#include "kern/blocks.h"
#include "einstellungen/einstellungsordner.h"
#include "einstellungen/einstellungssperre.h"
#include "kern/kopien.h"
#include "einstellungen/optionshandler.h"
#include "einstellungen/speicheraustausch.h"
#include "kern/settings.h"
#include "werkzeug/anzeigetakt.h"
#include "lauf/blockdriver.h"
#include "lauf/latenz.h"
#include "stufen/kette.h"
#include "dateien/demosignal.h"
#include "werkzeug/options.h"
#include "werkzeug/version.h"
#include "werkzeug/progress.h"
#include "werkzeug/report.h"
#include "dateien/soundausgabe.h"
#include "dateien/soundfile.h"
#include "dateien/soundleser.h"
#include "werkzeug/stats.h"
#include "werkzeug/toolsettings.h"
#include "kern/denormals.h"

namespace {

volatile std::sig_atomic_t abgebrochen = 0;

extern "C" void aufsignal(int sig)
{
    abgebrochen = 1;
    std::signal(sig, SIG_DFL); // a second interrupt ends the program at once
}

// Empty when `output` may be written; otherwise why not: it is the recording itself, by name
// or as the same file under another name (a link).
std::string dieselbedatei(const std::string& input, const std::string& output)
{
    namespace fs = std::filesystem;
    std::error_code ec1, ec2;
    const bool gleich = fs::weakly_canonical(input, ec1) == fs::weakly_canonical(output, ec2) && !ec1 && !ec2;
    if (gleich || fs::equivalent(input, output, ec1))
        return "refusing to write '" + output + "': it is the input '" + input + "' itself";
    return {};
}

int fehler(int status, const std::string& text)
{
    std::fprintf(stderr, "ohrwald-process: %s\n", text.c_str());
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    Tkommandozeile o;
    std::string error;
    if (!optionenlesen(argc, argv, o, error)) return fehler(2, error);
    if (o.help) {
        std::fputs(hilfetext(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("ohrwald-process %s\n", ohrwaldversion());
        return 0;
    }

    // A save takes the folder's lock before anything is read, so that what it writes is what it
    // read plus its own changes: a running program is refused, another tool waited for.
    Teinstellungssperre sperre;
    if (o.writeconfig) {
        const std::string ordner = std::filesystem::path(recordpfad(o.config, o.configdir)).parent_path().string();
        // A named record must exist, and so its folder; without one the start below says so.
        std::error_code ec;
        const bool da = ordner.empty() || std::filesystem::is_directory(ordner, ec);
        if (o.config.empty() && !einstellungsordneranlegen(ordner, error)) return fehler(1, error);
        if ((o.config.empty() || da) && !sperre.nehmen(ordner, "ohrwald-process", error, 30000)) return fehler(1, error);
    }

    std::string starthinweis;
    if (!programmstart(o.config, o.configdir, o.settingsfile, error, &starthinweis)) return fehler(1, error);
    if (!starthinweis.empty()) std::fprintf(stderr, "ohrwald-process: note: %s\n", starthinweis.c_str());
    if (!o.importmemories.empty() && !speicherimportieren(o.importmemories, error)) return fehler(1, error);
    // The demo brings its own settings unless a memory says otherwise; --set still wins.
    auto sets = o.sets;
    if (o.demo && o.memory == 0) {
        sets = demoeinstellungen();
        sets.insert(sets.end(), o.sets.begin(), o.sets.end());
    }
    std::vector<std::string> hinweise;
    if (!werkzeugeinstellungen(o.memory, sets, error, hinweise)) return fehler(2, error);
    for (const auto& h : hinweise) std::fprintf(stderr, "ohrwald-process: note: %s\n", h.c_str());
    if (nureinstellungen(o)) {
        if (o.listsettings) einstellungenliste(stdout);
        if (!o.exportmemories.empty() && !speicherexportieren(o.exportmemories, error)) return fehler(1, error);
        if (o.writeconfig && !optionsende(error, recordpfad(o.config, o.configdir))) return fehler(1, error);
        return 0;
    }
    if (!soundformatfor(o.output))
        return fehler(2, "cannot tell the format of '" + o.output +
                             "' from its extension (use .wav, .flac, .ogg, .aiff, .au, .caf, .w64, .rf64)");

    // Read, process and write block by block: memory stays the same for any length.
    Tsoundleser leser;
    std::vector<std::int16_t> demo;
    if (o.demo) {
        demo = demosignal();
    } else {
        if (!leser.open(o.input, error)) return fehler(1, error);
        if (const std::string gleich = dieselbedatei(o.input, o.output); !gleich.empty()) return fehler(2, gleich);
    }
    const std::string name = o.demo ? std::string("the demo") : "'" + o.input + "'";

    // Open the output first, so a run never ends in an unwritable directory.
    const int ausgaberate = o.ratesame && !o.demo ? leser.rate() : samplerate;
    Tsoundwriter writer;
    if (!writer.open(o.output, ausgaberate, error)) return fehler(1, error);
    Tsoundausgabe ausgabe(writer, ausgaberate);
    Tpassbandcsv csv;
    if (!o.passbandcsv.empty() && !csv.open(o.passbandcsv, error)) return fehler(1, error);

    std::signal(SIGINT, aufsignal);
    std::signal(SIGTERM, aufsignal);

    flushdenormals();
    kettevorbereiten();
    const bool takte = o.report || o.passband;
    // Without any level figure to give, the meters and display copies would run for nobody.
    blocks.ohneanzeige = !takte && !o.stats;
    // The cycle as the live sound runs it with this delay setting: whole blocks, or parts.
    const int laenge = teilblock(latenzwahl.latenz);
    blocks.laenge = laenge;
    if (takte) fftinit();
    if (o.passband) zfmessstart();
    Tanzeigetakt anzeige;
    Tbericht bericht(stdout);
    Tfortschritt fortschritt(!o.quiet);

    const auto total = o.demo ? static_cast<std::int64_t>(demo.size()) : static_cast<std::int64_t>(leser.erwartet());
    Tpegelsumme pegelein, pegelaus;
    std::int64_t bloecke = 0, samples = 0;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // The file's samples go straight into the capture slot, as the sound card's would.
        std::int16_t* capture = ring.inbuffers[ring.ringindex];
        std::size_t n = 0;
        if (o.demo) {
            n = std::min<std::size_t>(laenge, demo.size() - static_cast<std::size_t>(samples));
            std::copy_n(demo.begin() + samples, n, capture);
        } else {
            n = leser.lesen(capture, laenge);
        }
        if (n == 0) break;
        if (o.stats) pegelein.dazu(capture, n);
        const std::int16_t* aus = blockvorort(static_cast<int>(n));
        if (o.stats) pegelaus.dazu(aus, n);
        if (!ausgabe.schreiben(aus, n, error)) return fehler(1, error);
        ++bloecke;
        samples += static_cast<std::int64_t>(n);
        const std::int64_t gelaufen = bloecke * laenge; // samples through the cycle, padding included
        if (takte && anzeige.nachblock(gelaufen)) {
            if (o.report) pegelschirmtakt();
            if (o.passband) zfmesstakt(o.report);
            if (o.report) bericht.nachtakt(gelaufen);
        }
        fortschritt.stand(gelaufen, total);
        if (abgebrochen || n < static_cast<std::size_t>(laenge)) break;
    }
    const double rechenzeit = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fortschritt.ende();
    if (abgebrochen) {
        writer.discard();
        return fehler(130, "interrupted; '" + o.output + "' not written");
    }
    if (!leser.fehler().empty()) return fehler(1, leser.fehler());
    if (samples == 0) {
        if (leser.frames() > 0)
            return fehler(1, name + " is too short: " + std::to_string(leser.frames()) + " frame(s) at " +
                                 std::to_string(leser.rate()) + " Hz give no sample at 11025 Hz");
        return fehler(1, name + " holds no sound" +
                             (leser.gekuerzt() ? std::string(": its header declares sound the file does not hold")
                                               : std::string(": its header declares none")));
    }
    if (leser.gekuerzt())
        std::fprintf(stderr, "ohrwald-process: warning: %s is cut short: its header declares more than the file "
                             "holds; processed the %lld frames there\n", name.c_str(), leser.frames());
    if (leser.nichtendlich() > 0)
        std::fprintf(stderr, "ohrwald-process: warning: %s holds %lld values that are not a number or infinite; "
                             "read as silence\n", name.c_str(), leser.nichtendlich());
    if (o.passband && settings.messlauf) {
        std::fprintf(stderr, "ohrwald-process: note: the input gave only %lld of 100 display ticks (15 s) "
                             "for the passband measurement\n", static_cast<long long>(anzeige.takte()));
        zfmessende();
    }
    if (!ausgabe.ende(leser.frames(), error) || !writer.commit(error)) return fehler(1, error);

    if (o.passband) {
        passbanddrucken(stdout, std::min<std::int64_t>(anzeige.takte(), 100));
        if (!o.passbandcsv.empty() && !csv.schreiben(error)) return fehler(1, error);
    }
    if (o.stats) {
        Tstatistik s;
        s.bloecke = bloecke;
        s.audiosekunden = static_cast<double>(samples) / samplerate;
        s.rechensekunden = rechenzeit;
        s.ein = pegelein.pegel();
        s.aus = pegelaus.pegel();
        s.pegelein = kopien.pegelein;
        s.pegelaus = kopien.pegelaus;
        std::printf("%s\n", statsjson(s).c_str());
    }
    return 0;
}
