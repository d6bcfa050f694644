#include "kern/blockring.h"

Tblockring blockring{};

// A sequence lock per slot, by counts: the reader checks after copying that the writer has
// not begun to overwrite the slot meanwhile. Samples are stored with release and loaded with
// acquire (plain moves on x86): a reader that saw a new sample also sees the count raised
// before it, without fences, which ThreadSanitizer cannot follow.
void blockringschreiben(const std::int32_t ein[blocklen], const std::int32_t aus[blocklen]) noexcept
{
    const std::uint64_t n = blockring.fertig.load();
    blockring.begonnen.store(n + 1);
    const int slot = static_cast<int>(n % ringbloecke);
    for (int i = 0; i < blocklen; ++i) blockring.ein[slot][i].store_release(ein[i]);
    for (int i = 0; i < blocklen; ++i) blockring.aus[slot][i].store_release(aus[i]);
    blockring.fertig.store_release(n + 1);
}

bool blockringlesen(Tringleser& leser, std::int32_t ein[blocklen], std::int32_t aus[blocklen]) noexcept
{
    for (;;) {
        const std::uint64_t fertig = blockring.fertig.load_acquire();
        if (!leser.begonnen) {
            leser.begonnen = true;
            leser.naechster = fertig > 0 ? fertig - 1 : 0;
        }
        if (leser.naechster >= fertig) {
            // The ring started over (a reset): follow it from its newest block.
            if (leser.naechster > fertig) leser.naechster = fertig > 0 ? fertig - 1 : 0;
            if (leser.naechster >= fertig) return false;
        }
        const std::uint64_t aeltester = fertig > ringbloecke ? fertig - ringbloecke : 0;
        if (leser.naechster < aeltester) {
            leser.verloren += aeltester - leser.naechster;
            leser.naechster = aeltester;
        }
        const std::uint64_t n = leser.naechster;
        const int slot = static_cast<int>(n % ringbloecke);
        for (int i = 0; i < blocklen; ++i) ein[i] = blockring.ein[slot][i].load_acquire();
        for (int i = 0; i < blocklen; ++i) aus[i] = blockring.aus[slot][i].load_acquire();
        // Writing block n + ringbloecke reuses this slot; begonnen then exceeds it.
        if (blockring.begonnen.load() <= n + ringbloecke) {
            leser.naechster = n + 1;
            return true;
        }
        leser.verloren += 1;
        leser.naechster = n + 1;
    }
}
