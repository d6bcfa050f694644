#pragma once
// The SDL implementation of the sound device operations: one capture and one playback device,
// the defaults, watched by a thread of their own that reopens them after a loss.
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "plattform/audio_gleichlauf.h"
#include "plattform/audio_pulsewiedergabe.h"
#include "plattform/audio_warteschlangen.h"
#include "lauf/audiogeraet.h"

class Tsdlaudio final : public Taudiogeraet {
public:
    Tsdlaudio();
    ~Tsdlaudio() override;
    Tsdlaudio(const Tsdlaudio&) = delete;
    Tsdlaudio& operator=(const Tsdlaudio&) = delete;

    bool outopen(const Twaveformat& format) override;
    bool outprepareheader(Twaveheader& h) override;
    bool outwrite(Twaveheader& h) override;
    void outreset() override;
    void outclose() override;

    bool inopen(const Twaveformat& format, Twaveincallback callback, void* instanz) override;
    bool inprepareheader(Twaveheader& h) override;
    bool inaddbuffer(Twaveheader& h) override;
    bool instart() override;
    void inreset() override;
    void inclose() override;

    // From the device buffers, the block and the samples waiting for playback.
    double latenzms() const override;

    // Whether a chosen device of an open stream is missing and the default stands in.
    // With the control lock held.
    bool ersatz(bool aufnahme) const { return (aufnahme ? in_ : out_).offen && (aufnahme ? in_ : out_).ersatz; }

    // Samples per playback request, from the latency setting at each open; the playback side
    // keeps one request in reserve. Playing straight into PulseAudio, the requests are smaller,
    // and this is the reserve and the size of the server's buffer beyond its minimum.
    int wiedergabeblock = 512;
    // Samples per cycle (a block, or a part of one in the low-delay mode), from the latency
    // setting at each open of a direction: capture requests that many at most, and playback
    // starts and measures its reserve from it.
    std::atomic<int> aufnahmeteil{1024}, wiedergabeteil{1024};

    // Playback requests that found nothing to play after playing had begun; capture requests
    // that found no buffer queued. Both mean a gap in the sound.
    std::uint64_t leerlaeufe() const noexcept
    {
        return leerlaeufe_.load(std::memory_order_relaxed) + pulse_.unterlaeufe();
    }
    std::uint64_t ueberlaeufe() const noexcept { return ueberlaeufe_.load(std::memory_order_relaxed); }
    // Cross-faded jumps over a pile-up and switches between one-for-one and resampling.
    std::uint64_t angleiche() const noexcept { return gleichlauf_.spruenge() + gleichlauf_.wechsel(); }
    // The playback's ratio to the capture clock in ppm (0 while one for one); NaN when not
    // following.
    double taktppm() const override;
    const Tgleichlauf& gleichlauf() const noexcept { return gleichlauf_; }
    // Off: every request of every device plays exactly what the cycle produced, however the
    // clocks drift.
    static inline std::atomic<bool> angleichen{true};

    // The second playback on the sink "ohrwald" (audio_virtuell.h), wished for by zweitausgabe
    // (audio_sdl.h): opened and closed by the watchdog, or closed at once by zweitschliessen.
    // With the control lock held.
    void zweitschliessen();
    bool zweitoffen() const { return zweit_.dev != 0; }
    // Its delay like latenzms; negative while it does not play.
    double zweitlatenzms() const;

private:
    struct Trichtung {
        SDL_AudioDeviceID dev = 0;
        bool offen = false;   // opened by the program (the device itself may be gone)
        bool laeuft = false;  // started by the program
        bool gemeldet = false; // a loss has been reported and not yet its end
        std::atomic<std::uint64_t> puls{0}; // callbacks so far, for the watchdog
        std::uint64_t letzterpuls = 0;
        std::uint64_t geoeffnetpuls = 0; // puls at the opening: no callback yet while equal
        int stilleticks = 0;
        int wiederticks = 0;
        std::string geoeffnet;       // the chosen name in use; empty: the default
        bool ersatz = false;         // the chosen device is missing; the default stands in
        std::uint64_t wahlgesehen = 0;
        std::uint64_t standgesehen = 0;
        std::atomic<int> puffer{0};  // samples per device request, as SDL gave it
    };

