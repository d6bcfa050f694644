/*
 * Holds the display copies and copies one whole block of them into plain arrays.
 */
#include "kern/kopien.h"

Tkopien kopien{};

void kopienlesen(std::int32_t raw[blocklen], std::int32_t work[blocklen]) noexcept
{
    for (int i = 0; i < blocklen; ++i) {
        raw[i] = kopien.rawkopie[i];
        work[i] = kopien.workkopie[i];
    }
}
