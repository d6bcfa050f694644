// The sound server's own device names, asked over libpulse: SDL hides them.
#include <pulse/pulseaudio.h>

#include <chrono>

#include "plattform/audio_geraetenamen.h"

namespace {

// Results gathered by the three callbacks below; offen counts the answers still due, and
// serverliste stops waiting once it reaches zero.
struct Tfrage {
    Tserverliste l;
    int offen = 0; // answers still to come
};

// Called once for each sink, then once more with a nonzero eol (end of list or failure), which
// counts this answer done; null strings become empty.
void senken(pa_context*, const pa_sink_info* i, int eol, void* p)
{
    auto* f = static_cast<Tfrage*>(p);
    if (eol) {
        --f->offen;
        return;
    }
    if (i) f->l.senken.push_back({i->index, i->name ? i->name : "", i->description ? i->description : "", ""});
}

void quellen(pa_context*, const pa_source_info* i, int eol, void* p)
{
    auto* f = static_cast<Tfrage*>(p);
    if (eol) {
        --f->offen;
        return;
    }
    if (i)
        f->l.quellen.push_back({i->index, i->name ? i->name : "", i->description ? i->description : "",
                                i->monitor_of_sink_name ? i->monitor_of_sink_name : ""});
}

// Called only once, so it always counts its answer done; a null reply leaves both defaults empty.
void server(pa_context*, const pa_server_info* i, void* p)
{
    auto* f = static_cast<Tfrage*>(p);
    if (i) {
        f->l.standardsenke = i->default_sink_name ? i->default_sink_name : "";
        f->l.standardquelle = i->default_source_name ? i->default_source_name : "";
    }
    --f->offen;
}

} // namespace

Tserverliste serverliste()
{
    Tfrage f;
    pa_mainloop* m = pa_mainloop_new();
    if (!m) return f.l;
    pa_context* c = pa_context_new(pa_mainloop_get_api(m), "Ohrwald");
    // No autospawn: asking must not start a server.
    if (c && pa_context_connect(c, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        bool gefragt = false;
        while (std::chrono::steady_clock::now() < frist) {
            const pa_context_state_t s = pa_context_get_state(c);
            if (s == PA_CONTEXT_FAILED || s == PA_CONTEXT_TERMINATED) break;
            // The three requests are sent only once, on the first pass that finds the context
            // ready.
            if (s == PA_CONTEXT_READY && !gefragt) {
                gefragt = true;
                f.offen = 3;
                // A request that failed to start never calls back, so its answer is counted off at
                // once.
                for (pa_operation* o : {pa_context_get_sink_info_list(c, senken, &f),
                                        pa_context_get_source_info_list(c, quellen, &f),
                                        pa_context_get_server_info(c, server, &f)})
                    if (o) pa_operation_unref(o);
                    else --f.offen;
            }
            // da is set only when every answer has come; a deadline or failure returns the list
            // with da false.
            if (gefragt && f.offen <= 0) {
                f.l.da = true;
                break;
            }
            // Each pass waits at most 100 ms for events, so the two-second deadline is checked at
            // least that often.
            if (pa_mainloop_prepare(m, 100000) < 0 || pa_mainloop_poll(m) < 0 || pa_mainloop_dispatch(m) < 0) break;
        }
        pa_context_disconnect(c);
    }
    if (c) pa_context_unref(c);
    pa_mainloop_free(m);
    return f.l;
}
