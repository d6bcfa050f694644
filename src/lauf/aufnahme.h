#pragma once
// The recording tap: the capture callback hands each cycle's input and output block to a
// lock-free queue; a writer thread outside the audio thread takes them and writes the file.
// The audio thread never touches the disk, never waits and never allocates here.
#include <array>
#include <cstddef>
#include <cstdint>

#include "kern/blocks.h"
#include "kern/relaxed.h"

// What goes into a recording: the filtered output, the receiver input, or both as a stereo
// file (left input, right output). The numbers are the dialog's item order.
enum class Aufnahmeart : std::int32_t { ausgang = 0, eingang = 1, beide = 2 };

struct Taufnahmeblock {
    std::int16_t ein[blocklen]; // the captured block
    std::int16_t aus[blocklen]; // the block as played
};

// One writer (the audio thread), one reader (the recording's writer thread).
class Taufnahmequeue {
public:
    static constexpr std::size_t plaetze = 128; // about 11.9 s of sound

    // All or nothing; false when the queue is full.
    bool schreiben(const std::int16_t* ein, const std::int16_t* aus) noexcept;
    // The oldest block, or null when empty; stays valid until weg().
    const Taufnahmeblock* vorne() const noexcept;
    void weg() noexcept;
    std::size_t fuellung() const noexcept;
    // Reader side only: forgets everything queued so far.
    void leeren() noexcept;

private:
    std::array<Taufnahmeblock, plaetze> bloecke_{};
    relaxed<std::size_t> schreib_{0}; // blocks written so far; the audio thread's
    relaxed<std::size_t> lese_{0};    // blocks taken so far; the reader's
};

struct Taufnahme {
    relaxed<bool> aktiv;                 // the audio thread queues blocks while true
    relaxed<std::uint64_t> verloren{0};  // blocks dropped at a full queue since the start
    Taufnahmequeue queue;
};

extern Taufnahme aufnahme;

// Called by the capture callback after the cycle for ring slot n, which ran on its first
// `laenge` samples: parts of blocks are gathered and queued as whole blocks.
void aufnahmeblock(std::int32_t n, int laenge = blocklen) noexcept;
