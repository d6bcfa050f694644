/*
 * Follows a radio receiver over the network through hamlib's rigctld client: a worker thread
 * probes the address, opens hamlib, polls frequency, mode and passband at a fixed interval, and on
 * any failure closes, waits and tries again with a doubling wait up to a ceiling. The owner and
 * the worker share a Geteilt block through shared_ptr, guarded by one mutex: the worker publishes
 * Tfunkstand snapshots with a rising sequence number, the owner reads them with stand() and stops
 * the worker by setting halt and waking the condition variable. Failures go to an optional stream,
 * each distinct message once.
 */
#include "plattform/funk_hamlib.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include <hamlib/rig.h>

#include "kern/verketten.h"

// Every field is read and written under sperre; halt asks the worker to stop, fertig is the
// worker's last act, stand the latest published snapshot.
struct Tfunkverbindung::Geteilt {
    mutable std::mutex sperre;
    std::condition_variable wecker;
    bool halt = false;
    bool fertig = false;
    Tfunkstand stand;
};

namespace {

using Geteilt = Tfunkverbindung::Geteilt;
using namespace std::chrono_literals;

// hamlib's own messages would fill the terminal on every failed attempt; ours say enough.
int still(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) { return 0; }

void hamlibstill()
{
    // hamlib's debug level and callback are process-wide, so they are set once however many
    // connections are made.
    static std::once_flag einmal;
    std::call_once(einmal, [] {
        rig_set_debug(RIG_DEBUG_NONE);
        rig_set_debug_callback(still, nullptr);
    });
}

// hamlib's short text for an error code, one line.
std::string hamlibfehler(const char* was, int e)
{
    const char* t = rigerror2(e);
    std::string s = t ? t : "";
    // Keeps the first line of hamlib's text; an empty one becomes a number, e.g. "reading the
    // mode: error -5".
    s = s.substr(0, s.find_first_of("\r\n"));
    if (s.empty()) s = "error " + std::to_string(e);
    return verketten({was, ": ", s});
}

// A connect that gives up after `ms`: hamlib's own waits for the system's much longer one when
// a host does not answer at all. Empty when the port takes connections.
std::string erreichbar(const Tfunkadresse& a, int ms)
{
    addrinfo hinweis{};
    hinweis.ai_family = AF_UNSPEC;
    hinweis.ai_socktype = SOCK_STREAM;
    addrinfo* liste = nullptr;
    const std::string port = std::to_string(a.port);
    // Resolves to every address of the host for the port, IPv4 and IPv6 alike, tried in order
    // until one connects.
    if (const int e = ::getaddrinfo(a.host.c_str(), port.c_str(), &hinweis, &liste); e != 0)
        return verketten({"cannot find host '", a.host, "': ", ::gai_strerror(e)});
    std::string fehler = "no address";
    for (addrinfo* i = liste; i; i = i->ai_next) {
        // Non-blocking, so connect returns at once with EINPROGRESS and poll bounds the wait by
        // ms.
        const int fd = ::socket(i->ai_family, i->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, i->ai_protocol);
        if (fd < 0) {
            fehler = std::strerror(errno);
            continue;
        }
        int e = 0;
        if (::connect(fd, i->ai_addr, i->ai_addrlen) != 0) {
            e = errno;
            if (e == EINPROGRESS) {
                pollfd p{fd, POLLOUT, 0};
                const int r = ::poll(&p, 1, ms);
                if (r == 0) e = ETIMEDOUT;
                else if (r < 0) e = errno;
                else {
                    // Once poll reports the socket writable, SO_ERROR holds the connect's outcome:
                    // 0 when it succeeded.
                    socklen_t l = sizeof e;
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &e, &l);
                }
            }
        }
        ::close(fd);
        // The probe socket is closed in every case; success only shows the port accepts, hamlib
        // connects on its own afterwards.
        if (e == 0) {
            ::freeaddrinfo(liste);
            return {};
        }
        // Each failing address overwrites the message, so only the last one's reason is returned.
        fehler = verketten({"cannot connect: ", e == ETIMEDOUT ? verketten({"no answer within ", std::to_string(ms), " ms"})
                                                               : std::string(std::strerror(e))});
    }
    ::freeaddrinfo(liste);
    return fehler;
}

class Trig {
public:
    ~Trig() { schliessen(); }

