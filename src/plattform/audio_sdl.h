#pragma once
// Sound devices for the live program, over SDL2.
//
//   waveio.geraet = &soundkarte();            // the system's default capture and playback
//   waveio.geraet = &pufferquelle(samples);    // a recording, looped, instead of the capture
//   wavestart(); ... wavestop();
//
// Capture and playback run in the program's own format (mono, 16 bit, 11025 Hz); SDL converts
// where a device cannot do that itself. With a PulseAudio server (or PipeWire's stand-in), the
// main playback goes to the server directly (audio_pulsewiedergabe.h), for a buffer SDL cannot
// ask for; OHRWALD_PULSEWIEDERGABE=0 keeps it on SDL. A device that is missing, cannot be opened or goes away
// is reported on stderr once; the program runs on silent, and the devices are opened again as
// soon as they can be.
//
// Devices are the system's defaults unless chosen by name (audiogeraetwaehlen): SDL's name, the
// listed name or the sound server's own name. A chosen device that is not there is stood in
// for by the default, and taken up once it appears.
#include <cstdint>
#include <string>
#include <string_view>
#include <cstddef>
#include <memory>
#include <vector>

#include "plattform/audio_geraetenamen.h"
#include "lauf/audiogeraet.h"

Taudiogeraet& soundkarte();

// samples: mono at 11025 Hz, delivered block by block at the real-time pace and looped; the
// processed sound goes to the default playback device. Replaces what an earlier call gave.
Taudiogeraet& pufferquelle(std::vector<std::int16_t> samples);

struct Tgeraeteliste {
    // Device names as listed: with a sound server that tells its own names "Description
    // (server name)", each one unique; else as SDL reports them.
    std::vector<std::string> aufnahme, wiedergabe;
    std::vector<Tgeraeteeintrag> aufnahmeeintraege, wiedergabeeintraege; // the same, in full
    std::string standardaufnahme, standardwiedergabe; // the defaults' listed names, empty when unknown
    std::string fehler; // why there is no list (no sound system)
};
Tgeraeteliste audiogeraeteliste();

// The warning when the playback chosen (or the default) plays into the sink whose monitor is
// the capture chosen (or the default): the program would hear itself. Empty otherwise.
std::string audiorueckkopplung();

// The device for capture or playback by name; empty: the system's default. Open devices switch
// within a tenth of a second; the ring and everything else run on.
void audiogeraetwaehlen(bool aufnahme, const std::string& name);
std::string audiogeraetgewaehlt(bool aufnahme);
// Whether the chosen device is missing and the default stands in for it.
bool audiogeraetersatz(bool aufnahme);
// Counts devices coming and going, so a list shown can tell when to refresh.
std::uint64_t audiogeraetestand();

// The filtered sound also on the sound server's sink "ohrwald" (audio_virtuell.h), beside the
// playback device: on, every open playback opens a second stream there as soon as SDL lists
// the sink; off closes those streams and returns once they are closed (at most a few tenths
// of a second), so the sink can go. The main playback runs on untouched either way.
void zweitausgabe(bool an);
// The second stream's delay from input to output in ms; negative while it does not play.
double zweitausgabelatenzms();

// `muster` as a device: the name itself, or a case-insensitive part of exactly one name.
// Nothing found, or several: false and a one-line reason.
bool audiogeraetsuchen(const std::vector<std::string>& namen, std::string_view muster, std::string& treffer,
                       std::string& fehler);

// A recording read piece by piece, for one too long to hold: `lesen` gives up to n next samples
// (mono, 11025 Hz), 0 at the end; `vonvorn` starts it over and says whether that worked.
class Tsamplequelle {
public:
    virtual ~Tsamplequelle() = default;
    virtual std::size_t lesen(std::int16_t* ziel, std::size_t n) = 0;
    virtual bool vonvorn() = 0;
};

// The same as pufferquelle, looped, with the samples read ahead on a thread of their own into
// a ring of a few seconds, so memory does not grow with the recording and the sound thread
// never waits for the disk (when the disk falls behind, it hears silence).
Taudiogeraet& stromquelle(std::unique_ptr<Tsamplequelle> quelle);
