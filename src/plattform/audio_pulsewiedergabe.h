#pragma once
// Playback straight into a PulseAudio server, for the main playback when SDL's backend is
// PulseAudio's.
//
// SDL asks the server for a buffer of one request (11.6 ms at the default latency), and a PulseAudio
// null sink here then played silence dozens of times in ten minutes, to any client with so small a
// buffer; every such gap stepped the delay up and cost a cross-fade. SDL also has to fill every
// request at once, block or no block. This stream asks for a buffer of its own size, in small
// requests that the sink takes one at a time, and a request that finds its block not there yet
// waits for it (the server plays on from its buffer) instead of playing silence.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_time_event;

class Tpulsewiedergabe {
public:
    // Runs on the stream's own thread, the playback's audio thread: n samples into `aus`, or
    // false when they are not there yet (it is asked again within a few ms). `imserver`: the
    // samples in the server's buffer before these.
    using Tlieferant = bool (*)(void* user, std::int16_t* aus, std::size_t n, double imserver) noexcept;

    Tpulsewiedergabe() = default;
    ~Tpulsewiedergabe();
    Tpulsewiedergabe(const Tpulsewiedergabe&) = delete;
    Tpulsewiedergabe& operator=(const Tpulsewiedergabe&) = delete;

    // senke: the server's own name of the sink, empty for its default. anfrage: samples per
    // request; puffer: the latency asked of the server, which keeps about half of it in the
    // stream's buffer and half in the sink's. Starts corked. Waits for the server (a few
    // seconds at most); false and a reason when there is no stream.
    bool oeffnen(const std::string& senke, int rate, int anfrage, int puffer, const char* name, Tlieferant lieferant,
                 void* user, std::string& fehler);
    void schliessen();
    bool offen() const noexcept { return ml_ != nullptr; }
    // Corked plays nothing and asks for nothing.
    void laufen(bool an);
    // The stream or its server went away.
    bool verloren() const noexcept { return verloren_.load(std::memory_order_relaxed); }
    // Times the server found nothing to play after playing had begun: a gap in the sound.
    std::uint64_t unterlaeufe() const noexcept { return unterlaeufe_.load(std::memory_order_relaxed); }
    // The samples the server's buffer usually holds when it asks for a request.
    double ueblich() const noexcept { return ueblich_; }

    static constexpr int wartemikros = 2000;    // a request waiting for its block asks again after this
    static constexpr int fristmikros = 5000000; // how long opening waits for the server

private:
    static void kontextstatus(pa_context* c, void* self);
    static void stromstatus(pa_stream* s, void* self);
    static void schreibbar(pa_stream* s, std::size_t bytes, void* self);
    static void unterlauf(pa_stream* s, void* self);
    static void wecker(struct pa_mainloop_api* api, pa_time_event* e, const struct timeval* tv, void* self);
    static void frist(struct pa_mainloop_api* api, pa_time_event* e, const struct timeval* tv, void* self);
    void nachliefern() noexcept; // on the stream's thread, with its lock held

    pa_threaded_mainloop* ml_ = nullptr;
    pa_context* ctx_ = nullptr;
    pa_stream* strom_ = nullptr;
    pa_time_event* wecker_ = nullptr;
    Tlieferant lieferant_ = nullptr;
    void* user_ = nullptr;
    int anfrage_ = 128;
    double ueblich_ = 0;
    bool laeuft_ = false; // on the stream's thread, or with its lock held
    bool fristum_ = false;
    static constexpr std::size_t groesst = 4096;
    std::int16_t daten_[groesst] = {};
    std::atomic<bool> verloren_{false};
    std::atomic<std::uint64_t> unterlaeufe_{0};
};
