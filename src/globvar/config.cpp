/*
 * Holds the one global settings record and moves it to and from disk as a raw byte image with no
 * conversion. Loading copies file bytes straight over the record; saving writes the whole record
 * to a temporary file, syncs it and renames it over the target.
 */
#include "globvar/config.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

Tconfig config{};

namespace {
constexpr const char* defaultmodnames[4] = {"FM", "AM", "AM schmal", "SSB"};
}

void configstartwerte()
{
    // Everything else is zero through value-initialisation before the four names are set.
    config = Tconfig{};
    for (int i = 0; i < 4; ++i) config.empfaenger[0].modname[i].assign(defaultmodnames[i]);
}

bool configladen(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    // A shorter file overwrites only its own length: a 100-byte file replaces the first 100 bytes
    // and the rest of `config` keeps its earlier values. Longer files are cut at the record's
    // size.
    std::size_t n = std::min(data.size(), sizeof(Tconfig));
    std::memcpy(reinterpret_cast<char*>(&config), data.data(), n);
    return true;
}

bool configspeichern(std::string& error, const std::string& path)
{
    const std::string tmp = path + ".tmp";
    auto fail = [&](const char* what, int err) {
        error = "\"" + path + "\": " + what + ": " + std::strerror(err);
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return fail("cannot write", errno);
    const char* p = reinterpret_cast<const char*>(&config);
    std::size_t left = sizeof(Tconfig);
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            // An interrupted write is retried; a short write continues from where it stopped.
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot write", err);
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    // Both results are taken before judging, so the descriptor is closed even when the sync fails.
    int synced = ::fsync(fd) == 0 ? 0 : errno;
    int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced || closed) {
        ::unlink(tmp.c_str());
        return fail("cannot write", synced ? synced : closed);
    }
    // The rename comes only after a successful sync, so the target is either the old file or the
    // complete new one.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace", err);
    }
    return true;
}