    std::string oeffnen(const Tfunkadresse& a, const Tfunktakt& takt)
    {
        hamlibstill();
        // The probe fails within antwortms on a silent host before hamlib's own connect is tried.
        if (std::string f = erreichbar(a, takt.antwortms); !f.empty()) return f;
        rig_ = rig_init(RIG_MODEL_NETRIGCTL);
        if (!rig_) return "hamlib has no network rig";
        const std::string pfad = a.text();
        const std::string ms = std::to_string(takt.antwortms);
        // hamlib's timeout is the same antwortms and retries are zero, so a dead link shows after
        // one timeout.
        rig_set_conf(rig_, rig_token_lookup(rig_, "rig_pathname"), pfad.c_str());
        rig_set_conf(rig_, rig_token_lookup(rig_, "timeout"), ms.c_str());
        rig_set_conf(rig_, rig_token_lookup(rig_, "retry"), "0");
        // A handle that never opened is cleaned up without rig_close; offen_ tells schliessen
        // which calls apply.
        if (const int e = rig_open(rig_); e != RIG_OK) {
            rig_cleanup(rig_);
            rig_ = nullptr;
            return hamlibfehler("opening", e);
        }
        offen_ = true;
        // Every poll asks the receiver; hamlib's cache would hide a change for a while.
        rig_set_cache_timeout_ms(rig_, HAMLIB_CACHE_ALL, 0);
        return {};
    }

    std::string abfragen(Tfunkstand& s)
    {
        freq_t f = 0;
        rmode_t m = RIG_MODE_NONE;
        pbwidth_t b = 0;
        // An error on either read returns its message and leaves s untouched.
        if (const int e = rig_get_freq(rig_, RIG_VFO_CURR, &f); e != RIG_OK) return hamlibfehler("reading the frequency", e);
        if (const int e = rig_get_mode(rig_, RIG_VFO_CURR, &m, &b); e != RIG_OK) return hamlibfehler("reading the mode", e);
        s.frequenz = f;
        const char* name = rig_strrmode(m);
        s.modus = name ? name : "";
        // Passband is clamped to 0..1'000'000 before narrowing to 32 bits.
        s.passband = static_cast<std::int32_t>(std::clamp<pbwidth_t>(b, 0, 1'000'000));
        return {};
    }

    void schliessen()
    {
        // A second call finds rig_ null and does nothing.
        if (!rig_) return;
        if (offen_) rig_close(rig_);
        rig_cleanup(rig_);
        rig_ = nullptr;
        offen_ = false;
    }

private:
    RIG* rig_ = nullptr;
    bool offen_ = false;
};

// Every field except folge, so republishing the same content leaves the sequence number alone.
bool gleich(const Tfunkstand& a, const Tfunkstand& b)
{
    return a.zustand == b.zustand && a.meldung == b.meldung && a.modus == b.modus && a.frequenz == b.frequenz &&
           a.passband == b.passband && a.wartems == b.wartems;
}

// folge rises by one only when some field differs: a poll finding the same frequency, mode and
// passband changes nothing a reader can see.
void veroeffentlichen(Geteilt& g, Tfunkstand s)
{
    const std::lock_guard l(g.sperre);
    if (gleich(s, g.stand)) return;
    s.folge = g.stand.folge + 1;
    g.stand = std::move(s);
}

// Waits up to `ms`; true when asked to stop.
bool schlafen(Geteilt& g, int ms)
{
    std::unique_lock l(g.sperre);
    // True at once if halt was already set before the wait; false only after the full ms passed.
    return g.wecker.wait_for(l, std::chrono::milliseconds(ms), [&] { return g.halt; });
}

bool halt(Geteilt& g)
{
    const std::lock_guard l(g.sperre);
    return g.halt;
}

void melden(Geteilt& g, std::FILE* aus, const std::string& adresse, const std::string& text)
{
    // Nothing is printed once a stop has been asked for.
    if (!aus || halt(g)) return;
    std::fprintf(aus, "ohrwald: rigctld %s: %s\n", adresse.c_str(), text.c_str());
    std::fflush(aus);
}

