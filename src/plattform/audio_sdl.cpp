#include "plattform/audio_sdl.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "plattform/audio_echtzeit.h"
#include "plattform/audio_spur.h"
#include "plattform/audio_sdl_geraet.h"
#include "kern/denormals.h"
#include "lauf/latenz.h"

namespace {

// SDL's audio set-up and the stream-name hint are process-wide, so one lock serves every
// device object. Taken by the program thread and the watchdogs, never by an audio thread.
std::mutex sdlsteuer;
bool sdlaudioda = false;

bool sdlaudiostart()
{
    if (sdlaudioda) return true;
    static bool einmal = false;
    if (!einmal) {
        // SDL must leave SIGINT and SIGTERM to the program, which saves its settings on them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_APP_NAME, "Ohrwald");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Ohrwald");
        // A monitor is a choice too: an SDR program's output, another program's sound.
        SDL_SetHint(SDL_HINT_AUDIO_INCLUDE_MONITORS, "1");
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
        einmal = true;
    }
    sdlaudioda = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return sdlaudioda;
}

// After a sound server restart SDL's connection to it is dead; only a new start finds it.
void sdlaudioneustart()
{
    if (sdlaudioda) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlaudioda = false;
}

// The chosen devices, [0] playback and [1] capture, empty for the default; a change counts up.
std::string gewuenscht[2];
std::uint64_t wahlstand = 0;
std::atomic<std::uint64_t> geraetestand{0};
// The filtered sound wanted on the sink "ohrwald" too.
std::atomic<bool> zweitwunsch{false};

bool sdlgeraetda(bool aufnahme, const std::string& name)
{
    const int n = SDL_GetNumAudioDevices(aufnahme ? 1 : 0);
    for (int i = 0; i < n; ++i) {
        const char* g = SDL_GetAudioDeviceName(i, aufnahme ? 1 : 0);
        if (g && name == g) return true;
    }
    return false;
}

// Whether SDL's backend is PulseAudio's (or PipeWire's stand-in for it), whose server can tell
// its own device names.
bool pulseserver()
{
    const char* t = SDL_GetCurrentAudioDriver();
    return t && std::string_view(t) == "pulseaudio";
}

// The entries of one direction: SDL's names beside the server's. With the control lock held.
std::vector<Tgeraeteeintrag> eintraege(bool aufnahme, const Tserverliste* server)
{
    std::vector<std::string> namen;
    const int n = SDL_GetNumAudioDevices(aufnahme ? 1 : 0);
    for (int i = 0; i < n; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, aufnahme ? 1 : 0)) namen.emplace_back(name);
    return geraeteeintraege(namen, server && server->da ? (aufnahme ? server->quellen : server->senken)
                                                        : std::vector<Tservergeraet>{});
}

// The entry a chosen name stands for, by its listed text, SDL's name or the server's; empty
// names when the server lists none such.
Tgeraeteeintrag gewaehlt(bool aufnahme, const std::string& name)
{
    const Tserverliste server = serverliste();
    for (const auto& e : eintraege(aufnahme, &server))
        if (e.anzeige == name || e.sdlname == name || (!e.servername.empty() && e.servername == name)) return e;
    return {};
}

// SDL's name for a chosen device: itself when SDL knows it, else the entry listed or named so by
// the server; empty when it is not there.
std::string sdlname(bool aufnahme, const std::string& name)
{
    if (sdlgeraetda(aufnahme, name)) return name;
    if (!pulseserver()) return {};
    return gewaehlt(aufnahme, name).sdlname;
}

bool geraetda(bool aufnahme, const std::string& name) { return !sdlname(aufnahme, name).empty(); }

const char* richtung(bool aufnahme) { return aufnahme ? "capture" : "playback"; }

// The main playback's device when it plays straight into PulseAudio; SDL never hands out so high
// an id.
constexpr SDL_AudioDeviceID pulsegeraet = 0xFFFFFF00u;
// Requests there are small, so the server's buffer is filled in fine steps and its sink takes
// little at a time; the buffer holds SDL's request size and 72 samples more (18 ms at the
// default latency, where a request waits for a late block). The queue keeps its reserve of one
// request of SDL's size on top: with half of it, a two-minute run had six gaps.
constexpr int pulseanfrage = 32;
int pulsepolster(int sdlanfrage) { return sdlanfrage + 72; }

// Whether the main playback goes straight to the sound server rather than through SDL: with
// PulseAudio, unless OHRWALD_PULSEWIEDERGABE=0 asks for SDL's way (to compare the two).
bool pulsewiedergabe()
{
    const char* w = std::getenv("OHRWALD_PULSEWIEDERGABE");
    return pulseserver() && !(w && std::string_view(w) == "0");
}

// Whether the fill counts from the capture's clock rather than from when each block came
// (OHRWALD_AUFNAHMEUHR=0, to compare the two): the blocks' moments jitter by the sound server's
// pieces, and the loop would read that as drift.
bool aufnahmeuhran()
{
    const char* w = std::getenv("OHRWALD_AUFNAHMEUHR");
    return !(w && std::string_view(w) == "0");
}

// Every device object alive, for the questions about all of them.
std::vector<const Tsdlaudio*>& instanzen()
{
    static std::vector<const Tsdlaudio*> alle;
    return alle;
}

