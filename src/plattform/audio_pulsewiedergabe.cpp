#include "plattform/audio_pulsewiedergabe.h"

#include <pulse/pulseaudio.h>

#include <chrono>

#include "plattform/audio_spur.h"

Tpulsewiedergabe::~Tpulsewiedergabe() { schliessen(); }

void Tpulsewiedergabe::kontextstatus(pa_context*, void* self)
{
    auto* w = static_cast<Tpulsewiedergabe*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(w->ctx_))) w->verloren_.store(true, std::memory_order_relaxed);
    pa_threaded_mainloop_signal(w->ml_, 0);
}

void Tpulsewiedergabe::stromstatus(pa_stream* s, void* self)
{
    auto* w = static_cast<Tpulsewiedergabe*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(s))) w->verloren_.store(true, std::memory_order_relaxed);
    pa_threaded_mainloop_signal(w->ml_, 0);
}

void Tpulsewiedergabe::schreibbar(pa_stream*, std::size_t, void* self) { static_cast<Tpulsewiedergabe*>(self)->nachliefern(); }

void Tpulsewiedergabe::unterlauf(pa_stream*, void* self)
{
    static_cast<Tpulsewiedergabe*>(self)->unterlaeufe_.fetch_add(1, std::memory_order_relaxed);
    const auto jetzt = std::chrono::steady_clock::now().time_since_epoch();
    audiospur::merken(audiospur::leer, std::chrono::duration_cast<std::chrono::nanoseconds>(jetzt).count(), 1);
}

void Tpulsewiedergabe::frist(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    auto* w = static_cast<Tpulsewiedergabe*>(self);
    w->fristum_ = true;
    pa_threaded_mainloop_signal(w->ml_, 0);
}

void Tpulsewiedergabe::wecker(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    static_cast<Tpulsewiedergabe*>(self)->nachliefern();
}

