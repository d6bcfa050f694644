// The sink "ohrwald" on the sound server, loaded and unloaded over libpulse.
#include "plattform/audio_virtuell.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <functional>
#include <vector>

// The exact argument text the module is loaded with: a listed module counts as ours only when its
// name is module-null-sink and its argument equals this string character for character, so any
// change here stops an older run's leftover from being recognised and taken over.
const char* const virtuellesmodularg =
    "sink_name=ohrwald rate=11025 channels=1 format=s16le sink_properties=device.description=Ohrwald";

namespace {

constexpr const char* modulname = "module-null-sink";
constexpr const char* senkenname = "ohrwald";

// Index of the module loaded or taken over, PA_INVALID_INDEX when none; a load returns early while
// it is set.
std::uint32_t geladen = PA_INVALID_INDEX; // the module we hold
// Set only when the last load found a leftover; every load resets it first.
bool uebernommen = false;

// One connection to the server, driven by hand until a condition holds or the time is up.
class Tsitzung {
public:
    // Either pointer may stay null if libpulse fails; verbinden then reports no server because c_
    // is null.
    Tsitzung()
    {
        m_ = pa_mainloop_new();
        if (m_) c_ = pa_context_new(pa_mainloop_get_api(m_), "Ohrwald");
    }
    // The context is disconnected and released before the main loop it was made from is freed.
    ~Tsitzung()
    {
        if (c_) {
            pa_context_disconnect(c_);
            pa_context_unref(c_);
        }
        if (m_) pa_mainloop_free(m_);
    }
    Tsitzung(const Tsitzung&) = delete;
    Tsitzung& operator=(const Tsitzung&) = delete;

    // No autospawn: the program must not start a server.
    bool verbinden(std::string& fehler)
    {
        if (!c_ || pa_context_connect(c_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            fehler = "no PulseAudio sound server";
            return false;
        }
        // READY, FAILED and TERMINATED all end the wait, so a refused connection returns at once
        // instead of running out the five seconds.
        const bool ok = warten([&] {
            const pa_context_state_t s = pa_context_get_state(c_);
            return s == PA_CONTEXT_READY || s == PA_CONTEXT_FAILED || s == PA_CONTEXT_TERMINATED;
        });
        if (!ok || pa_context_get_state(c_) != PA_CONTEXT_READY) {
            fehler = "no PulseAudio sound server";
            return false;
        }
        return true;
    }
    // Runs the loop until `fertig` says so; false when the time is up or the connection broke.
    bool warten(const std::function<bool()>& fertig)
    {
        // Each round blocks at most 100 ms (prepare's timeout is in microseconds), so the
        // five-second deadline is checked about ten times a second even when nothing arrives.
        const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!fertig()) {
            if (std::chrono::steady_clock::now() > frist) return false;
            // One turn of the loop by hand; dispatch runs the libpulse callbacks, which set the
            // flags that `fertig` reads.
            if (pa_mainloop_prepare(m_, 100000) < 0 || pa_mainloop_poll(m_) < 0 || pa_mainloop_dispatch(m_) < 0)
                return false;
        }
        return true;
    }
    pa_context* c() const { return c_; }
    std::string letzterfehler() const { return pa_strerror(pa_context_errno(c_)); }

private:
    pa_mainloop* m_ = nullptr;
    pa_context* c_ = nullptr;
};

struct Tmodul {
    std::uint32_t index;
    std::string name, argument;
};

struct Tmodulfrage {
    std::vector<Tmodul> module;
    bool fertig = false;
};

// Called once per module and then once with eol set, which marks the query done; null names or
// arguments are stored as empty strings.
void modulantwort(pa_context*, const pa_module_info* i, int eol, void* p)
{
    auto* f = static_cast<Tmodulfrage*>(p);
    if (eol) {
        f->fertig = true;
        return;
    }
    if (i) f->module.push_back({i->index, i->name ? i->name : "", i->argument ? i->argument : ""});
}

bool ist_unser(const Tmodul& m) { return m.name == modulname && m.argument == virtuellesmodularg; }

bool module(Tsitzung& s, std::vector<Tmodul>& liste)
{
    Tmodulfrage f;
    // Completion is seen through f.fertig, not through the operation, so the reference is dropped
    // at once.
    pa_operation* o = pa_context_get_module_info_list(s.c(), modulantwort, &f);
    if (!o) return false;
    pa_operation_unref(o);
    if (!s.warten([&] { return f.fertig; })) return false;
    liste = std::move(f.module);
    return true;
}

struct Tsenkenfrage {
    bool da = false, fertig = false;
};

// Any info before the eol call means a sink of that name exists; eol ends the query either way.
void senkenantwort(pa_context*, const pa_sink_info* i, int eol, void* p)
{
    auto* f = static_cast<Tsenkenfrage*>(p);
    if (eol) {
        f->fertig = true;
        return;
    }
    if (i) f->da = true;
}

struct Tladefrage {
    std::uint32_t index = PA_INVALID_INDEX;
    bool fertig = false;
};

// Called once; an index of PA_INVALID_INDEX means the server refused the load.
void ladeantwort(pa_context*, std::uint32_t index, void* p)
{
    auto* f = static_cast<Tladefrage*>(p);
    f->index = index;
    f->fertig = true;
}

// Marks the unload answered; the success flag is not looked at.
void erfolgantwort(pa_context*, int, void* p) { *static_cast<bool*>(p) = true; }

} // namespace