// The steady clock in nanoseconds: a read of the clock, no system call, fit for audio threads.
std::int64_t nanosekunden() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int pruefms = 100;        // watchdog period
constexpr int stilleticksmax = 20;  // a started stream silent this long is taken as lost
// ... but only once it has delivered. Before its first callback a device gets this long: a sound
// server may take seconds to serve a new stream, as PulseAudio's null sink does, whose monitor
// (idle, rendering two-second blocks) only takes a new stream's latency at its next block.
constexpr int ersteticksmax = 100;
constexpr int wiederticksmax = 10;  // retry a lost device this often

} // namespace

Tsdlaudio::Tsdlaudio() : uhran_(aufnahmeuhran())
{
    in_.standgesehen = out_.standgesehen = geraetestand.load();
    audiospur::an(std::getenv("OHRWALD_TAKTSPUR"));
    std::lock_guard g(sdlsteuer);
    instanzen().push_back(this);
}

Tsdlaudio::~Tsdlaudio()
{
    waechterbeenden();
    std::lock_guard g(sdlsteuer);
    std::erase(instanzen(), this);
    zweitschliessen();
    schliessen(true);
    schliessen(false);
}

void Tsdlaudio::melden(bool aufnahme, const char* grund)
{
    Trichtung& r = aufnahme ? in_ : out_;
    if (r.gemeldet) return;
    r.gemeldet = true;
    std::fprintf(stderr, "ohrwald: sound %s unavailable (%s); running on without it\n",
                 aufnahme ? "capture" : "playback", grund && *grund ? grund : "unknown reason");
}

bool Tsdlaudio::oeffnen(bool aufnahme)
{
    Trichtung& r = aufnahme ? in_ : out_;
    if (r.dev) return true;
    if (format_.bitspersample != 16 || format_.channels == 0) {
        melden(aufnahme, "unsupported stream format");
        return false;
    }
    if (!sdlaudiostart()) {
        melden(aufnahme, SDL_GetError());
        return false;
    }
    const int teil = teilblock(latenzwahl.latenz);
    if (!aufnahme) wiedergabeblock = wiedergabeanfrage(latenzwahl.latenz);
    (aufnahme ? aufnahmeteil : wiedergabeteil).store(teil, std::memory_order_relaxed);
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format_.samplespersec);
    want.format = AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format_.channels);
    // Parts of blocks are captured in the smallest requests, so the last sample of a part
    // comes as soon as the sound server has it. Whole blocks keep requests of a block: in
    // smaller ones blocks came more evenly but earlier, and the playback, holding the same fill,
    // kept less in its queue and ran dry every few seconds on one clock.
    want.samples = aufnahme ? (teil < 1024 ? teilblockmin : 1024) : wiedergabeblock;
    want.callback = aufnahme ? aufnahmecallback : wiedergabecallback;
    want.userdata = this;
    SDL_AudioDeviceID d = 0;
    std::string fehler;
    if (!aufnahme && pulsewiedergabe()) {
        if (pulseoeffnen(pulseanfrage, pulsepolster(wiedergabeblock), fehler)) d = pulsegeraet;
    } else {
        d = geraetoeffnen(aufnahme, want);
        if (!d) fehler = SDL_GetError();
    }
    if (!d) {
        melden(aufnahme, fehler.c_str());
        return false;
    }
    // The new device starts paused, so its callback cannot run yet.
    if (aufnahme) {
        fuellstand_ = 0;
        // Another capture clock: what the playbacks measured of the old one no longer holds.
        uhrneu_.store(true, std::memory_order_relaxed);
        gleichlauf_.vergessen();
        zweit_.gleichlauf.vergessen();
    } else {
        fifo_.leeren();
        bereit_ = false;
        blockzeit_.store(0, std::memory_order_relaxed);
        // Straight into the server, a request waits for a late block, and the server's buffer
        // is the reserve; through SDL the queue keeps one request more.
        gleichlauf_.einstellen(static_cast<double>(format_.samplespersec), r.puffer.load(std::memory_order_relaxed),
                               teil, d == pulsegeraet ? wiedergabeblock : -1);
        nachpuffer_.store(d == pulsegeraet ? static_cast<int>(pulse_.ueblich()) : r.puffer.load(std::memory_order_relaxed),
                          std::memory_order_relaxed);
    }
    r.dev = d;
    r.letzterpuls = r.puls.load(std::memory_order_relaxed);
    r.geoeffnetpuls = r.letzterpuls;
    r.stilleticks = 0;
    if (r.gemeldet) {
        r.gemeldet = false;
        std::fprintf(stderr, "ohrwald: sound %s is back\n", aufnahme ? "capture" : "playback");
    }
    if (r.laeuft) pausieren(r, false);
    return true;
}

void Tsdlaudio::pausieren(Trichtung& r, bool pause)
{
    if (r.dev == pulsegeraet) pulse_.laufen(!pause);
    else if (r.dev) SDL_PauseAudioDevice(r.dev, pause ? 1 : 0);
}