// Fills the server's buffer request by request while the samples are there; a request that is
// not answered is asked again shortly, and the server meanwhile plays what it holds.
void Tpulsewiedergabe::nachliefern() noexcept
{
    if (!laeuft_ || !strom_ || pa_stream_get_state(strom_) != PA_STREAM_READY) return;
    pa_context_rttime_restart(ctx_, wecker_, PA_USEC_INVALID);
    std::size_t platz = pa_stream_writable_size(strom_);
    if (platz == static_cast<std::size_t>(-1)) return;
    const std::size_t bytes = static_cast<std::size_t>(anfrage_) * sizeof(std::int16_t);
    // What the server's buffer holds, as of its latest request: its target less what it asked
    // for. A request that waited finds it lower.
    const pa_buffer_attr* a = pa_stream_get_buffer_attr(strom_);
    const double ziel = a ? static_cast<double>(a->tlength) : 0.0;
    while (platz >= bytes) {
        const double imserver = a ? (ziel - static_cast<double>(platz)) / sizeof(std::int16_t) : 0.0;
        if (!lieferant_(user_, daten_, static_cast<std::size_t>(anfrage_), imserver)) {
            pa_context_rttime_restart(ctx_, wecker_, pa_rtclock_now() + wartemikros);
            return;
        }
        if (pa_stream_write(strom_, daten_, bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            verloren_.store(true, std::memory_order_relaxed);
            return;
        }
        platz -= bytes;
    }
}

bool Tpulsewiedergabe::oeffnen(const std::string& senke, int rate, int anfrage, int puffer, const char* name,
                               Tlieferant lieferant, void* user, std::string& fehler)
{
    schliessen();
    if (anfrage <= 0 || static_cast<std::size_t>(anfrage) > groesst || puffer < anfrage) {
        fehler = "unsupported request size";
        return false;
    }
    anfrage_ = anfrage;

    lieferant_ = lieferant;
    user_ = user;
    laeuft_ = false;
    verloren_.store(false, std::memory_order_relaxed);
    ml_ = pa_threaded_mainloop_new();
    if (!ml_) {
        fehler = "no PulseAudio main loop";
        return false;
    }
    pa_threaded_mainloop_lock(ml_);
    bool ok = false;
    fristum_ = false;
    pa_time_event* fristzeit = nullptr;
    ctx_ = pa_context_new(pa_threaded_mainloop_get_api(ml_), "Ohrwald");
    if (ctx_) {
        pa_context_set_state_callback(ctx_, kontextstatus, this);
        // A server that accepts the connection and then answers nothing is given up on.
        fristzeit = pa_context_rttime_new(ctx_, pa_rtclock_now() + fristmikros, frist, this);
        if (pa_context_connect(ctx_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0
            && pa_threaded_mainloop_start(ml_) >= 0) {
            pa_context_state_t st;
            while ((st = pa_context_get_state(ctx_)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(st) && !fristum_)
                pa_threaded_mainloop_wait(ml_);
            ok = st == PA_CONTEXT_READY;
        }
    }
    if (ok) {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate), 1};
        strom_ = pa_stream_new(ctx_, name, &spec, nullptr);
        ok = strom_ != nullptr;
    }
    if (ok) {
        pa_stream_set_state_callback(strom_, stromstatus, this);
        pa_stream_set_write_callback(strom_, schreibbar, this);
        pa_stream_set_underflow_callback(strom_, unterlauf, this);
        wecker_ = pa_context_rttime_new(ctx_, PA_USEC_INVALID, wecker, this);
        pa_buffer_attr a{};
        a.maxlength = static_cast<std::uint32_t>(-1);
        a.tlength = static_cast<std::uint32_t>(puffer * sizeof(std::int16_t));
        // Playback starts, and starts again after running dry, with the first request written:
        // the server's own default (nearly all of its buffer) would wait for more than the
        // buffer has room for between two of its requests.
        a.prebuf = static_cast<std::uint32_t>(anfrage * sizeof(std::int16_t));
        // Asked in requests of our size, and the sink taking that much at a time (early
        // requests): with the latency split between buffer and sink, as the server does by
        // default, the buffer here ran dry several times a second.
        a.minreq = static_cast<std::uint32_t>(anfrage * sizeof(std::int16_t));
        a.fragsize = static_cast<std::uint32_t>(-1);
        auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_EARLY_REQUESTS | PA_STREAM_START_CORKED);
        // A chosen sink that goes away ends the stream rather than moving it elsewhere.
        if (!senke.empty()) flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_DONT_MOVE);
        ok = pa_stream_connect_playback(strom_, senke.empty() ? nullptr : senke.c_str(), &a, flags, nullptr, nullptr)
             >= 0;
        if (ok) {
            pa_stream_state_t st;
            while ((st = pa_stream_get_state(strom_)) != PA_STREAM_READY && PA_STREAM_IS_GOOD(st) && !fristum_)
                pa_threaded_mainloop_wait(ml_);
            ok = st == PA_STREAM_READY;
        }
        if (ok) {
            // A request is served once the buffer has room for one; the server asks in steps of
            // minreq, so it then holds half a step less on average.
            const pa_buffer_attr* b = pa_stream_get_buffer_attr(strom_);
            ueblich_ = b ? (static_cast<double>(b->tlength) - 1.5 * b->minreq) / sizeof(std::int16_t) : 0.0;
        }
    }
    if (fristzeit) pa_threaded_mainloop_get_api(ml_)->time_free(fristzeit);
    if (!ok) fehler = fristum_ ? "the sound server did not answer" : ctx_ ? pa_strerror(pa_context_errno(ctx_)) : "no PulseAudio context";
    pa_threaded_mainloop_unlock(ml_);
    if (!ok) schliessen();
    return ok;
}

void Tpulsewiedergabe::laufen(bool an)
{
    if (!ml_) return;
    pa_threaded_mainloop_lock(ml_);
    laeuft_ = an;
    if (strom_ && pa_stream_get_state(strom_) == PA_STREAM_READY) {
        if (pa_operation* o = pa_stream_cork(strom_, an ? 0 : 1, nullptr, nullptr)) pa_operation_unref(o);
        if (an) nachliefern();
        else pa_context_rttime_restart(ctx_, wecker_, PA_USEC_INVALID);
    }
    pa_threaded_mainloop_unlock(ml_);
}

void Tpulsewiedergabe::schliessen()
{
    if (!ml_) return;
    pa_threaded_mainloop_lock(ml_);
    laeuft_ = false;
    if (wecker_) {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(ml_);
        api->time_free(wecker_);
        wecker_ = nullptr;
    }
    if (strom_) {
        pa_stream_set_write_callback(strom_, nullptr, nullptr);
        pa_stream_set_state_callback(strom_, nullptr, nullptr);
        pa_stream_set_underflow_callback(strom_, nullptr, nullptr);
        pa_stream_disconnect(strom_);
        pa_stream_unref(strom_);
        strom_ = nullptr;
    }
    if (ctx_) {
        pa_context_set_state_callback(ctx_, nullptr, nullptr);
        pa_context_disconnect(ctx_);
        pa_context_unref(ctx_);
        ctx_ = nullptr;
    }
    pa_threaded_mainloop_unlock(ml_);
    pa_threaded_mainloop_stop(ml_);
    pa_threaded_mainloop_free(ml_);
    ml_ = nullptr;
}
