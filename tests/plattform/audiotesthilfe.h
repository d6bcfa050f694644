#pragma once
// Helpers for the tests of the live sound path: raw sample files, a reference run of the cycle
// in a child process (so that its filter and level state cannot leak into the live run), and a
// recorder that counts the blocks the live path processes.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kern/blocks.h"
#include "plattform/audio_echtzeit.h"
#include "lauf/cycle.h"
#include "lauf/waveio.h"

extern char** environ;

namespace audiotest {

// A helper program (the sound server's tools), started beside the test; -1 if it could not be.
inline pid_t starte(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Its exit code, once it has ended; -1 if it did not exit by itself.
inline int warte(pid_t pid)
{
    if (pid <= 0) return -1; // waitpid(-1) would wait for any child
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ends it as Ctrl-C would, so a recorder writes out what it has.
inline void beende(pid_t pid)
{
    if (pid <= 0) return;
    kill(pid, SIGINT);
    warte(pid);
}

inline void schreibenraw(const std::string& pfad, const std::vector<std::int16_t>& s)
{
    std::ofstream f(pfad, std::ios::binary);
    for (std::int16_t v : s) {
        const auto u = static_cast<std::uint16_t>(v);
        const char b[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        f.write(b, 2);
    }
}

inline std::vector<std::int16_t> lesenraw(const std::string& pfad)
{
    std::ifstream f(pfad, std::ios::binary);
    std::vector<std::int16_t> s;
    unsigned char b[2];
    while (f.read(reinterpret_cast<char*>(b), 2)) s.push_back(static_cast<std::int16_t>(b[0] | (b[1] << 8)));
    return s;
}

// The cycle run directly on `eingang`, block by block through the ring, after `einstellen`.
inline std::vector<std::int16_t> referenz(const std::vector<std::int16_t>& eingang,
                                          const std::function<void()>& einstellen, const std::string& pfad)
{
    const pid_t kind = fork();
    if (kind == 0) {
        einstellen();
        std::vector<std::int16_t> aus;
        for (std::size_t b = 0; b + blocklen <= eingang.size(); b += blocklen) {
            const int n = static_cast<int>((b / blocklen) % ringslots);
            for (int i = 0; i < blocklen; ++i) ring.inbuffers[n][i] = eingang[b + i];
            ring.ringindex = n;
            processblock();
            aus.insert(aus.end(), ring.outbuffers[n], ring.outbuffers[n] + blocklen);
        }
        schreibenraw(pfad, aus);
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(kind, &status, 0);
    return lesenraw(pfad);
}

// Counts the blocks run by the live path; may hold the first one back for a while.
struct Tzaehlrecorder : twaverecorder {
    std::atomic<int> bloecke{0};
    std::atomic<bool> drin{false};
    std::atomic<int> echtzeit{0}; // blocks processed on a real-time thread
    int ersteraufhalten_ms = 0;
    void processblock(std::uint16_t m, Twaveheader* h, std::int32_t s) override
    {
        drin = true;
        if (bloecke == 0 && ersteraufhalten_ms) usleep(static_cast<useconds_t>(ersteraufhalten_ms) * 1000);
        twaverecorder::processblock(m, h, s);
        if (audiothreadechtzeit()) echtzeit.fetch_add(1);
        bloecke.fetch_add(1);
        drin = false;
    }
};

// Where `gesucht` starts in `aus`: the first offset at which its first block matches, or -1.
inline long fundstelle(const std::vector<std::int16_t>& aus, const std::vector<std::int16_t>& gesucht)
{
    for (std::size_t d = 0; d + blocklen <= aus.size(); ++d) {
        bool gleich = true;
        for (int i = 0; i < blocklen && gleich; ++i) gleich = aus[d + i] == gesucht[i];
        if (gleich) return static_cast<long>(d);
    }
    return -1;
}

} // namespace audiotest
