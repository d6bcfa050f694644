/*
 * Sound files in the cycle's format: reading goes through Tsoundleser in pieces of 8192 samples,
 * resample16 converts back to a file's rate, soundformatfor picks a libsndfile format from the
 * extension, and Tsoundwriter writes. The writer needs open(), write() as often as needed, then
 * commit(): open() creates a temporary file (or opens the null device), commit() closes it and
 * renames it over the target after checking the target again. Any failure calls discard(), which
 * closes and removes the temporary file, so later write() or commit() calls report "not open".
 */
#include "dateien/soundfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <sndfile.h>

#include "kern/blocks.h"
#include "kern/rnd.h"
#include "einstellungen/sicheredatei.h"
#include "dateien/resample.h"
#include "dateien/soundleser.h"
#include "dateien/soundtext.h"

namespace {

std::string lower(std::string s)
{
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

bool soundfileread(const std::string& path, Tsounddatei& result, std::string& error)
{
    // Cleared first, so no field of an earlier file survives a failure.
    result = {};
    Tsoundleser leser;
    if (!leser.open(path, error)) return false;
    result.rate = leser.rate();
    result.channels = leser.channels();
    // Only a hint from the header; the loop below grows past it as needed.
    if (leser.erwartet() > 0) result.samples.reserve(static_cast<std::size_t>(leser.erwartet()));
    // Grow by a piece, read into it, shrink to what came; a short read means the end or an error.
    constexpr std::size_t stueck = 8192;
    for (;;) {
        const std::size_t alt = result.samples.size();
        result.samples.resize(alt + stueck);
        const std::size_t got = leser.lesen(result.samples.data() + alt, stueck);
        result.samples.resize(alt + got);
        if (got < stueck) break;
    }
    // frames is only complete once everything has been read.
    result.frames = leser.frames();
    result.nichtendlich = leser.nichtendlich();
    // lesen() returns 0 on an error and sets fehler(), so the error is only visible here after the
    // loop.
    if (!leser.fehler().empty()) {
        error = leser.fehler();
        return false;
    }
    return true;
}

bool soundfileload(const std::string& path, std::vector<std::int16_t>& samples, std::string& error)
{
    Tsounddatei d;
    if (!soundfileread(path, d, error)) return false;
    samples = std::move(d.samples);
    return true;
}

bool resample16(const std::vector<std::int16_t>& in, int rate, long long frames, std::vector<std::int16_t>& out,
                std::string& error)
{
    out.clear();
    // Same rate: a plain copy, still cut or padded to `frames` below.
    if (rate == samplerate) {
        out = in;
    } else {
        std::vector<double> d(in.begin(), in.end()), r;
        if (!resampleall(d, samplerate, rate, r, error)) return false;
        out.reserve(r.size());
        for (double v : r) out.push_back(auf16(v));
    }
    // A negative `frames` counts as 0 and gives an empty result.
    out.resize(static_cast<std::size_t>(std::max(0LL, frames)), 0);
    return true;
}

int soundformatfor(const std::string& path)
{
    struct Art {
        const char* ext;
        int format;
    };
    static const Art arten[] = {
        {".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},   {".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},   {".oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {".aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16}, {".aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {".au", SF_FORMAT_AU | SF_FORMAT_PCM_16},     {".snd", SF_FORMAT_AU | SF_FORMAT_PCM_16},
        {".caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16},   {".w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16},
        {".rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16}, {".mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    };
    // Lowercased, so ".WAV" matches; a path without an extension gives an empty string and 0.
    const std::string ext = lower(std::filesystem::path(path).extension().string());
    for (const auto& a : arten)
        if (ext == a.ext) return a.format;
    return 0;
}

Tsoundwriter::~Tsoundwriter() { discard(); }

// Resets sf_ and tempname_, so calling it again, or in the destructor, does nothing more.
void Tsoundwriter::discard()
{
    if (sf_) sf_close(static_cast<SNDFILE*>(sf_));
    sf_ = nullptr;
    if (!tempname_.empty()) ::unlink(tempname_.c_str());
    tempname_.clear();
}

bool Tsoundwriter::open(const std::string& path, int rate, std::string& error)
{
    // Drops any file opened before, with its temporary file.
    discard();
    const int format = soundformatfor(path);
    if (!format) {
        error = "cannot tell the format of '" + path + "' from its extension (use .wav, .flac, .ogg, .aiff, ...)";
        return false;
    }
    int fd = -1;
    std::string ziel;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3)) {
        // The null device, asked for on purpose (a run for its figures only): written into as
        // it is, never replaced.
        fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = "cannot write '" + path + "': " + std::strerror(errno);
            return false;
        }
    } else {
        // Only a regular file or nothing is replaced; the temporary file sits beside the end of
        // any link, so that the rename stays on one file system and the link stays a link.
        if (const std::string grund = zielhindernis(path, ziel); !grund.empty()) {
            error = "cannot write '" + path + "': " + grund;
            return false;
        }
        fd = temporaeroeffnen(ziel, tempname_, 0666);
        if (fd < 0) {
            error = "cannot write '" + path + "': " + std::strerror(errno);
            // Emptied so that discard() unlinks nothing of a file never created.
            tempname_.clear();
            return false;
        }
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* sf = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!sf) {
        // libsndfile has closed fd already: it was handed over with SF_TRUE.
        error = "cannot write '" + path + "': " + sfgrund(nullptr);
        // Removes the temporary file; fd needs no closing here.
        discard();
        return false;
    }
    sf_ = sf;
    path_ = path;
    ziel_ = ziel;
    return true;
}

bool Tsoundwriter::write(const std::int16_t* samples, std::size_t n, std::string& error)
{
    auto* sf = static_cast<SNDFILE*>(sf_);
    if (!sf) {
        error = "cannot write '" + path_ + "': not open";
        return false;
    }
    const sf_count_t done = sf_write_short(sf, samples, static_cast<sf_count_t>(n));
    if (done != static_cast<sf_count_t>(n)) {
        error = "cannot write '" + path_ + "': " + sfgrund(sf);
        // After a short write the writer is closed, and later calls fail with "not open".
        discard();
        return false;
    }
    return true;
}

bool Tsoundwriter::commit(std::string& error)
{
    auto* sf = static_cast<SNDFILE*>(sf_);
    if (!sf) {
        error = "cannot write '" + path_ + "': not open";
        return false;
    }
    // sf_close's result is what decides success, and it is reported by number.
    sf_write_sync(sf);
    const int rc = sf_close(sf);
    sf_ = nullptr;
    if (rc != 0) {
        error = "cannot write '" + path_ + "': " + sf_error_number(rc);
        discard();
        return false;
    }
    if (tempname_.empty()) return true; // the null device: nothing to put in place
    // Once more before the rename: what was put there meanwhile is not replaced either.
    std::string nochmal;
    // The target is resolved again and must lead to the same place as at open().
    if (const std::string grund = zielhindernis(path_, nochmal); !grund.empty() || nochmal != ziel_) {
        error = "cannot write '" + path_ + "': " + (grund.empty() ? std::string("it was changed while writing") : grund);
        discard();
        return false;
    }
    if (std::rename(tempname_.c_str(), ziel_.c_str()) != 0) {
        error = "cannot write '" + path_ + "': " + std::strerror(errno);
        discard();
        return false;
    }
    // Emptied so that the destructor's discard() does not unlink the file just put in place.
    tempname_.clear();
    return true;
}

bool soundfilewrite(const std::string& path, const std::vector<std::int16_t>& samples, int rate, std::string& error)
{
    Tsoundwriter w;
    // Stops at the first failure; the writer's destructor then removes the temporary file.
    return w.open(path, rate, error) && w.write(samples.data(), samples.size(), error) && w.commit(error);
}
