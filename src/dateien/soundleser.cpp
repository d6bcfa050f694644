#include "dateien/soundleser.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kern/blocks.h"
#include "dateien/soundtext.h"

namespace {
// Samples per piece read from the file, all channels together: a header with a thousand
// channels gets fewer frames per piece, not a thousand times the memory.
constexpr std::size_t stueck = 8192;

const char* keinedatei(mode_t m)
{
    if (S_ISDIR(m)) return "is a folder, not a file";
    if (S_ISFIFO(m)) return "is a pipe, not a file";
    if (S_ISCHR(m) || S_ISBLK(m)) return "is a device, not a file";
    if (S_ISSOCK(m)) return "is a socket, not a file";
    return "is not a regular file";
}

// libsndfile trims a sound chunk that runs past the end of the file to what is there, and notes
// the size the header gave ("data : 88200 (should be 40000)") in its log.
bool kuerzeralsangegeben(SNDFILE* sf)
{
    std::string log(16384, '\0');
    sf_command(sf, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
    log.resize(log.find('\0'));
    std::size_t pos = 0;
    while (pos < log.size()) {
        const std::size_t ende = std::min(log.find('\n', pos), log.size());
        const std::string zeile = log.substr(pos, ende - pos);
        if ((zeile.rfind("data :", 0) == 0 || zeile.rfind("SSND :", 0) == 0) &&
            zeile.find("(should be") != std::string::npos)
            return true;
        pos = ende + 1;
    }
    return false;
}
} // namespace

Tsoundleser::~Tsoundleser()
{
    if (sf_) sf_close(static_cast<SNDFILE*>(sf_));
    if (fd_ >= 0) ::close(fd_);
}

bool Tsoundleser::open(const std::string& path, std::string& error)
{
    path_ = path;
    if (fd_ >= 0) ::close(fd_);
    // Without O_NONBLOCK opening a pipe waits for a writer, deaf to every signal; a device is
    // no recording either. Only a regular file is read.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot read '" + path + "': " + (S_ISREG(st.st_mode) ? std::strerror(errno) : keinedatei(st.st_mode));
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    SF_INFO info{};
    SNDFILE* sf = sf_open_fd(fd_, SFM_READ, &info, SF_FALSE);
    if (!sf) {
        error = "cannot read '" + path + "': " + sfgrund(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(sf);
        error = "cannot read '" + path + "': no channels or no sample rate";
        return false;
    }
    if (info.samplerate < kleinsterate || info.samplerate > groessterate) {
        sf_close(sf);
        error = "cannot read '" + path + "': its header declares " + std::to_string(info.samplerate) +
                " Hz; only " + std::to_string(kleinsterate) + " to " + std::to_string(groessterate) +
                " Hz are taken as a recording";
        return false;
    }
    sf_ = sf;
    rate_ = info.samplerate;
    channels_ = info.channels;
    // A stream of unknown length (a FLAC recording cut short) declares the largest count.
    angegeben_ = info.frames < SF_COUNT_MAX ? info.frames : 0;
    gekuerzt_ = kuerzeralsangegeben(sf);
    resample_ = rate_ != samplerate;
    // Already the cycle's format: the samples go from the file to the caller untouched.
    direkt_ = !resample_ && channels_ == 1 && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
    if (resample_) {
        resampler_ = std::make_unique<Tresampler>(rate_, samplerate);
        if (!resampler_->ok()) {
            error = "cannot read '" + path + "': " + resampler_->error();
            return false;
        }
    }
    stueckframes_ = std::max<std::size_t>(1, stueck / static_cast<std::size_t>(channels_));
    if (!direkt_) roh_.resize(stueckframes_ * static_cast<std::size_t>(channels_));
    return true;
}

long long Tsoundleser::erwartet() const
{
    return resample_ ? resampledlength(angegeben_, rate_, samplerate) : angegeben_;
}

void Tsoundleser::abgeben(double v)
{
    puffer_.push_back(auf16(v));
}

bool Tsoundleser::nachfuellen()
{
    auto* sf = static_cast<SNDFILE*>(sf_);
    puffer_.erase(puffer_.begin(), puffer_.begin() + static_cast<std::ptrdiff_t>(pufferpos_));
    pufferpos_ = 0;
    const sf_count_t got = sf_readf_double(sf, roh_.data(), static_cast<sf_count_t>(stueckframes_));
    if (got <= 0) {
        if (sf_error(sf) != SF_ERR_NO_ERROR) {
            // A file cut off while being written (a full disk, a kill, a copy that stopped)
            // still gives the sound that is there.
            if (frames_ == 0) {
                fehler_ = "cannot read '" + path_ + "': " + sfgrund(sf);
                return false;
            }
            gekuerzt_ = true;
        }
        if (resample_) {
            konvertiert_.clear();
            resampler_->finish(konvertiert_);
            for (double v : konvertiert_) abgeben(v);
            if (!resampler_->ok()) {
                fehler_ = "cannot read '" + path_ + "': " + resampler_->error();
                return false;
            }
        }
        fertig_ = true;
        return true;
    }
    frames_ += got;
    // libsndfile scales 16-bit samples by 1/32768 when reading as float64, so x 32768 is exact.
    mono_.resize(static_cast<std::size_t>(got));
    for (sf_count_t i = 0; i < got; ++i) {
        double sum = 0.0;
        for (int c = 0; c < channels_; ++c) {
            double& v = roh_[static_cast<std::size_t>(i * channels_ + c)];
            // One bad float value would smear over thousands of samples in the resampler.
            if (!std::isfinite(v)) {
                v = 0.0;
                ++nichtendlich_;
            }
            sum += v;
        }
        mono_[static_cast<std::size_t>(i)] = sum / channels_ * 32768.0;
    }
    if (resample_) {
        konvertiert_.clear();
        resampler_->process(mono_.data(), mono_.size(), konvertiert_);
        for (double v : konvertiert_) abgeben(v);
    } else {
        for (double v : mono_) abgeben(v);
    }
    return true;
}

std::size_t Tsoundleser::lesen(std::int16_t* ziel, std::size_t n)
{
    if (!sf_ || !fehler_.empty()) return 0;
    auto* sf = static_cast<SNDFILE*>(sf_);
    std::size_t got = 0;
    if (direkt_) {
        while (got < n) {
            const sf_count_t r = sf_readf_short(sf, ziel + got, static_cast<sf_count_t>(n - got));
            if (r <= 0) break;
            got += static_cast<std::size_t>(r);
        }
        frames_ += static_cast<long long>(got);
        if (got < n && sf_error(sf) != SF_ERR_NO_ERROR) {
            if (frames_ == 0) {
                fehler_ = "cannot read '" + path_ + "': " + sfgrund(sf);
                return 0;
            }
            gekuerzt_ = true;
        }
        return got;
    }
    while (got < n) {
        // Never more than the length read so far allows: the end trims what the resampler gave.
        const long long grenze = resample_ ? resampledlength(frames_, rate_, samplerate) : frames_;
        const auto da = std::min<long long>(static_cast<long long>(puffer_.size() - pufferpos_), grenze - gegeben_);
        if (da > 0) {
            const auto k = std::min<std::size_t>(static_cast<std::size_t>(da), n - got);
            std::copy_n(puffer_.begin() + static_cast<std::ptrdiff_t>(pufferpos_), k, ziel + got);
            pufferpos_ += k;
            gegeben_ += static_cast<long long>(k);
            got += k;
        } else if (fertig_) {
            // The resampler gave less than the length asks for: zeros up to it.
            const auto k = std::min<long long>(static_cast<long long>(n - got), grenze - gegeben_);
            if (k <= 0) break;
            std::fill_n(ziel + got, k, std::int16_t{0});
            gegeben_ += k;
            got += static_cast<std::size_t>(k);
        } else if (!nachfuellen()) {
            return 0;
        }
    }
    return got;
}
