#pragma once
// A sound file read piece by piece at the cycle's format (mono 16-bit at 11025 Hz), so a
// recording of any length needs only a few pieces' worth of memory. The samples are the same
// as a read of the whole file gives: channels mixed down to their mean, resampled by libsoxr
// (high quality) when the file has another rate, trimmed or padded to the file's length.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dateien/resample.h"

// Sample rates outside this range are not a recording but a damaged header.
constexpr int kleinsterate = 1000, groessterate = 768000;

class Tsoundleser {
public:
    Tsoundleser() = default;
    ~Tsoundleser();
    Tsoundleser(const Tsoundleser&) = delete;
    Tsoundleser& operator=(const Tsoundleser&) = delete;

    // Opens any format libsndfile reads, from a regular file only (a pipe or a device is refused
    // at once, never waited for). Refuses files without channels and rates outside
    // kleinsterate..groessterate. `error` names the file.
    bool open(const std::string& path, std::string& error);

    // Up to `n` next samples into `ziel`; fewer only at the end, 0 once all are given.
    // A read error returns 0 with fehler() set.
    std::size_t lesen(std::int16_t* ziel, std::size_t n);

    const std::string& fehler() const { return fehler_; }
    int rate() const { return rate_; }
    int channels() const { return channels_; }
    long long frames() const { return frames_; }     // frames read so far, all of them at the end
    long long angegeben() const { return angegeben_; } // frames the header declares
    long long erwartet() const;                        // samples at 11025 Hz the header promises
    long long nichtendlich() const { return nichtendlich_; } // NaN and infinite values read as 0
    bool direkt() const { return direkt_; }            // read as it stands: no conversion at all
    // The header declares more sound than the file holds, or the file breaks off in the middle
    // (cut off while being written or copied): what is there is given all the same.
    bool gekuerzt() const { return gekuerzt_; }

private:
    bool nachfuellen(); // one piece of the file into puffer_; false at the end or on an error
    void abgeben(double v);

    void* sf_ = nullptr;
    int fd_ = -1;
    std::size_t stueckframes_ = 0; // frames per piece
    std::string path_, fehler_;
    int rate_ = 0, channels_ = 0;
    long long frames_ = 0, angegeben_ = 0, nichtendlich_ = 0;
    long long gegeben_ = 0; // samples handed out
    bool direkt_ = false, gekuerzt_ = false, resample_ = false, dateiende_ = false, fertig_ = false;
    std::vector<double> roh_, mono_, konvertiert_;
    std::vector<std::int16_t> puffer_; // converted samples not yet handed out
    std::size_t pufferpos_ = 0;
    std::unique_ptr<Tresampler> resampler_;
};
