#pragma once
// Reading and writing small settings files so that nothing outside can hang, flood or break
// the program: a read takes at most a given number of bytes from a regular file and never
// waits; a save replaces the file whole or not at all and survives a power cut.
#include <cstddef>
#include <string>

#include <sys/types.h>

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

// Whether a save may replace what is at `path`: true when the end of its link chain (`ziel`)
// is a regular file, or when nothing at all is at `path`. A device, pipe, socket or folder,
// a link to nothing and a link loop are not ours to replace: false with `error` naming `path`
// and what is there. Nothing is opened.
bool eigenesziel(const std::string& path, std::string& ziel, std::string& error);
// The same, giving only the reason (empty when the save may go ahead).
std::string zielhindernis(const std::string& path, std::string& ziel);

// The temporary names saves use beside `ziel`: "<name>.tmp-" and a unique ending.
std::string temporaeranfang(const std::string& ziel);

// Replaces the file with `n` bytes of `daten`: written to a temporary name of its own beside
// the target (created exclusively, so two saves never share one), synced, renamed over the
// target, and the folder synced, so that after a crash there is either the old or the new file.
// Only a regular file or nothing is replaced (see eigenesziel); a replaced file keeps its
// owner and mode, a linked one stays a link. On failure returns false, the old file (or
// whatever is there) stays, and `error` names `path` and the reason.
bool dateisichern(const std::string& path, const void* daten, std::size_t n, std::string& error);

// Creates a temporary file beside `ziel` for a save of it: exclusive, never through a link,
// with the mode and owner of the regular file at `ziel` when there is one (else `neu` less the
// umask). Returns the open descriptor and its name in `tmp`, or -1 with errno set.
int temporaeroeffnen(const std::string& ziel, std::string& tmp, mode_t neu = 0644);
