#pragma once
// Whole-file reading with a size bound and whole-file replacing that never leaves a half-written
// file: the settings files go through these. UI thread only.
#include <cstddef>
#include <string>
#include <string_view>

enum class Lesen : unsigned char {
    gelesen,  // `inhalt` holds the whole file
    fehlt,    // no such file
    zugross,  // longer than the bound; `inhalt` is empty
    fehler,   // not a regular file, or a read failed; `error` says why
};

// Reads the regular file `pfad` (a symlink is followed) of at most `grenze` bytes.
Lesen dateilesen(const std::string& pfad, std::size_t grenze, std::string& inhalt, std::string& error);

// Writes `inhalt` to a temporary file beside `pfad`, syncs it, renames it over `pfad` and syncs
// the folder. When `pfad` is a symlink its target is replaced and the link stays. On failure
// returns false, the old file stays as it was, and `error` names the file and the reason.
bool dateiersetzen(const std::string& pfad, std::string_view inhalt, std::string& error);
