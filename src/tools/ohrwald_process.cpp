// ohrwald-process: runs a recording through the processing of the live program.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "fft/analyse.h"
#include "globvar/blocks.h"
#include "globvar/kopien.h"
#include "globvar/settings.h"
#include "tools/anzeigetakt.h"
#include "tools/blockdriver.h"
#include "tools/demosignal.h"
#include "tools/options.h"
#include "tools/version.h"
#include "tools/progress.h"
#include "tools/report.h"
#include "tools/soundfile.h"
#include "tools/stats.h"
#include "tools/toolsettings.h"
#include "waveiounit/denormals.h"

namespace {

// Only the signal handler sets this, and the block callback polls it, so an interrupt ends the run
// between blocks, never inside one.
volatile std::sig_atomic_t abgebrochen = 0;

// Handles SIGINT and SIGTERM: it flags the run as stopped, so the loop ends after its current
// block and the output is discarded.
extern "C" void aufsignal(int sig)
{
    abgebrochen = 1;
    std::signal(sig, SIG_DFL); // a second interrupt ends the program at once
}

// Prints the message with the tool's prefix on stderr and hands back the status, so main can
// return it as its exit code: 2 for usage, 1 for failure, 130 for an interrupt.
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

    if (!programmstart(o.config, o.configdir, error)) return fehler(1, error);
    // The demo brings its own settings unless a memory says otherwise; --set still wins.
    auto sets = o.sets;
    if (o.demo && o.memory == 0) {
        sets = demoeinstellungen();
        sets.insert(sets.end(), o.sets.begin(), o.sets.end());
    }
    std::vector<std::string> hinweise;
    if (!werkzeugeinstellungen(o.memory, sets, error, hinweise)) return fehler(2, error);
    for (const auto& h : hinweise) std::fprintf(stderr, "ohrwald-process: note: %s\n", h.c_str());
    if (o.listsettings) {
        einstellungenliste(stdout);
        return 0;
    }
    // Checked before any input is read, so a bad extension fails at once.
    if (!soundformatfor(o.output))
        return fehler(2, "cannot tell the format of '" + o.output +
                             "' from its extension (use .wav, .flac, .ogg, .aiff, .au, .caf, .w64, .rf64)");

    Tsounddatei eingabe;
    if (o.demo) {
        // The demo signal is taken as already at samplerate and mono, so its frame count is simply
        // its sample count.
        eingabe.samples = demosignal();
        eingabe.rate = samplerate;
        eingabe.channels = 1;
        eingabe.frames = static_cast<long long>(eingabe.samples.size());
    } else if (!soundfileread(o.input, eingabe, error)) {
        return fehler(1, error);
    }

    // Open the output first, so a run never ends in an unwritable directory.
    const int ausgaberate = o.ratesame ? eingabe.rate : samplerate;
    Tsoundwriter writer;
    if (!writer.open(o.output, ausgaberate, error)) return fehler(1, error);
    Tpassbandcsv csv;
    if (!o.passbandcsv.empty() && !csv.open(o.passbandcsv, error)) return fehler(1, error);

    // The handlers go in only after every file is open, so an interrupt during setup still ends
    // the program at once.
    std::signal(SIGINT, aufsignal);
    std::signal(SIGTERM, aufsignal);

    flushdenormals();
    // The FFT is only set up when a report or a passband measurement needs display ticks.
    const bool takte = o.report || o.passband;
    if (takte) fftinit();
    if (o.passband) zfmessstart();
    Tanzeigetakt anzeige;
    Tbericht bericht(stdout);
    Tfortschritt fortschritt(!o.quiet);

    const std::vector<std::int16_t>& ein = eingabe.samples;
    // Same size as the input, because each block copies back exactly as many samples as it took
    // in.
    std::vector<std::int16_t> aus(ein.size());
    const auto total = static_cast<std::int64_t>(ein.size());
    const auto start = std::chrono::steady_clock::now();
    // Ticks are timed from samples counted in whole blocks; the loop goes on only while no signal
    // has arrived.
    const std::int64_t bloecke = verarbeitung(ein.data(), ein.size(), aus.data(), [&](std::int64_t, std::int64_t samples) {
        if (takte && anzeige.nachblock(samples)) {
            if (o.report) pegelschirmtakt();
            if (o.passband) zfmesstakt(o.report);
            if (o.report) bericht.nachtakt(samples);
        }
        fortschritt.stand(samples, total);
        return abgebrochen == 0;
    });
    // The timing covers only the block loop, not the reading or writing, and feeds the
    // times-real-time figure.
    const double rechenzeit = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fortschritt.ende();
    if (abgebrochen) {
        writer.discard();
        return fehler(130, "interrupted; '" + o.output + "' not written");
    }
    // messlauf is still set only if fewer than 100 ticks came, because zfmesstakt ends the run at
    // its 100th tick; the partial curve is finished here.
    if (o.passband && settings.messlauf) {
        std::fprintf(stderr, "ohrwald-process: note: the input gave only %lld of 100 display ticks (15 s) "
                             "for the passband measurement\n", static_cast<long long>(anzeige.takte()));
        zfmessende();
    }

    std::vector<std::int16_t> geschrieben;
    const std::vector<std::int16_t>* ausgabe = &aus;
    // Processing always runs at samplerate; with the input's own rate chosen, the result is
    // resampled to that rate and to the input's frame count.
    if (ausgaberate != samplerate) {
        if (!resample16(aus, ausgaberate, eingabe.frames, geschrieben, error)) return fehler(1, error);
        ausgabe = &geschrieben;
    }
    // The file is committed only after the whole output was written.
    if (!writer.write(ausgabe->data(), ausgabe->size(), error) || !writer.commit(error)) return fehler(1, error);

    if (o.passband) {
        // At most 100 ticks go into a measurement, so the count is capped to match.
        passbanddrucken(stdout, std::min<std::int64_t>(anzeige.takte(), 100));
        if (!o.passbandcsv.empty() && !csv.schreiben(error)) return fehler(1, error);
    }
    if (o.stats) {
        Tstatistik s;
        s.bloecke = bloecke;
        s.audiosekunden = static_cast<double>(ein.size()) / samplerate;
        s.rechensekunden = rechenzeit;
        s.ein = pegelvon(ein);
        s.aus = pegelvon(aus);
        // The cycle's display copies of the levels as they stand after the last block.
        s.pegelein = kopien.pegelein;
        s.pegelaus = kopien.pegelaus;
        std::printf("%s\n", statsjson(s).c_str());
    }
    return 0;
}
