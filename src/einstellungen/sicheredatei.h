#pragma once
// Reading and writing small settings files so that nothing outside can hang, flood or break
// the program: a read takes at most a given number of bytes from a regular file and never
// waits; a save replaces the file whole or not at all and survives a power cut.
#include <cstddef>
#include <string>

enum class Tlesestand {
    gelesen, // `inhalt` holds the file's first bytes
    fehlt,   // no such file: not an error, the caller starts from its defaults
    fehler,  // there is something, but it cannot be read as a file; `error` says why
};

// Reads at most `hoechstens` bytes of `path` into `inhalt`. Symlinks are followed; what they
// end in must be a regular file (a folder, FIFO, device or socket is an error), and opening
// never blocks. `error` names the file and the reason.
Tlesestand dateilesen(const std::string& path, std::size_t hoechstens, std::string& inhalt, std::string& error);

// Where a save of `path` lands: `path` itself, or the end of the symlink chain it starts, so
// that a linked settings file stays a link and its target gets the new content.
std::string speicherziel(const std::string& path);

// Replaces the file with `n` bytes of `daten`: written to "<target>.tmp" beside the target
// (a stale one is removed first; a folder in its way is an error), synced, renamed over the
// target, and the folder synced, so that after a crash there is either the old or the new file.
// On failure returns false, the old file stays, and `error` names `path` and the reason.
bool dateisichern(const std::string& path, const void* daten, std::size_t n, std::string& error);
