#pragma once
// One writer per settings folder. The running program holds an flock on "ohrwald.lock" in the
// folder from its start to its end; the file tool takes it for a save. Whoever holds it writes
// its pid and name into the file, so that the others can say who is in the way. The lock goes
// with the process, however it ends.
#include <string>

constexpr const char* sperrdateiname = "ohrwald.lock";

class Teinstellungssperre {
public:
    Teinstellungssperre() = default;
    ~Teinstellungssperre() { freigeben(); }
    Teinstellungssperre(const Teinstellungssperre&) = delete;
    Teinstellungssperre& operator=(const Teinstellungssperre&) = delete;

    // Takes the lock of the folder `ordner` for the program `programm`. While another
    // "ohrwald-process" holds it, waits for it up to `warten_ms`; a running "ohrwald" is not
    // waited for. False with `fehler` = "settings in use by NAME (pid N)" when another holds
    // it, or why the lock file cannot be used (it is not a regular file, the folder is not
    // writable). Once held, temporary files a killed save left in the folder are removed.
    bool nehmen(const std::string& ordner, const char* programm, std::string& fehler, int warten_ms = 0);
    void freigeben();
    bool gehalten() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The program's own lock, held from start to end; `einstellungennurlesen` is set when another
// holds it, and then the end saves nothing.
Teinstellungssperre& programmsperre();
extern bool einstellungennurlesen;

// The program's start on the settings folder `ordner`: creates the folder when missing and
// takes the lock, waiting a while for a tool's save. When another holds it, or it cannot be
// had, says so on stderr (naming
// `programm`) and sets einstellungennurlesen: the run goes on and saves nothing.
void programmsperrenehmen(const std::string& ordner, const char* programm);

// Removes what a save killed halfway left in `ordner`: regular files and links named like its
// temporaries ("config.dat.tmp", "ohrwald.toml.tmp-…" and the like). Only while the lock is held.
void temporaereaufraeumen(const std::string& ordner);
