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

// The measured curve as CSV, one bin a line, through a temporary file renamed at the end.
bool passbandcsv(const std::string& path, std::string& error);