// The main playback straight into the server: the chosen sink when it is there, else the default.
bool Tsdlaudio::pulseoeffnen(int anfrage, int polster, std::string& fehler)
{
    Trichtung& r = out_;
    const std::string& wunsch = gewuenscht[0];
    r.wahlgesehen = wahlstand;
    r.standgesehen = geraetestand.load();
    const std::string senke = wunsch.empty() ? std::string() : gewaehlt(false, wunsch).servername;
    const double rate = format_.samplespersec ? format_.samplespersec : 11025;
    const int puffer = polster + anfrage;
    bool ok = !senke.empty() && pulse_.oeffnen(senke, static_cast<int>(rate), anfrage, puffer, "Filtered output",
                                               pulseliefern, this, fehler);
    const bool ersatz = !wunsch.empty() && !ok;
    if (ersatz && !r.ersatz)
        std::fprintf(stderr, "ohrwald: sound playback device '%s' is not there; using the default until it is\n",
                     wunsch.c_str());
    if (!ok) ok = pulse_.oeffnen({}, static_cast<int>(rate), anfrage, puffer, "Filtered output", pulseliefern, this, fehler);
    if (!ok) return false;
    if (r.ersatz && !ersatz && !wunsch.empty())
        std::fprintf(stderr, "ohrwald: sound playback device '%s' is there now\n", wunsch.c_str());
    r.ersatz = ersatz;
    r.geoeffnet = ersatz ? std::string() : wunsch;
    r.puffer.store(anfrage, std::memory_order_relaxed);
    return true;
}

// The chosen device when it is there, else the default; says so once when it is missing.
SDL_AudioDeviceID Tsdlaudio::geraetoeffnen(bool aufnahme, const SDL_AudioSpec& want)
{
    Trichtung& r = aufnahme ? in_ : out_;
    const std::string& wunsch = gewuenscht[aufnahme ? 1 : 0];
    r.wahlgesehen = wahlstand;
    r.standgesehen = geraetestand.load();
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, aufnahme ? "Receiver input" : "Filtered output");
    SDL_AudioDeviceID d = 0;
    // No changes allowed: SDL converts whatever the device does into our format.
    SDL_AudioSpec hat{};
    const std::string sdl = wunsch.empty() ? std::string() : sdlname(aufnahme, wunsch);
    if (!sdl.empty()) d = SDL_OpenAudioDevice(sdl.c_str(), aufnahme ? 1 : 0, &want, &hat, 0);
    const bool ersatz = !wunsch.empty() && !d;
    if (ersatz && !r.ersatz)
        std::fprintf(stderr, "ohrwald: sound %s device '%s' is not there; using the default until it is\n",
                     richtung(aufnahme), wunsch.c_str());
    if (!d) d = SDL_OpenAudioDevice(nullptr, aufnahme ? 1 : 0, &want, &hat, 0);
    if (!d) return 0;
    if (r.ersatz && !ersatz && !wunsch.empty())
        std::fprintf(stderr, "ohrwald: sound %s device '%s' is there now\n", richtung(aufnahme), wunsch.c_str());
    r.ersatz = ersatz;
    r.geoeffnet = ersatz ? std::string() : wunsch;
    r.puffer.store(hat.samples, std::memory_order_relaxed);
    return d;
}

void Tsdlaudio::schliessen(bool aufnahme)
{
    Trichtung& r = aufnahme ? in_ : out_;
    if (!r.dev) return;
    if (r.dev == pulsegeraet) pulse_.schliessen(); // waits for the stream's thread
    else SDL_CloseAudioDevice(r.dev); // waits for the device's thread
    r.dev = 0;
}

// --- capture ---------------------------------------------------------------------------------

bool Tsdlaudio::inopen(const Twaveformat& format, Twaveincallback callback, void* instanz)
{
    bool ok;
    {
        std::lock_guard g(sdlsteuer);
        format_ = format;
        callback_ = callback;
        instanz_ = instanz;
        in_.offen = true;
        in_.laeuft = false;
        ok = oeffnen(true);
    }
    waechterstarten();
    callback(this, mm_wim_open, instanz, nullptr, 0);
    return ok;
}

bool Tsdlaudio::inprepareheader(Twaveheader& h)
{
    h.flags |= whdr_prepared;
    return true;
}

bool Tsdlaudio::inaddbuffer(Twaveheader& h)
{
    h.flags = (h.flags | whdr_inqueue) & ~whdr_done;
    h.bytesrecorded = 0;
    queue_.add(&h);
    return true;
}

bool Tsdlaudio::instart()
{
    std::lock_guard g(sdlsteuer);
    in_.laeuft = true;
    in_.stilleticks = 0;
    if (in_.dev) SDL_PauseAudioDevice(in_.dev, 0);
    return in_.dev != 0;
}

void Tsdlaudio::inreset()
{
    Twaveheader* zurueck[64];
    int n = 0;
    {
        std::lock_guard g(sdlsteuer);
        in_.laeuft = false;
        // Pausing takes the device's lock, which SDL holds around every callback: once this
        // returns, no callback runs and none will until the next start.
        if (in_.dev) SDL_PauseAudioDevice(in_.dev, 1);
        while (Twaveheader* h = queue_.front()) {
            queue_.pop();
            if (n < 64) zurueck[n++] = h;
        }
        fuellstand_ = 0;
    }
    for (int i = 0; i < n; ++i) {
        zurueck[i]->flags = (zurueck[i]->flags & ~whdr_inqueue) | whdr_done;
        callback_(this, mm_wim_data, instanz_, zurueck[i], 0);
    }
}

void Tsdlaudio::inclose()
{
    {
        std::lock_guard g(sdlsteuer);
        schliessen(true);
        in_.offen = false;
        in_.laeuft = false;
    }
    if (!out_.offen) waechterbeenden();
    if (callback_) callback_(this, mm_wim_close, instanz_, nullptr, 0);
}

