#pragma once
// Recording to a file: a writer thread takes the blocks the capture callback queues
// (lauf/aufnahme.h) and writes them at 11025 Hz, 16 bit, as FLAC or WAV. The file is
// written in place and kept readable while it grows: a WAV header is brought up to date every
// half second and the data synced every few seconds, a FLAC stream is readable frame by frame, so a crash or
// a power cut loses only the last seconds. A write that fails (a full disk) stops the
// recording with a message; the sound goes on.
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "lauf/aufnahme.h"

enum class Aufnahmeformat : std::int32_t { flac = 0, wav = 1 }; // the dialog's item order

// ".flac" or ".wav" in any case; nothing for another extension.
std::optional<Aufnahmeformat> aufnahmeformatfuer(const std::string& pfad);
const char* aufnahmeendung(Aufnahmeformat f);

// "Ohrwald" in the user's music folder: XDG_MUSIC_DIR of user-dirs.dirs, else ~/Music.
std::string aufnahmestandardordner();

// ordner/ohrwald-YYYYMMDD-HHMMSS.flac (or .wav) for the local time t.
std::string aufnahmedateiname(const std::string& ordner, Aufnahmeformat f, std::time_t t);

class Taufnahmeschreiber {
public:
    static constexpr int kopfsekunden = 2;         // sync period
    static constexpr int kopfmillisekunden = 500;  // WAV header update period

    Taufnahmeschreiber() = default;
    ~Taufnahmeschreiber();
    Taufnahmeschreiber(const Taufnahmeschreiber&) = delete;
    Taufnahmeschreiber& operator=(const Taufnahmeschreiber&) = delete;

    // Opens `pfad` (creating its folder; nothing at that name is ever replaced or written
    // through: when anything is there, a file, a link or a device, the name is numbered
    // the name numbered "-2", "-3", ...), then starts the writer and the tap. The format follows
    // the extension. False with a message naming the file when it cannot be opened.
    bool starten(const std::string& pfad, Aufnahmeart art, std::string& fehler);
    // Stops the tap, writes what is still queued and closes the file properly; a recording
    // that got no sound at all leaves no file. Call after the sound has stopped to keep every
    // last block.
    void beenden();

    bool laeuft() const;          // started, neither ended nor failed
    std::string pfad() const;     // the file of the current or last recording
    // Why a running recording stopped by itself, once; empty when it did not.
    std::string fehlerholen();

private:
    void lauf();
    bool leeren(); // queued blocks to the file; false on a failed write
    void scheitern(const std::string& grund);

    mutable std::mutex m_;
    std::condition_variable wecker_;
    std::thread faden_;
    bool ende_ = false;
    bool laeuft_ = false;
    std::string pfad_, fehler_;

    // Writer thread only while it runs.
    void* sf_ = nullptr;
    Aufnahmeart art_ = Aufnahmeart::ausgang;
    bool wav_ = false;
    std::uint64_t bloecke_ = 0; // written so far
    std::int16_t puffer_[2 * blocklen] = {};
};
