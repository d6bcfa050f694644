#include "einstellungen/einstellungssperre.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "einstellungen/configdatei.h"
#include "einstellungen/einstellungsdatei.h"
#include "einstellungen/einstellungsordner.h"

bool einstellungennurlesen = false;

namespace {

// "pid name" as the holder wrote it; empty while it has not written yet.
std::string halter(int fd)
{
    char buf[128] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return {};
    long pid = 0;
    char name[64] = {};
    if (std::sscanf(buf, "%ld %63s", &pid, name) != 2) return {};
    return std::string(name) + " (pid " + std::to_string(pid) + ")";
}

} // namespace

bool Teinstellungssperre::nehmen(const std::string& ordner, const char* programm, std::string& fehler, int warten_ms)
{
    freigeben();
    const std::string pfad = einstellungsdatei(ordner, sperrdateiname);
    auto grund = [&](const std::string& was) {
        fehler = "cannot lock the settings folder: \"" + pfad + "\": " + was;
        return false;
    };
    // Never opened through a link or when it is something else: opening a device may act on it.
    struct stat st {};
    if (::lstat(pfad.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return grund("is not a regular file");
    const int fd = ::open(pfad.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return grund(std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return grund("is not a regular file");
    }
    const auto frist = std::chrono::steady_clock::now() + std::chrono::milliseconds(warten_ms);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            const int err = errno;
            ::close(fd);
            return grund(std::strerror(err));
        }
        // The holder writes its name right after taking the lock and empties the file right
        // before letting go: a moment without a name is one of those, and worth waiting for.
        std::string wer = halter(fd);
        for (int i = 0; i < 50 && wer.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
            wer = halter(fd);
        }
        if (wer.empty() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        const bool warten = wer.empty() || wer.rfind("ohrwald-process ", 0) == 0;
        if (!warten || std::chrono::steady_clock::now() >= frist) {
            ::close(fd);
            fehler = "settings in use by " + (wer.empty() ? std::string("another program") : wer);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    char text[96];
    const int n = std::snprintf(text, sizeof text, "%ld %s\n", static_cast<long>(::getpid()), programm);
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text, static_cast<std::size_t>(n), 0) != n) {
        const int err = errno;
        ::close(fd);
        return grund(std::strerror(err));
    }
    fd_ = fd;
    temporaereaufraeumen(ordner);
    return true;
}

void Teinstellungssperre::freigeben()
{
    if (fd_ < 0) return;
    // Emptied first, so that nobody names a program that has ended.
    if (::ftruncate(fd_, 0) != 0) {
    }
    ::close(fd_);
    fd_ = -1;
}

Teinstellungssperre& programmsperre()
{
    static Teinstellungssperre sperre;
    return sperre;
}

void programmsperrenehmen(const std::string& ordner, const char* programm)
{
    std::string fehler;
    einstellungennurlesen = false;
    // A tool's save takes a moment: waited for, so that the program reads what it wrote.
    if (einstellungsordneranlegen(ordner, fehler) && programmsperre().nehmen(ordner, programm, fehler, 10000)) return;
    std::fprintf(stderr, "%s: %s; this run will not save the settings\n", programm, fehler.c_str());
    einstellungennurlesen = true;
}

void temporaereaufraeumen(const std::string& ordner)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string anfaenge[] = {std::string(configdateiname) + ".tmp", std::string(einstellungsdateiname) + ".tmp"};
    for (fs::directory_iterator it(ordner.empty() ? "." : ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        bool unser = false;
        for (const auto& a : anfaenge) unser |= name == a || name.rfind(a + "-", 0) == 0;
        if (!unser) continue;
        const auto art = it->symlink_status(ec).type();
        if (art == fs::file_type::regular || art == fs::file_type::symlink) fs::remove(it->path(), ec);
    }
}