void SDLCALL Tsdlaudio::aufnahmecallback(void* self, Uint8* stream, int len)
{
    auto* s = static_cast<Tsdlaudio*>(self);
    flushdenormals();
    audioechtzeit(); // this thread runs the whole cycle
    s->in_.puls.fetch_add(1, std::memory_order_relaxed);
    while (len > 0) {
        Twaveheader* h = s->queue_.front();
        if (!h) { // nothing queued: this sound is lost, as at a full capture queue
            s->ueberlaeufe_.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        const std::uint32_t platz = h->bufferlength - s->fuellstand_;
        const std::uint32_t n = std::min<std::uint32_t>(platz, static_cast<std::uint32_t>(len));
        std::memcpy(reinterpret_cast<Uint8*>(h->data) + s->fuellstand_, stream, n);
        stream += n;
        len -= static_cast<int>(n);
        s->fuellstand_ += n;
        if (s->fuellstand_ == h->bufferlength) {
            s->queue_.pop();
            s->fuellstand_ = 0;
            h->bytesrecorded = h->bufferlength;
            h->flags = (h->flags & ~whdr_inqueue) | whdr_done;
            s->callback_(s, mm_wim_data, s->instanz_, h, 0);
        }
    }
}

// --- playback --------------------------------------------------------------------------------

bool Tsdlaudio::outopen(const Twaveformat& format)
{
    bool ok;
    {
        std::lock_guard g(sdlsteuer);
        format_ = format;
        out_.offen = true;
        out_.laeuft = true; // plays silence until the first block comes
        ok = oeffnen(false);
    }
    waechterstarten();
    return ok;
}

bool Tsdlaudio::outprepareheader(Twaveheader& h)
{
    h.flags |= whdr_prepared;
    return true;
}

// Runs on the capture thread. The block is copied, so the slot may be rewritten at once; a
// block that finds the queue full (playback stalled or slower than capture) is dropped.
bool Tsdlaudio::outwrite(Twaveheader& h)
{
    h.flags |= whdr_done;
    wartend_.messen(wartezeit(fifo_.fuellung()));
    blockfolge_.fetch_add(1, std::memory_order_acq_rel);
    const bool ok = fifo_.schreiben(h.data, h.bufferlength / sizeof(std::int16_t));
    const std::int64_t jetzt = nanosekunden();
    // With the capture's clock on, the fill counts from when the block was due on it, not from
    // when the server happened to hand it over: that jitters by its pieces.
    const auto n = static_cast<std::uint32_t>(h.bufferlength / sizeof(std::int16_t));
    std::int64_t faellig = jetzt;
    if (uhran_) {
        if (uhrneu_.exchange(false, std::memory_order_relaxed) || n != uhrblock_) {
            aufnahmeuhr_.einstellen(format_.samplespersec ? format_.samplespersec : 11025, static_cast<int>(n));
            uhrblock_ = n;
        }
        if (leergelaufen_.exchange(false, std::memory_order_relaxed)) aufnahmeuhr_.leergelaufen();
        faellig = aufnahmeuhr_.block(jetzt);
    }
    blockzeit_.store(faellig, std::memory_order_relaxed);
    blockfolge_.fetch_add(1, std::memory_order_acq_rel);
    audiospur::merken(audiospur::block, jetzt, n, double(jetzt - faellig) * 1e-6); // ms after its due time
    // The second playback gets its copy after the main one, which so waits for nothing more.
    if (zweit_.an.load(std::memory_order_acquire)) {
        zweit_.blockfolge.fetch_add(1, std::memory_order_acq_rel);
        zweit_.fifo.schreiben(h.data, h.bufferlength / sizeof(std::int16_t));
        zweit_.blockzeit.store(faellig, std::memory_order_relaxed);
        zweit_.blockfolge.fetch_add(1, std::memory_order_acq_rel);
    }
    return ok;
}

// The samples queued plus those the capture has taken towards its next block: unlike the queue
// alone, this moves smoothly between blocks. Read as a pair, retried while a block is written.
double Tsdlaudio::wartendjetzt() const noexcept
{
    const double rate = format_.samplespersec ? format_.samplespersec : 11025;
    for (int versuch = 0; versuch < 8; ++versuch) {
        const std::uint32_t vorher = blockfolge_.load(std::memory_order_acquire);
        if (vorher & 1u) continue;
        const std::size_t f = fifo_.fuellung();
        const std::int64_t t = blockzeit_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (blockfolge_.load(std::memory_order_relaxed) != vorher) continue;
        const double seit = t == 0 ? 0.0 : std::clamp((nanosekunden() - t) * 1e-9 * rate, 0.0, 2048.0);
        return static_cast<double>(f) + seit;
    }
    return static_cast<double>(fifo_.fuellung());
}

double Tsdlaudio::taktppm() const
{
    if (!angleichen.load(std::memory_order_relaxed) || !out_.dev) return std::nan("");
    return gleichlauf_.ppm();
}

// How long, in samples, a block coming now waits for playback: behind `fuellung` samples
// and until the next request, due one request after the last. Unlike the count alone, this
// moves smoothly as two clocks drift apart, so the adjustment sees it coming.
int Tsdlaudio::wartezeit(std::size_t fuellung) const noexcept
{
    const int anfrage = out_.puffer.load(std::memory_order_relaxed);
    const std::int64_t zuletzt = gelesen_.load(std::memory_order_relaxed);
    if (zuletzt == 0 || anfrage <= 0) return static_cast<int>(fuellung);
    const std::int64_t ns = nanosekunden() - zuletzt;
    const double rate = format_.samplespersec ? format_.samplespersec : 11025;
    const int seit = static_cast<int>(std::clamp(ns * 1e-9 * rate, 0.0, double(anfrage)));
    return static_cast<int>(fuellung) + anfrage - seit;
}

// A block's first sample waits for the block to fill (and for a longer capture request), then
// behind what is queued for playback, then in the playback device's buffer.
double Tsdlaudio::latenzms() const
{
    if (!out_.dev && !in_.dev) return -1.0;
    const int teil = wiedergabeteil.load(std::memory_order_relaxed);
    const int ein = in_.dev ? std::max(0, in_.puffer.load(std::memory_order_relaxed) - teil) : 0;
    const int aus = nachpuffer_.load(std::memory_order_relaxed);
    // Following the capture clock: the newest captured sample plays after all that waits
    // before it, as measured at the latest request.
    const double samples = angleichen.load(std::memory_order_relaxed) ? gleichlauf_.fuellung() + ein + aus
                                                                       : teil + ein + wartend_.wert() + aus;
    return 1000.0 * samples / (format_.samplespersec ? format_.samplespersec : 11025);
}

void Tsdlaudio::outreset()
{
    std::lock_guard g(sdlsteuer);
    out_.laeuft = false;
    pausieren(out_, true);
    fifo_.leeren();
    bereit_ = false;
    gleichlauf_.vergessen();
}

void Tsdlaudio::outclose()
{
    {
        std::lock_guard g(sdlsteuer);
        zweitschliessen();
        schliessen(false);
        out_.offen = false;
        out_.laeuft = false;
    }
    if (!in_.offen) waechterbeenden();
}

// Waits until a whole block is there, then plays one request of silence on top: that reserve
// rides out the jitter between capture and playback. After running dry it waits again.
void SDLCALL Tsdlaudio::wiedergabecallback(void* self, Uint8* stream, int len)
{
    auto* s = static_cast<Tsdlaudio*>(self);
    flushdenormals(); // the resampler computes in floats here
    audioechtzeit();
    s->out_.puls.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t jetzt = nanosekunden();
    s->gelesen_.store(jetzt, std::memory_order_relaxed);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const std::size_t n = static_cast<std::size_t>(len) / sizeof(std::int16_t);
    audiospur::merken(audiospur::anfrage, jetzt, static_cast<std::uint32_t>(n), double(s->fifo_.fuellung()));
    if (!s->bereit_) {
        s->anfangen();
        std::memset(stream, 0, static_cast<std::size_t>(len));
        return;
    }
    if (angleichen.load(std::memory_order_relaxed)) {
        s->folgen(jetzt, s->wartendjetzt(), out, n);
        return;
    }
    const std::size_t da = s->fifo_.lesen(out, n);
    if (da < n) s->leerlauf(out, da, n);
}

// The first block is there (a part of one in the low-delay mode): playing starts. False while
// it is not.
bool Tsdlaudio::anfangen() noexcept
{
    const std::size_t da = fifo_.fuellung();
    const std::size_t teil = static_cast<std::size_t>(wiedergabeteil.load(std::memory_order_relaxed));
    if (da < teil) return false;
    bereit_ = true;
    // Blocks that piled up while the device opened would stay as delay until the adjustment
    // wore them off a sample a request; only the newest block is kept.
    if (da > teil && angleichen.load(std::memory_order_relaxed)) fifo_.verwerfen(da - teil);
    wartend_.neustart();
    gleichlauf_.neustart();
    return true;
}

// One request through the clock loop, given the fill; after running dry, playing waits for a
// block again.
void Tsdlaudio::folgen(std::int64_t jetzt, double wartend, std::int16_t* out, std::size_t n) noexcept
{
    const bool gespielt = gleichlauf_.spielen(fifo_, wartend, out, n);
    if (audiospur::laeuft()) {
        audiospur::merken(audiospur::takt, jetzt, static_cast<std::uint32_t>(gleichlauf_.spruenge()), wartend);
        audiospur::merken(audiospur::takt, jetzt, static_cast<std::uint32_t>(gleichlauf_.wechsel()), gleichlauf_.ppm());
    }
    if (!gespielt) {
        bereit_ = false;
        leerlaeufe_.fetch_add(1, std::memory_order_relaxed);
        leergelaufen_.store(true, std::memory_order_relaxed);
        audiospur::merken(audiospur::leer, jetzt, 0);
    }
}

// Straight into PulseAudio: as the callback above, but a request whose samples are not there
// yet waits for them (the server plays on from its buffer) instead of playing silence.
bool Tsdlaudio::pulseliefern(void* self, std::int16_t* out, std::size_t n, double imserver) noexcept
{
    auto* s = static_cast<Tsdlaudio*>(self);
    flushdenormals();
    audioechtzeit();
    s->out_.puls.fetch_add(1, std::memory_order_relaxed);
    const bool angleichend = angleichen.load(std::memory_order_relaxed);
    if (!s->bereit_ && !s->anfangen()) return false;
    if (angleichend ? !s->gleichlauf_.reicht(s->fifo_, n) : s->fifo_.fuellung() < n) {
        // The block is late for its request: if it comes later than the capture's clock
        // expects, the clock learns so from this.
        s->leergelaufen_.store(true, std::memory_order_relaxed);
        return false;
    }
    const std::int64_t jetzt = nanosekunden();
    s->gelesen_.store(jetzt, std::memory_order_relaxed);
    audiospur::merken(audiospur::anfrage, jetzt, static_cast<std::uint32_t>(n), double(s->fifo_.fuellung()));
    if (angleichend) {
        // The server's buffer is the reserve: what it holds beyond its usual share counts with
        // the queue, what it is short of (a request that waited, a playback clock ahead) against.
        s->folgen(jetzt, s->wartendjetzt() + imserver - s->nachpuffer_.load(std::memory_order_relaxed), out, n);
        return true;
    }
    s->fifo_.lesen(out, n);
    return true;
}

// The queue ran dry after `da` samples: silence for the rest, and wait for the reserve again.
void Tsdlaudio::leerlauf(std::int16_t* out, std::size_t da, std::size_t n) noexcept
{
    std::memset(out + da, 0, (n - da) * sizeof(std::int16_t));
    bereit_ = false;
    leerlaeufe_.fetch_add(1, std::memory_order_relaxed);
}

// --- watchdog --------------------------------------------------------------------------------

void Tsdlaudio::waechterstarten()
{
    std::lock_guard w(waechtermutex_);
    if (waechter_.joinable()) return;
    waechterende_ = false;
    waechter_ = std::thread([this] { waechter(); });
}

void Tsdlaudio::waechterbeenden()
{
    {
        std::lock_guard w(waechtermutex_);
        if (!waechter_.joinable()) return;
        waechterende_ = true;
    }
    waechterwecker_.notify_all();
    waechter_.join();
}

void Tsdlaudio::waechter()
{
    std::unique_lock w(waechtermutex_);
    while (!waechterende_) {
        waechterwecker_.wait_for(w, std::chrono::milliseconds(pruefms));
        if (waechterende_) break;
        w.unlock();
        {
            std::lock_guard g(sdlsteuer);
            pruefen();
        }
        w.lock();
    }
}

void Tsdlaudio::pruefen()
{
    bool neuesgeraet = false;
    SDL_Event ev[8];
    int n;
    while ((n = SDL_PeepEvents(ev, 8, SDL_GETEVENT, SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED)) > 0) {
        geraetestand.fetch_add(1);
        for (int i = 0; i < n; ++i) {
            if (ev[i].type != SDL_AUDIODEVICEREMOVED) continue;
            if (!ev[i].adevice.iscapture && zweit_.dev && ev[i].adevice.which == zweit_.dev) zweitschliessen();
            Trichtung& r = ev[i].adevice.iscapture ? in_ : out_;
            if (r.dev && ev[i].adevice.which == r.dev) {
                melden(ev[i].adevice.iscapture != 0, "the device was removed");
                schliessen(ev[i].adevice.iscapture != 0);
            }
        }
    }

    // Another watchdog may have taken the events; the count tells every one of them.
    for (bool aufnahme : {true, false}) {
        Trichtung& r = aufnahme ? in_ : out_;
        const std::uint64_t stand = geraetestand.load();
        if (r.standgesehen != stand) neuesgeraet = true;
        r.standgesehen = stand;
    }

    // A new choice, or the chosen device appeared while the default stood in: switch now.
    for (bool aufnahme : {true, false}) {
        Trichtung& r = aufnahme ? in_ : out_;
        if (!r.offen || !r.dev) continue;
        const bool neuewahl = r.wahlgesehen != wahlstand;
        // A new latency setting takes effect with the playback's next opening; a change between
        // whole blocks and parts reopens the capture too, for its request size.
        const int teil = teilblock(latenzwahl.latenz);
        const bool neuelatenz = (!aufnahme && wiedergabeblock != wiedergabeanfrage(latenzwahl.latenz))
                                || (aufnahme ? aufnahmeteil : wiedergabeteil).load(std::memory_order_relaxed) != teil;
        if (neuewahl || neuelatenz || (r.ersatz && neuesgeraet && geraetda(aufnahme, gewuenscht[aufnahme ? 1 : 0]))) {
            schliessen(aufnahme);
            if (neuewahl) r.ersatz = false;
            oeffnen(aufnahme);
        }
    }

    for (bool aufnahme : {true, false}) {
        Trichtung& r = aufnahme ? in_ : out_;
        if (!r.offen || !r.dev) continue;
        const std::uint64_t p = r.puls.load(std::memory_order_relaxed);
        r.stilleticks = (r.laeuft && p == r.letzterpuls) ? r.stilleticks + 1 : 0;
        r.letzterpuls = p;
        const char* grund = nullptr;
        if (r.dev == pulsegeraet ? pulse_.verloren() : SDL_GetAudioDeviceStatus(r.dev) == SDL_AUDIO_STOPPED)
            grund = "the device went away";
        else if (r.stilleticks >= (p == r.geoeffnetpuls ? ersteticksmax : stilleticksmax))
            grund = p == r.geoeffnetpuls ? "no sound from the device for ten seconds after opening it"
                                          : "no sound from the device for two seconds";
        if (grund) {
            melden(aufnahme, grund);
            schliessen(aufnahme);
            r.wiederticks = 0;
        }
    }

    for (bool aufnahme : {true, false}) {
        Trichtung& r = aufnahme ? in_ : out_;
        if (!r.offen || r.dev) continue;
        if (!neuesgeraet && ++r.wiederticks < wiederticksmax) continue;
        r.wiederticks = 0;
        if (!in_.dev && !out_.dev) sdlaudioneustart();
        oeffnen(aufnahme);
    }
    zweitpruefen();
}

// --- the second playback, on the sink "ohrwald" ----------------------------------------------

void Tsdlaudio::zweitschliessen()
{
    if (!zweit_.dev) return;
    zweit_.an.store(false, std::memory_order_release);
    SDL_CloseAudioDevice(zweit_.dev); // waits for its own thread only
    zweit_.dev = 0;
    zweit_.suchticks = 0;
}

// Opens it while wished for and the main playback runs, once SDL lists the sink; closes it
// when no longer wished for or gone.
void Tsdlaudio::zweitpruefen()
{
    if (!zweitwunsch.load() || !out_.offen || !out_.laeuft) {
        zweitschliessen();
        zweit_.ungelistet = 0;
        return;
    }
    if (zweit_.dev && SDL_GetAudioDeviceStatus(zweit_.dev) == SDL_AUDIO_STOPPED) zweitschliessen();
    if (zweit_.dev) return;
    if (zweit_.suchticks-- > 0) return;
    zweit_.suchticks = wiederticksmax; // the server is asked once a second, not every tick
    if (!sdlaudiostart() || !pulseserver()) return;
    const std::string sdl = sdlname(false, "ohrwald");
    if (sdl.empty()) {
        // SDL learns of a new sink by watching the server; should it not list ours after ten
        // looks, the stream is never opened, and the user is told so once instead of waiting.
        if (++zweit_.ungelistet == 10)
            std::fprintf(stderr, "ohrwald: the device 'Ohrwald' is not in SDL's list of devices; its stream waits for it\n");
        return;
    }
    zweit_.ungelistet = 0;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format_.samplespersec);
    want.format = AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format_.channels);
    want.samples = static_cast<Uint16>(wiedergabeblock);
    want.callback = zweitcallback;
    want.userdata = this;
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Filtered output for other programs");
    SDL_AudioSpec hat{};
    const SDL_AudioDeviceID d = SDL_OpenAudioDevice(sdl.c_str(), 0, &want, &hat, 0);
    if (!d) return;
    // Paused, and outwrite does not feed it yet: nobody touches the queue.
    zweit_.fifo.leeren();
    zweit_.bereit = false;
    zweit_.blockzeit.store(0, std::memory_order_relaxed);
    zweit_.gleichlauf.einstellen(static_cast<double>(format_.samplespersec), hat.samples,
                                 wiedergabeteil.load(std::memory_order_relaxed));
    zweit_.puffer.store(hat.samples, std::memory_order_relaxed);
    zweit_.dev = d;
    zweit_.an.store(true, std::memory_order_release);
    SDL_PauseAudioDevice(d, 0);
}

