#include "einstellungen/sicheredatei.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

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

bool dateisichern(const std::string& path, const void* daten, std::size_t n, std::string& error)
{
    auto fail = [&](const char* was, int err) {
        error = meldung(path, was, std::strerror(err));
        return false;
    };
    const std::string ziel = speicherziel(path);
    const std::string tmp = ziel + ".tmp";
    // O_EXCL | O_NOFOLLOW: never write into whatever a leftover name points to.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(tmp.c_str(), flags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), flags, 0644);
    if (fd < 0) return fail("cannot write", errno == EEXIST ? EISDIR : errno);
    // A replaced file keeps the permissions it had.
    struct stat alt {};
    if (::stat(ziel.c_str(), &alt) == 0 && S_ISREG(alt.st_mode)) ::fchmod(fd, alt.st_mode & 07777);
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
