/*
 * Prints the panel's analysis as text, reading shared globals rather than taking values. Tbericht
 * writes a header and then one level-screen line per second of audio from settings, kopien and
 * analyse. passbanddrucken reports the working profile's passband for slot modindex. Tpassbandcsv
 * writes the measured curve to a temporary file and renames it onto the target only if the target
 * still resolves as it did at open.
 */
#include "werkzeug/report.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <unistd.h>

#include "analyse/analyse.h"
#include "kern/blocks.h"
#include "kern/kopien.h"
#include "einstellungen/sicheredatei.h"
#include "kern/settings.h"
#include "werkzeug/anzeigetakt.h"

namespace {
double db(double ratio) { return 20.0 * std::log10(ratio); }
} // namespace

void Tbericht::kopf()
{
    const int modus = settings.levelmodus;
    // Any levelmodus other than 0..2 still prints, labelled as no meter.
    const char* art = modus == 0 ? "peak level, dBFS"
                      : modus == 1 ? "RMS level, dBFS"
                      : modus == 2 ? "dynamic range, dB" : "level (no meter selected)";
    std::fprintf(out_, "# level screen: S/N in dB, %s, strongest frequency in Hz\n", art);
    std::fprintf(out_, "%7s %8s %8s %9s %9s %8s %8s\n", "time_s", "snr_in", "snr_out", "level_in", "level_out",
                 "freq_in", "freq_out");
    kopfda_ = true;
}

void Tbericht::nachtakt(std::int64_t samples)
{
    // sekunde_ starts at 1, so the first line comes after a full second; a tick at 2.5 seconds'
    // worth of samples with sekunde_ 1 prints seconds 1 and 2 with the same values and leaves 3.
    while (samples >= sekunde_ * samplerate) {
        if (!kopfda_) kopf();
        // Levels in sample units; "Dynamik" is a ratio of envelope to floor.
        const bool dynamik = settings.levelmodus == 2;
        const double ein = kopien.pegelein, aus = kopien.pegelaus;
        // Peak and RMS are in sample units, divided by 32768 for dBFS; the dynamic range is
        // already a ratio.
        std::fprintf(out_, "%7lld %8.1f %8.1f %9.1f %9.1f %8.1f %8.1f\n", static_cast<long long>(sekunde_),
                     db(analyse.snrein), db(analyse.snraus), dynamik ? db(ein) : db(ein / 32768.0),
                     dynamik ? db(aus) : db(aus / 32768.0), analyse.spitzenfrqein, analyse.spitzenfrqaus);
        ++sekunde_;
    }
}

void passbanddrucken(std::FILE* out, std::int64_t takte)
{
    const int m = settings.modindex;
    const auto& e = settings.aktempfaenger;
    const int unten = e.untergrenze[m], oben = e.obergrenze[m];
    std::fprintf(out, "passband: lower %.1f Hz (bin %d), upper %.1f Hz (bin %d), peak bin %d (%.1f Hz), norm %.9g, %lld ticks\n",
                 unten * binbreite, unten, oben * binbreite, oben, zfspitzenbin(), zfspitzenbin() * binbreite,
                 static_cast<double>(e.norm[m]), static_cast<long long>(takte));
}

Tpassbandcsv::~Tpassbandcsv()
{
    // Opened but never written: the temporary file is removed so nothing half-written stays.
    if (f_) {
        std::fclose(f_);
        std::remove(temp_.c_str());
    }
}

bool Tpassbandcsv::open(const std::string& path, std::string& error)
{
    path_ = path;
    // Only a regular file or nothing is replaced, through its link if it has one; the
    // temporary file is our own, never a name something else may already stand at.
    if (const std::string grund = zielhindernis(path, ziel_); !grund.empty()) {
        error = "cannot write '" + path + "': " + grund;
        return false;
    }
    const int fd = temporaeroeffnen(ziel_, temp_, 0666);
    f_ = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!f_) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
            std::remove(temp_.c_str());
        }
    }
    return f_ != nullptr;
}

// Expects open to have succeeded, as it writes to f_ directly.
bool Tpassbandcsv::schreiben(std::string& error)
{
    const int m = settings.modindex;
    std::fprintf(f_, "bin,hz,zfkurve,kurve\n");
    for (int k = 0; k < zfbins; ++k)
        std::fprintf(f_, "%d,%.4f,%.9g,%d\n", k, k * binbreite, settings.zfkurve[k],
                     static_cast<int>(settings.aktempfaenger.kurve[m][k]));
    const bool ok = std::fflush(f_) == 0 && !std::ferror(f_);
    // errno is saved before fclose can change it, for the message when the write failed.
    const int fehler = errno;
    std::fclose(f_);
    f_ = nullptr;
    std::string nochmal;
    const std::string grund = ok ? zielhindernis(path_, nochmal) : std::string();
    // The target is resolved again after writing; if it now differs, the temporary file is dropped
    // instead of renamed.
    if (!grund.empty() || (ok && nochmal != ziel_)) {
        error = "cannot write '" + path_ + "': " + (grund.empty() ? std::string("it was changed while writing") : grund);
        std::remove(temp_.c_str());
        return false;
    }
    if (!ok || std::rename(temp_.c_str(), ziel_.c_str()) != 0) {
        error = "cannot write '" + path_ + "': " + std::strerror(ok ? errno : fehler);
        std::remove(temp_.c_str());
        return false;
    }
    return true;
}
