#pragma once
// The file "config.dat": the settings record read at start and written at the end.
#include <string>

#include "kern/config.h"

constexpr const char* configdateiname = "config.dat";

// Copies the first min(length, 19,644) bytes of the file over `config`. A missing or
// unreadable file changes nothing and returns false; when there is something that cannot be
// read (a folder, a pipe, a device), `error` says so. Reads at most 19,644 bytes and never waits.
// A file of another length is read all the same, with a note naming it in `hinweis`.
bool configladen(const std::string& path = configdateiname, std::string* error = nullptr,
                 std::string* hinweis = nullptr);

// Writes exactly 19,644 bytes through a temporary file beside `path` (beside a symlink's
// target, which gets the content), renamed over it and synced with its folder, so a failed
// write never leaves a half-written settings file. On failure returns false, the old file
// stays, and `error` names the file and the reason.
bool configspeichern(std::string& error, const std::string& path = configdateiname);