// As wartendjetzt, for the second queue.
double Tsdlaudio::zweitwartend() const noexcept
{
    const double rate = format_.samplespersec ? format_.samplespersec : 11025;
    for (int versuch = 0; versuch < 8; ++versuch) {
        const std::uint32_t vorher = zweit_.blockfolge.load(std::memory_order_acquire);
        if (vorher & 1u) continue;
        const std::size_t f = zweit_.fifo.fuellung();
        const std::int64_t t = zweit_.blockzeit.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (zweit_.blockfolge.load(std::memory_order_relaxed) != vorher) continue;
        const double seit = t == 0 ? 0.0 : std::clamp((nanosekunden() - t) * 1e-9 * rate, 0.0, 2048.0);
        return static_cast<double>(f) + seit;
    }
    return static_cast<double>(zweit_.fifo.fuellung());
}

// The same reserve and the same clock following as the main playback, on its own queue.
void SDLCALL Tsdlaudio::zweitcallback(void* self, Uint8* stream, int len)
{
    auto* s = static_cast<Tsdlaudio*>(self);
    Tzweit& z = s->zweit_;
    flushdenormals();
    audioechtzeit();
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const std::size_t n = static_cast<std::size_t>(len) / sizeof(std::int16_t);
    if (!z.bereit) {
        const std::size_t da = z.fifo.fuellung();
        const std::size_t teil = static_cast<std::size_t>(s->wiedergabeteil.load(std::memory_order_relaxed));
        z.bereit = da >= teil;
        if (z.bereit) {
            if (da > teil && angleichen.load(std::memory_order_relaxed)) z.fifo.verwerfen(da - teil);
            z.gleichlauf.neustart();
        }
        std::memset(stream, 0, static_cast<std::size_t>(len));
        return;
    }
    if (angleichen.load(std::memory_order_relaxed)) {
        if (!z.gleichlauf.spielen(z.fifo, s->zweitwartend(), out, n)) z.bereit = false;
        return;
    }
    const std::size_t da = z.fifo.lesen(out, n);
    if (da < n) {
        std::memset(out + da, 0, (n - da) * sizeof(std::int16_t));
        z.bereit = false;
    }
}

