/*
 * Implements the one-writer, one-reader recording queue on two ever-growing counters. It also
 * holds the audio-thread step that gathers partial cycles into whole blocks before queueing them.
 */
#include "lauf/aufnahme.h"

#include <algorithm>

Taufnahme aufnahme{};

bool Taufnahmequeue::schreiben(const std::int16_t* ein, const std::int16_t* aus) noexcept
{
    const std::size_t w = schreib_.load();
    // The unsigned difference stays correct across wrap. The acquire load makes sure the reader is
    // done with the slot before it is overwritten.
    if (w - lese_.load_acquire() >= plaetze) return false;
    Taufnahmeblock& b = bloecke_[w % plaetze];
    std::copy(ein, ein + blocklen, b.ein);
    std::copy(aus, aus + blocklen, b.aus);
    // Release publishes the copied samples to the reader's acquire load.
    schreib_.store_release(w + 1);
    return true;
}

const Taufnahmeblock* Taufnahmequeue::vorne() const noexcept
{
    const std::size_t r = lese_.load();
    if (schreib_.load_acquire() == r) return nullptr;
    return &bloecke_[r % plaetze];
}

void Taufnahmequeue::weg() noexcept
{
    const std::size_t r = lese_.load();
    if (schreib_.load_acquire() != r) lese_.store_release(r + 1);
}

std::size_t Taufnahmequeue::fuellung() const noexcept
{
    return schreib_.load_acquire() - lese_.load();
}

void Taufnahmequeue::leeren() noexcept
{
    lese_.store_release(schreib_.load_acquire());
}

namespace {
Taufnahmeblock sammlung{}; // audio thread: parts of the next block
int gesammelt = 0;
} // namespace

void aufnahmeblock(std::int32_t n, int laenge) noexcept
{
    if (!aufnahme.aktiv) {
        // Samples gathered before a stop are dropped, so the next recording starts with a fresh
        // block.
        gesammelt = 0;
        return;
    }
    const std::int16_t* ein = ring.inbuffers[n];
    const std::int16_t* aus = ring.outbuffers[n];
    if (laenge < blocklen) {
        // Example: with laenge 256, four cycles fill sammlung, and the fourth one queues it.
        const int k = std::min(laenge, blocklen - gesammelt);
        std::copy(ein, ein + k, sammlung.ein + gesammelt);
        std::copy(aus, aus + k, sammlung.aus + gesammelt);
        gesammelt += k;
        if (gesammelt < blocklen) return;
        ein = sammlung.ein;
        aus = sammlung.aus;
    }
    gesammelt = 0;
    if (!aufnahme.queue.schreiben(ein, aus)) aufnahme.verloren = aufnahme.verloren + 1;
}
