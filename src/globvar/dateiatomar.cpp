/*
 * Reads and replaces whole files for the settings code. Reading opens without blocking, rejects
 * anything but a regular file and stops once the content passes a byte bound. Replacing resolves a
 * symlink to its final target, writes a temporary file beside it with the old permissions, syncs
 * it, renames it over the target and then syncs the folder. Both report failures through an error
 * string that names the path as the caller gave it.
 */
#include "globvar/dateiatomar.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string meldung(const std::string& pfad, const char* was, int err)
{
    std::string s = "\"" + pfad + "\": ";
    s += was;
    s += ": ";
    s += std::strerror(err);
    return s;
}

// A symlink's final target, so replacing keeps the link; anything else stays as given.
std::string ziel(const std::string& pfad)
{
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(pfad, ec))) return pfad;
    fs::path p = pfad;
    // At most 40 link steps are followed; a relative target is resolved against the folder of the
    // link that holds it.
    for (int tiefe = 0; tiefe < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++tiefe) {
        const fs::path weiter = fs::read_symlink(p, ec);
        // An unreadable link falls back to the given path, so the link itself is replaced.
        if (ec) return pfad;
        p = weiter.is_absolute() ? weiter : p.parent_path() / weiter;
    }
    return p.string();
}

void ordnersyncen(const std::string& pfad)
{
    fs::path ordner = fs::path(pfad).parent_path();
    // A bare file name lives in the current folder.
    if (ordner.empty()) ordner = ".";
    const int fd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // some file systems refuse a folder sync; the rename itself has happened
    ::close(fd);
}

} // namespace

Lesen dateilesen(const std::string& pfad, std::size_t grenze, std::string& inhalt, std::string& error)
{
    inhalt.clear();
    // O_NONBLOCK keeps opening a pipe from waiting for a writer; fstat then turns it away as not a
    // regular file.
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only a missing file is fehlt; any other open error is a fehler with its reason.
        if (errno == ENOENT) return Lesen::fehlt;
        error = meldung(pfad, "cannot read", errno);
        return Lesen::fehler;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "\"" + pfad + "\": not a regular file";
        return Lesen::fehler;
    }
    char puffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            inhalt.clear();
            error = meldung(pfad, "cannot read", err);
            return Lesen::fehler;
        }
        if (n == 0) break;
        // Checked before appending, so a file of exactly `grenze` bytes is read whole while one
        // byte more gives zugross with `inhalt` cleared.
        if (inhalt.size() + static_cast<std::size_t>(n) > grenze) {
            ::close(fd);
            inhalt.clear();
            return Lesen::zugross;
        }
        inhalt.append(puffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return Lesen::gelesen;
}

bool dateiersetzen(const std::string& pfad, std::string_view inhalt, std::string& error)
{
    const std::string echt = ziel(pfad);
    const std::string tmp = echt + ".tmp";
    auto fail = [&](const char* what, int err) {
        error = meldung(pfad, what, err);
        return false;
    };
    // Keep the permissions of the file being replaced.
    struct stat alt {};
    // 07777 keeps the permission and special bits of the old file; a new file starts from 0644,
    // subject to the umask.
    const mode_t modus = ::stat(echt.c_str(), &alt) == 0 ? (alt.st_mode & 07777) : 0644;
    // O_NOFOLLOW makes the open fail if the temporary name is itself a symlink, so the write
    // cannot land elsewhere through it.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, modus);
    if (fd < 0) return fail("cannot write", errno);
    const char* p = inhalt.data();
    std::size_t left = inhalt.size();
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot write", err);
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    // The sync and close results are both taken before judging, so the descriptor never stays
    // open.
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced || closed) {
        ::unlink(tmp.c_str());
        return fail("cannot write", synced ? synced : closed);
    }
    // Renaming over `echt` rather than `pfad` replaces the link's target and leaves the link in
    // place.
    if (std::rename(tmp.c_str(), echt.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace", err);
    }
    // Makes the rename itself durable; a folder that refuses the sync does not turn the replace
    // into a failure.
    ordnersyncen(echt);
    return true;
}
