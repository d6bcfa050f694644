#include "oberflaeche/panel/signale.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include <QSocketNotifier>

namespace {

// One watcher per process; the handler sees only this descriptor.
volatile sig_atomic_t schreibende = -1;
int leseende = -1;

extern "C" void signalhandler(int)
{
    const int alt = errno;
    const int fd = schreibende;
    if (fd >= 0) {
        const char c = 1;
        // A full pipe already holds a wake-up; nothing more is needed.
        [[maybe_unused]] const ssize_t n = ::write(fd, &c, 1);
    }
    errno = alt;
}

void setzen(void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // A closed terminal or ssh session (SIGHUP) ends the program like a logout does.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool bewacht = false; // a Tsignalwaechter reads the pipe

} // namespace

void signaleabfangen()
{
    if (leseende >= 0) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    leseende = fds[0];
    schreibende = fds[1];
    setzen(signalhandler);
}

Tsignalwaechter::Tsignalwaechter(std::function<void()> beisignal, QObject* parent)
    : QObject(parent), beisignal_(std::move(beisignal))
{
    if (bewacht) return;
    signaleabfangen();
    if (leseende < 0) return;
    bewacht = true;
    // A signal that came before is still in the pipe and is acted upon once the loop runs.
    notifier_ = new QSocketNotifier(leseende, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { lesen(); });
}

Tsignalwaechter::~Tsignalwaechter()
{
    if (!notifier_) return;
    setzen(SIG_DFL);
    delete notifier_;
    const int w = schreibende;
    schreibende = -1;
    ::close(w);
    ::close(leseende);
    leseende = -1;
    bewacht = false;
}

void Tsignalwaechter::lesen()
{
    char puffer[64];
    while (::read(leseende, puffer, sizeof puffer) > 0) {
    }
    if (beisignal_) beisignal_();
}
