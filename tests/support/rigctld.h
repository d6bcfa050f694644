#pragma once
// hamlib's real rigctld with its dummy rig (libhamlib-utils) on a free local port, for tests
// that follow a receiver; its mode and frequency are set with rigctl as a user would.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testrig {

using namespace std::chrono_literals;

// Polls `bedingung` every 20 ms until it holds or `frist` has passed.
inline bool warten(const std::function<bool()>& bedingung, std::chrono::milliseconds frist)
{
    const auto ende = std::chrono::steady_clock::now() + frist;
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > ende) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// A port nobody listens on right now, from the system's own choice.
// A free port below the kernel's range for outgoing connections (32768 and up): a client that
// keeps connecting to such a port after its rigctld has gone can be given it as its own source
// port and connect to itself, which looks like a rigctld that answers nonsense.
inline int freierport()
{
    std::random_device zufall;
    for (int versuch = 0; versuch < 200; ++versuch) {
        const int port = 20000 + static_cast<int>(zufall() % 12000);
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool frei = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (frei) return port;
    }
    return 0;
}

inline bool nimmtan(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Whether process `pid` itself listens on 127.0.0.1:`port` (not another one that took the port
// first): its listening socket's inode from /proc/net/tcp among the process's descriptors.
inline bool lauschtselbst(pid_t pid, int port)
{
    std::ifstream tcp("/proc/net/tcp");
    std::string zeile;
    char soll[16];
    std::snprintf(soll, sizeof soll, "0100007F:%04X", port);
    std::vector<std::string> inodes;
    while (std::getline(tcp, zeile)) {
        std::istringstream z(zeile);
        std::string nr, lokal, fern, st, tx, tr, rt, uid, to, inode;
        z >> nr >> lokal >> fern >> st >> tx >> tr >> rt >> uid >> to >> inode;
        if (lokal == soll && st == "0A") inodes.push_back("socket:[" + inode + "]");
    }
    const std::string ordner = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(ordner, ec)) {
        const auto ziel = std::filesystem::read_symlink(e.path(), ec).string();
        for (const auto& i : inodes)
            if (ziel == i) return true;
    }
    return false;
}

inline pid_t spawnen(std::vector<std::string> args, bool still = true)
{
    std::vector<char*> av;
    for (auto& s : args) av.push_back(s.data());
    av.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (still) {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, av[0], &fa, nullptr, av.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// rigctl -m 2 -r 127.0.0.1:PORT ARGS...; its exit status.
inline int rigctl(int port, std::vector<std::string> args)
{
    args.insert(args.begin(), {"rigctl", "-m", "2", "-r", "127.0.0.1:" + std::to_string(port)});
    const pid_t pid = spawnen(std::move(args));
    if (pid < 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// rigctld -m 1 on `port` (0: a free one), ended with the object.
class Trigctld {
public:
    explicit Trigctld(int port = 0) : port_(port ? port : freierport()), fest_(port != 0) { starten(); }
    ~Trigctld() { beenden(); }
    Trigctld(const Trigctld&) = delete;
    Trigctld& operator=(const Trigctld&) = delete;

    // True once it takes connections on its port. Tests running side by side may pick the same
    // free port: a rigctld that could not have it ends, and another port is tried, unless the
    // port was asked for (a restart).
    bool starten()
    {
        for (int versuch = 0; versuch < 20; ++versuch) {
            beenden();
            pid_ = spawnen({"rigctld", "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port_)});
            if (pid_ <= 0) return false;
            bool tot = false;
            const bool da = warten([&] {
                tot = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
                return tot || lauschtselbst(pid_, port_);
            }, 20s);
            if (da && !tot) {
                fest_ = true; // a restart comes back where the connection looks for it
                return true;
            }
            if (tot) pid_ = -1;
            if (fest_) break;
            port_ = freierport();
        }
        return false;
    }
    void beenden()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    void anhalten() { ::kill(pid_, SIGSTOP); }
    void weiter() { ::kill(pid_, SIGCONT); }
    bool laeuft() const { return pid_ > 0; }
    int port() const { return port_; }
    std::string adresse() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int port_;
    bool fest_;          // the port was asked for, or is in use by the test already
    pid_t pid_ = -1;
};

} // namespace testrig
