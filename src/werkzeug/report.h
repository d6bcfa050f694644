#pragma once
// Text output of the panel's analysis on a recording: the level screen once per second of
// audio (--report) and the result of a passband measurement (--passband).
#include <cstdint>
#include <cstdio>
#include <string>

class Tbericht {
public:
    explicit Tbericht(std::FILE* out) : out_(out) {}
    // After a display tick whose block ended at `samples`: prints a line for every full
    // second of audio passed since the last line.
    void nachtakt(std::int64_t samples);

private:
    void kopf();
    std::FILE* out_;
    std::int64_t sekunde_ = 1;
    bool kopfda_ = false;
};

// Lower and upper cut-off in Hz, peak bin and norm of slot `modindex` of the working profile.
void passbanddrucken(std::FILE* out, std::int64_t takte);

// The measured curve as CSV, one bin a line. Opened before the run, so an unwritable place
// shows at once; written to a temporary file beside `path` and renamed at the end.
class Tpassbandcsv {
public:
    ~Tpassbandcsv();
    bool open(const std::string& path, std::string& error);
    bool schreiben(std::string& error);

private:
    std::FILE* f_ = nullptr;
    std::string path_, temp_, ziel_;
};