    static void SDLCALL aufnahmecallback(void* self, Uint8* stream, int len);
    static void SDLCALL wiedergabecallback(void* self, Uint8* stream, int len);
    // The same for the playback straight into PulseAudio, which may wait for a late block.
    static bool pulseliefern(void* self, std::int16_t* aus, std::size_t n, double imserver) noexcept;
    void leerlauf(std::int16_t* out, std::size_t da, std::size_t n) noexcept; // playback thread
    bool anfangen() noexcept;                                                  // playback thread
    void folgen(std::int64_t jetzt, double wartend, std::int16_t* out, std::size_t n) noexcept; // playback thread

    // These run with the control lock held (program thread or watchdog, never an audio thread).
    bool oeffnen(bool aufnahme);
    SDL_AudioDeviceID geraetoeffnen(bool aufnahme, const SDL_AudioSpec& want);
    bool pulseoeffnen(int anfrage, int polster, std::string& fehler);
    void pausieren(Trichtung& r, bool pause);
    void schliessen(bool aufnahme);
    void melden(bool aufnahme, const char* grund);
    void pruefen();
    void waechterstarten();
    void waechterbeenden();
    void waechter();

    Twaveformat format_{};
    Twaveincallback callback_ = nullptr;
    void* instanz_ = nullptr;
    Trichtung in_, out_;
    // The main playback straight into PulseAudio: out_.dev then holds `pulsegeraet`.
    Tpulsewiedergabe pulse_;
    std::atomic<int> nachpuffer_{0}; // samples a request's first one waits after leaving the queue

    Theaderqueue queue_;
    std::uint32_t fuellstand_ = 0; // bytes already in the first queued buffer; capture thread
    Tsamplefifo fifo_;
    bool bereit_ = false; // playback has its reserve; playback thread
    Twartemass wartend_; // a new block's wait for playback in samples (smoothed)
    std::atomic<std::int64_t> gelesen_{0}; // steady clock of the last playback request, ns
    int wartezeit(std::size_t fuellung) const noexcept; // capture thread
    std::atomic<std::uint64_t> leerlaeufe_{0}, ueberlaeufe_{0};
    Tgleichlauf gleichlauf_; // playback thread
    // The steady clock when the latest block reached the queue, with a sequence count that is
    // odd while a block is being written, so the playback reads queue and time together.
    std::atomic<std::uint32_t> blockfolge_{0};
    std::atomic<std::int64_t> blockzeit_{0};
    double wartendjetzt() const noexcept; // playback thread
    // The capture's clock, which the blocks' due times come from (blockzeit_): capture thread.
    // Started afresh with another capture device.
    Taufnahmeuhr aufnahmeuhr_;
    std::uint32_t uhrblock_ = 0;
    std::atomic<bool> uhrneu_{true};
    std::atomic<bool> leergelaufen_{false}; // the playback ran dry: told to the capture's clock
    const bool uhran_; // unless OHRWALD_AUFNAHMEUHR=0

    // The second playback: fed the same blocks by outwrite, played on a device thread of its
    // own and following the capture's clock on its own, so the main playback waits for nothing.
    struct Tzweit {
        SDL_AudioDeviceID dev = 0;
        std::atomic<bool> an{false}; // outwrite feeds it
        Tsamplefifo fifo;
        bool bereit = false;         // its playback thread
        Tgleichlauf gleichlauf;
        std::atomic<std::uint32_t> blockfolge{0};
        std::atomic<std::int64_t> blockzeit{0};
        std::atomic<int> puffer{0};
        int suchticks = 0;           // watchdog ticks until the next look for the sink
        int ungelistet = 0;          // looks in a row that SDL did not list it
    };
    Tzweit zweit_;
    static void SDLCALL zweitcallback(void* self, Uint8* stream, int len);
    void zweitpruefen(); // with the control lock held
    double zweitwartend() const noexcept; // its playback thread

    std::thread waechter_;
    std::mutex waechtermutex_;
    std::condition_variable waechterwecker_;
    bool waechterende_ = false;
};

// The playback behind pufferquelle and stromquelle, for its counters.
const Tsdlaudio& quellenwiedergabe();
