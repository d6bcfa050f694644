#pragma once
// Sound files in and out at the cycle's format: mono 16-bit samples at 11025 Hz.
// Used by ohrwald-process and by the live program's file input.
#include <cstdint>
#include <string>
#include <vector>

struct Tsounddatei {
    std::vector<std::int16_t> samples; // mono, at 11025 Hz
    int rate = 0;                      // the file's own rate, Hz
    int channels = 0;
    long long frames = 0;              // the file's own length, in frames at `rate`
    long long nichtendlich = 0;        // NaN and infinite values, read as 0
};

// Reads any format libsndfile reads, mixes the channels down to mono (their mean) and
// resamples to 11025 Hz (libsoxr, high quality) when the file has another rate (see
// Tsoundleser, which reads in pieces). On failure returns false and `error` says what went wrong, naming the file.
bool soundfileread(const std::string& path, Tsounddatei& result, std::string& error);

// Just the samples, for callers that need nothing else.
bool soundfileload(const std::string& path, std::vector<std::int16_t>& samples, std::string& error);

// Converts mono samples at 11025 Hz to `rate`, trimmed to the original length `frames`.
bool resample16(const std::vector<std::int16_t>& in, int rate, long long frames, std::vector<std::int16_t>& out,
                std::string& error);

// libsndfile format for a file name's extension (".wav", ".flac", ".ogg", ".aiff", ...);
// 0 when the extension names no format we write.
int soundformatfor(const std::string& path);

// A mono 16-bit output file, written to a temporary file beside `path` and renamed over it by
// commit(), so an interrupted or failed run never leaves a partial file behind. Destroying
// it without a commit removes the temporary file. Only a regular file or nothing is replaced
// (a linked one through its link, keeping its owner and mode); anything else is refused by
// open(), except the null device, which is written into as it is.
class Tsoundwriter {
public:
    Tsoundwriter() = default;
    ~Tsoundwriter();
    Tsoundwriter(const Tsoundwriter&) = delete;
    Tsoundwriter& operator=(const Tsoundwriter&) = delete;

    bool open(const std::string& path, int rate, std::string& error);
    bool write(const std::int16_t* samples, std::size_t n, std::string& error);
    bool commit(std::string& error);
    void discard();
    const std::string& tempname() const { return tempname_; }

private:
    void* sf_ = nullptr;
    std::string path_, tempname_, ziel_;
};

// Whole-file convenience: open, write, commit.
bool soundfilewrite(const std::string& path, const std::vector<std::int16_t>& samples, int rate,
                    std::string& error);
