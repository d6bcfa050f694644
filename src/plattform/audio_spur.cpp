#include "plattform/audio_spur.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

namespace audiospur {
namespace {

struct Teintrag {
    std::int64_t ns;
    double wert;
    std::uint32_t n;
    std::uint8_t art;
};

// About four hours at 128 samples a request (three entries each, and the blocks').
constexpr std::size_t groesse = 1u << 22;

struct Tspur {
    // Written through once here, so the audio threads meet no fresh page: the record must not
    // change the timing it records.
    std::unique_ptr<Teintrag[]> eintraege{new Teintrag[groesse]()};
    std::atomic<std::size_t> zahl{0};
    std::string datei;
    ~Tspur()
    {
        std::FILE* f = std::fopen(datei.c_str(), "w");
        if (!f) return;
        const std::size_t n = std::min(zahl.load(), groesse);
        for (std::size_t i = 0; i < n; ++i)
            std::fprintf(f, "%d %lld %u %.3f\n", eintraege[i].art, static_cast<long long>(eintraege[i].ns), eintraege[i].n, eintraege[i].wert);
        std::fclose(f);
    }
};

std::atomic<Tspur*> spur{nullptr};

} // namespace

void an(const char* datei)
{
    if (!datei || !*datei || spur.load()) return;
    static Tspur s;
    s.datei = datei;
    // "%p" takes the process id: each test of a suite run keeps its own record.
    if (const auto p = s.datei.find("%p"); p != std::string::npos) s.datei.replace(p, 2, std::to_string(getpid()));
    spur.store(&s);
}

bool laeuft() noexcept { return spur.load(std::memory_order_relaxed) != nullptr; }

void merken(Tart art, std::int64_t ns, std::uint32_t n, double wert) noexcept
{
    Tspur* s = spur.load(std::memory_order_relaxed);
    if (!s) return;
    const std::size_t i = s->zahl.fetch_add(1, std::memory_order_relaxed);
    if (i < groesse) s->eintraege[i] = {ns, wert, n, static_cast<std::uint8_t>(art)};
}

} // namespace audiospur
