#include "einstellungen/sicheredatei.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string meldung(const std::string& path, const char* was, const std::string& grund)
{
    return "\"" + path + "\": " + was + ": " + grund;
}

const char* artvon(mode_t m)
{
    if (S_ISDIR(m)) return "is a folder, not a file";
    if (S_ISFIFO(m)) return "is a pipe, not a file";
    if (S_ISCHR(m) || S_ISBLK(m)) return "is a device, not a file";
    if (S_ISSOCK(m)) return "is a socket, not a file";
    return "is not a regular file";
}

bool allesschreiben(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

} // namespace

Tlesestand dateilesen(const std::string& path, std::size_t hoechstens, std::string& inhalt, std::string& error)
{
    inhalt.clear();
    // O_NONBLOCK: opening a FIFO without a writer would wait forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Tlesestand::fehlt;
        error = meldung(path, "cannot read", std::strerror(errno));
        return Tlesestand::fehler;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = meldung(path, "cannot read", S_ISREG(st.st_mode) ? std::strerror(errno) : artvon(st.st_mode));
        ::close(fd);
        return Tlesestand::fehler;
    }
    inhalt.resize(hoechstens);
    std::size_t got = 0;
    while (got < hoechstens) {
        const ssize_t r = ::read(fd, inhalt.data() + got, hoechstens - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            error = meldung(path, "cannot read", std::strerror(errno));
            ::close(fd);
            inhalt.clear();
            return Tlesestand::fehler;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    inhalt.resize(got);
    return Tlesestand::gelesen;
}

std::string speicherziel(const std::string& path)
{
    namespace fs = std::filesystem;
    fs::path p(path);
    // The kernel's own limit on links in a chain; a loop ends here and the save fails on it.
    for (int schritt = 0; schritt < 40; ++schritt) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::error_code ec;
        const fs::path ziel = fs::read_symlink(p, ec);
        if (ec) break;
        p = ziel.is_absolute() ? ziel : p.parent_path() / ziel;
    }
    return p.string();
}

std::string zielhindernis(const std::string& path, std::string& ziel)
{
    ziel = speicherziel(path);
    struct stat st {};
    if (::lstat(ziel.c_str(), &st) != 0) {
        if (errno != ENOENT) return std::strerror(errno);
        // Nothing at the name itself is a first save; a link to nothing would create a file
        // wherever it points.
        if (ziel != path) return "is a link to \"" + ziel + "\", which does not exist";
        return {};
    }
    if (S_ISLNK(st.st_mode)) return std::strerror(ELOOP);
    if (!S_ISREG(st.st_mode)) {
        const std::string art = artvon(st.st_mode);
        return ziel == path ? art : "is a link to \"" + ziel + "\", which " + art;
    }
    return {};
}

bool eigenesziel(const std::string& path, std::string& ziel, std::string& error)
{
    const std::string grund = zielhindernis(path, ziel);
    if (grund.empty()) return true;
    error = meldung(path, "cannot write", grund);
    return false;
}

std::string temporaeranfang(const std::string& ziel) { return ziel + ".tmp-"; }

int temporaeroeffnen(const std::string& ziel, std::string& tmp, mode_t neu)
{
    // Unique per process and attempt: two saves, in one program or two, never share a name.
    static std::atomic<unsigned> zaehler{0};
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = -1;
    for (int versuch = 0; fd < 0 && versuch < 100; ++versuch) {
        char ende[48];
        std::snprintf(ende, sizeof ende, "%ld-%u-%04x", static_cast<long>(::getpid()), zaehler.fetch_add(1),
                      static_cast<unsigned>(std::random_device{}() & 0xffff));
        tmp = temporaeranfang(ziel) + ende;
        fd = ::open(tmp.c_str(), flags, neu);
        if (fd < 0 && errno != EEXIST) return -1;
    }
    if (fd < 0) return -1;
    // A replaced file keeps its owner and permissions (the owner first: chown clears set-id bits).
    struct stat alt {};
    if (::stat(ziel.c_str(), &alt) == 0 && S_ISREG(alt.st_mode)) {
        if (alt.st_uid != ::geteuid() || alt.st_gid != ::getegid()) {
            const int r = ::fchown(fd, alt.st_uid, alt.st_gid);
            (void)r; // only root may give a file away; the new one is then the saver's own
        }
        ::fchmod(fd, alt.st_mode & 07777);
    }
    return fd;
}

bool dateisichern(const std::string& path, const void* daten, std::size_t n, std::string& error)
{
    auto fail = [&](const char* was, int err) {
        error = meldung(path, was, std::strerror(err));
        return false;
    };
    std::string ziel;
    if (!eigenesziel(path, ziel, error)) return false;
    std::string tmp;
    const int fd = temporaeroeffnen(ziel, tmp);
    if (fd < 0) return fail("cannot write", errno);
    if (!allesschreiben(fd, static_cast<const char*>(daten), n)) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot write", err);
    }
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced || closed) {
        ::unlink(tmp.c_str());
        return fail("cannot write", synced ? synced : closed);
    }
    // Once more right before the rename: something put there meanwhile is not replaced either.
    std::string nochmal;
    const bool frei = eigenesziel(path, nochmal, error);
    if (!frei || nochmal != ziel) {
        ::unlink(tmp.c_str());
        if (frei) error = meldung(path, "cannot write", "it was changed while saving");
        return false;
    }
    if (std::rename(tmp.c_str(), ziel.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace", err);
    }
    // The rename itself lives in the folder: without this a crash may bring back the old file.
    const std::filesystem::path ordner = std::filesystem::path(ziel).parent_path();
    const int dfd = ::open(ordner.empty() ? "." : ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        const int err = ::fsync(dfd) == 0 ? 0 : errno;
        ::close(dfd);
        // File systems that cannot sync a folder say EINVAL; an I/O error is a real failure.
        if (err == EIO) return fail("cannot sync the folder", err);
    }
    return true;
}
