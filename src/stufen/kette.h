#pragma once
// The processing chain: every stage in the order it runs, built in one place (kette.cpp).
// The cycle runs it between the input and the output conversion.
#include <span>

#include "stufen/stufe.h"

std::span<Tstufe* const> kette() noexcept;

void kettevorbereiten();                     // UI thread, before the first block of a run
void ketteverarbeiten(Tblocks& b) noexcept;  // audio thread: one block through every stage
void kettezuruecksetzen() noexcept;          // every stage fresh
void kettegrundeinstellung() noexcept;       // every stage's settings as at program start
int ketteverzoegerung() noexcept;            // samples, the stages' delays added up