void arbeiten(std::shared_ptr<Geteilt> g, Tfunkadresse a, std::string adresse, Tfunktakt takt, std::FILE* aus)
{
    Tfunkstand s;
    s.adresse = adresse;
    s.zustand = Funkzustand::verbindet;
    veroeffentlichen(*g, s);
    // Doubles after each failed round up to the ceiling, e.g. 500 and 8000 give 500, 1000, 2000,
    // 4000, 8000, 8000; reset after each successful open.
    int warte = takt.ersterversuchms;
    std::string gemeldet; // the last failure on the terminal: a repeat is no news
    while (!halt(*g)) {
        // A fresh Trig each round; its destructor closes the handle if the loop is left without
        // reaching schliessen.
        Trig rig;
        std::string fehler = rig.oeffnen(a, takt);
        if (fehler.empty()) {
            melden(*g, aus, adresse, "connected");
            gemeldet.clear();
            warte = takt.ersterversuchms;
            while (!halt(*g)) {
                // Each poll starts from a copy of the last good state, so a failed read publishes
                // nothing half filled.
                Tfunkstand neu = s;
                neu.zustand = Funkzustand::verbunden;
                neu.meldung.clear();
                neu.wartems = 0;
                fehler = rig.abfragen(neu);
                if (!fehler.empty()) break;
                s = neu;
                veroeffentlichen(*g, s);
                if (schlafen(*g, takt.abfragems)) break;
            }
            // The poll loop ends with an empty error only when halt was seen; the worker then ends
            // without publishing a disconnected state.
            if (fehler.empty()) break; // stopped
            fehler = verketten({"connection lost (", fehler, ")"});
        }
        rig.schliessen();
        // The same failure is printed once; the published state still changes each round as
        // wartems grows.
        if (fehler != gemeldet) melden(*g, aus, adresse, verketten({fehler, "; retrying"}));
        gemeldet = fehler;
        s.zustand = Funkzustand::getrennt;
        s.meldung = fehler;
        s.wartems = warte;
        veroeffentlichen(*g, s);
        if (schlafen(*g, warte)) break;
        warte = std::min(warte * 2, takt.hoechstwartems);
    }
    // Set under the lock and woken, so a destructor waiting for it sees the worker finished.
    const std::lock_guard l(g->sperre);
    g->fertig = true;
    g->wecker.notify_all();
}

} // namespace

// An address that does not parse gives the state ungueltig with folge 1 and no thread; the
// destructor then finds nothing to join.
Tfunkverbindung::Tfunkverbindung(const std::string& adresse, Tfunktakt takt, std::FILE* meldungen)
    : adresse_(adresse), g_(std::make_shared<Geteilt>())
{
    g_->stand.adresse = adresse;
    Tfunkadresse a;
    std::string fehler;
    if (!funkadresselesen(adresse, a, fehler)) {
        g_->stand.zustand = Funkzustand::ungueltig;
        g_->stand.meldung = fehler;
        g_->stand.folge = 1;
        g_->fertig = true;
        if (meldungen) {
            std::fprintf(meldungen, "ohrwald: %s; the receiver is not followed\n", fehler.c_str());
            std::fflush(meldungen);
        }
        return;
    }
    // The worker takes no signal meant for the program (and a closed socket's SIGPIPE stays a
    // failed write): it inherits this mask.
    sigset_t alle, alt;
    sigemptyset(&alle);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2}) sigaddset(&alle, sig);
    // The mask is blocked only around thread creation and restored right after, so the calling
    // thread keeps its signals.
    pthread_sigmask(SIG_BLOCK, &alle, &alt);
    // The worker gets its own copies of address, timing and stream pointer, and a share of g_ that
    // keeps the shared state alive.
    t_ = std::thread(arbeiten, g_, a, adresse, takt, meldungen);
    pthread_sigmask(SIG_SETMASK, &alt, nullptr);
}

Tfunkverbindung::~Tfunkverbindung()
{
    if (!t_.joinable()) return;
    bool fertig = false;
    {
        std::unique_lock l(g_->sperre);
        g_->halt = true;
        g_->wecker.notify_all();
        // Waits at most two seconds; a hamlib call in progress can outlast that, and the worker is
        // then detached.
        fertig = g_->wecker.wait_for(l, 2s, [&] { return g_->fertig; });
    }
    // A worker still inside hamlib owns nothing but the shared state, which it keeps alive.
    if (fertig) t_.join();
    else t_.detach();
}

void Tfunkverbindung::loslassen()
{
    // Stops without waiting: halt is set and the thread detached at once, so the destructor later
    // finds nothing to join.
    if (!t_.joinable()) return;
    {
        const std::lock_guard l(g_->sperre);
        g_->halt = true;
        g_->wecker.notify_all();
    }
    t_.detach();
}

Tfunkstand Tfunkverbindung::stand() const
{
    // A copy taken under the lock, so the worker may publish again while the caller reads it.
    const std::lock_guard l(g_->sperre);
    return g_->stand;
}