double Tsdlaudio::zweitlatenzms() const
{
    if (!zweit_.dev) return -1.0;
    // Following the clock, the fill is known from its first played request on; before, nothing.
    if (angleichen.load(std::memory_order_relaxed) && zweit_.gleichlauf.fuellung() <= 0) return -1.0;
    const double rate = format_.samplespersec ? format_.samplespersec : 11025;
    const int teil = wiedergabeteil.load(std::memory_order_relaxed);
    const int ein = in_.dev ? std::max(0, in_.puffer.load(std::memory_order_relaxed) - teil) : 0;
    const int aus = zweit_.puffer.load(std::memory_order_relaxed);
    const double samples = angleichen.load(std::memory_order_relaxed)
                               ? zweit_.gleichlauf.fuellung() + ein + aus
                               : teil + ein + static_cast<double>(zweit_.fifo.fuellung()) + aus;
    return 1000.0 * samples / rate;
}

void zweitausgabe(bool an)
{
    zweitwunsch.store(an);
    if (an) return;
    // The watchdogs close it within a tick; the caller may unload the sink only after that, or
    // the server would move the stream onto another sink.
    const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < frist) {
        {
            std::lock_guard g(sdlsteuer);
            if (std::none_of(instanzen().begin(), instanzen().end(), [](const Tsdlaudio* a) { return a->zweitoffen(); }))
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

double zweitausgabelatenzms()
{
    std::lock_guard g(sdlsteuer);
    for (const Tsdlaudio* a : instanzen())
        if (a->zweitoffen()) return a->zweitlatenzms();
    return -1.0;
}

Taudiogeraet& soundkarte()
{
    static Tsdlaudio karte;
    return karte;
}

// --- device choice ---------------------------------------------------------------------------

Tgeraeteliste audiogeraeteliste()
{
    Tgeraeteliste l;
    std::lock_guard g(sdlsteuer);
    if (!sdlaudiostart()) {
        l.fehler = SDL_GetError();
        return l;
    }
    const Tserverliste server = pulseserver() ? serverliste() : Tserverliste{};
    for (bool aufnahme : {true, false}) {
        auto& e = aufnahme ? l.aufnahmeeintraege : l.wiedergabeeintraege;
        e = eintraege(aufnahme, &server);
        auto& namen = aufnahme ? l.aufnahme : l.wiedergabe;
        for (const auto& x : e) namen.push_back(x.anzeige);
        // The server's own default where it tells it: SDL's guess may name another device.
        std::string& standard = aufnahme ? l.standardaufnahme : l.standardwiedergabe;
        const std::string& serverstandard = aufnahme ? server.standardquelle : server.standardsenke;
        if (server.da && !serverstandard.empty()) {
            for (const auto& x : e)
                if (x.servername == serverstandard) standard = x.anzeige;
            continue;
        }
        char* sdlstandard = nullptr;
        SDL_AudioSpec spec{};
        if (SDL_GetDefaultAudioInfo(&sdlstandard, &spec, aufnahme ? 1 : 0) == 0 && sdlstandard) {
            for (const auto& x : e)
                if (x.sdlname == sdlstandard) standard = x.anzeige;
            SDL_free(sdlstandard);
        }
    }
    return l;
}

std::string audiorueckkopplung()
{
    const Tgeraeteliste l = audiogeraeteliste();
    std::string wahl[2];
    {
        std::lock_guard g(sdlsteuer);
        wahl[0] = gewuenscht[0];
        wahl[1] = gewuenscht[1];
    }
    auto finden = [&](bool aufnahme) -> const Tgeraeteeintrag* {
        const auto& e = aufnahme ? l.aufnahmeeintraege : l.wiedergabeeintraege;
        const std::string& name = wahl[aufnahme ? 1 : 0].empty() ? (aufnahme ? l.standardaufnahme : l.standardwiedergabe)
                                                                 : wahl[aufnahme ? 1 : 0];
        for (const auto& x : e)
            if (x.anzeige == name || x.sdlname == name || (!x.servername.empty() && x.servername == name)) return &x;
        return nullptr;
    };
    return rueckkopplung(finden(true), finden(false));
}

void audiogeraetwaehlen(bool aufnahme, const std::string& name)
{
    std::lock_guard g(sdlsteuer);
    if (gewuenscht[aufnahme ? 1 : 0] == name) return;
    gewuenscht[aufnahme ? 1 : 0] = name;
    ++wahlstand;
}

std::string audiogeraetgewaehlt(bool aufnahme)
{
    std::lock_guard g(sdlsteuer);
    return gewuenscht[aufnahme ? 1 : 0];
}

bool audiogeraetersatz(bool aufnahme)
{
    std::lock_guard g(sdlsteuer);
    return std::any_of(instanzen().begin(), instanzen().end(), [&](const Tsdlaudio* a) { return a->ersatz(aufnahme); });
}

std::uint64_t audiogeraetestand() { return geraetestand.load(); }

bool audiogeraetsuchen(const std::vector<std::string>& namen, std::string_view muster, std::string& treffer,
                       std::string& fehler)
{
    for (const auto& n : namen)
        if (n == muster) {
            treffer = n;
            return true;
        }
    auto klein = [](std::string_view s) {
        std::string k(s);
        for (auto& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return k;
    };
    const std::string m = klein(muster);
    std::vector<std::string> passend;
    for (const auto& n : namen)
        if (!m.empty() && klein(n).find(m) != std::string::npos) passend.push_back(n);
    if (passend.size() == 1) {
        treffer = passend[0];
        return true;
    }
    // Piece by piece: g++ 12 misreports chains of string + on -O3.
    fehler.clear();
    if (passend.empty()) {
        fehler.append("no device matches '").append(muster).append("'");
    } else {
        fehler.append("'").append(muster).append("' matches ").append(std::to_string(passend.size())).append(" devices");
    }
    return false;
}
