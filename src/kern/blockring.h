#pragma once
// Every block the display copies are made from, handed to the UI thread without a lock: the
// audio thread writes each pair (input, output) into the next slot of a fixed ring; a reader
// on the UI thread takes the pairs in order and learns when it fell so far behind that slots
// were overwritten. The display copies alone hold one block at a time, and a display tick is
// longer than a block, so an analysis that must see every block reads here.
#include <cstdint>

#include "kern/blocks.h"
#include "kern/relaxed.h"

constexpr int ringbloecke = 16; // about 1.5 s of sound

struct Tblockring {
    relaxed<std::int32_t> ein[ringbloecke][blocklen];
    relaxed<std::int32_t> aus[ringbloecke][blocklen];
    // Blocks whose writing has begun and blocks written whole, counted from the start.
    relaxed<std::uint64_t> begonnen{0}, fertig{0};
};

extern Tblockring blockring;

// Audio thread: one block pair into the next slot. No allocation, lock or wait.
void blockringschreiben(const std::int32_t ein[blocklen], const std::int32_t aus[blocklen]) noexcept;

// A reader's place in the ring (UI thread). A fresh reader starts with the newest block.
struct Tringleser {
    std::uint64_t naechster = 0;
    bool begonnen = false;
    std::uint64_t verloren = 0; // blocks overwritten before this reader took them
};

// Copies the oldest block pair the reader has not taken yet; false when there is none.
bool blockringlesen(Tringleser& leser, std::int32_t ein[blocklen], std::int32_t aus[blocklen]) noexcept;