bool virtuellessenkeladen(std::string& fehler)
{
    uebernommen = false;
    // A repeated load while holding a module returns true without contacting the server, and
    // reports no takeover.
    if (geladen != PA_INVALID_INDEX) return true;
    Tsitzung s;
    if (!s.verbinden(fehler)) return false;
    std::vector<Tmodul> liste;
    if (!module(s, liste)) {
        fehler = "the sound server does not list its modules (" + s.letzterfehler() + ")";
        return false;
    }
    // A run killed without its end left its sink: that one is taken over.
    for (const auto& m : liste)
        if (ist_unser(m)) {
            geladen = m.index;
            uebernommen = true;
            return true;
        }
    Tsenkenfrage sf;
    if (pa_operation* o = pa_context_get_sink_info_by_name(s.c(), senkenname, senkenantwort, &sf)) {
        pa_operation_unref(o);
        // If the lookup cannot be started or times out, sf.da stays false and the load is
        // attempted.
        s.warten([&] { return sf.fertig; });
    }
    // Our own leftovers were matched above, so a sink with this name here belongs to something
    // else.
    if (sf.da) {
        fehler = "a sink named 'ohrwald' is there already and Ohrwald did not make it; left alone";
        return false;
    }
    Tladefrage lf;
    pa_operation* o = pa_context_load_module(s.c(), modulname, virtuellesmodularg, ladeantwort, &lf);
    if (!o) {
        fehler = "the sound server cannot load modules (" + s.letzterfehler() + ")";
        return false;
    }
    pa_operation_unref(o);
    // Fails both when no answer came within the limit and when the answer was an invalid index.
    if (!s.warten([&] { return lf.fertig; }) || lf.index == PA_INVALID_INDEX) {
        fehler = "the sound server cannot load modules (" + s.letzterfehler() + ")";
        return false;
    }
    geladen = lf.index;
    return true;
}

void virtuellessenkeentladen()
{
    if (geladen == PA_INVALID_INDEX) return;
    const std::uint32_t index = geladen;
    // Cleared before the server is asked, so even when the unload fails or is skipped, the program
    // no longer counts a module as held.
    geladen = PA_INVALID_INDEX;
    Tsitzung s;
    std::string fehler;
    if (!s.verbinden(fehler)) return;
    // Only while it is still ours: someone may have unloaded it, and the index is then another's.
    std::vector<Tmodul> liste;
    if (!module(s, liste)) return;
    bool unser = false;
    // Both the index and our exact name and arguments must match.
    for (const auto& m : liste) unser = unser || (m.index == index && ist_unser(m));
    if (!unser) return;
    bool fertig = false;
    if (pa_operation* o = pa_context_unload_module(s.c(), index, erfolgantwort, &fertig)) {
        pa_operation_unref(o);
        // The outcome is not checked: the call returns after the answer or after the five-second
        // limit.
        s.warten([&] { return fertig; });
    }
}

// Reflects only the most recent virtuellessenkeladen call.
bool virtuellessenkeuebernommen() { return uebernommen; }
