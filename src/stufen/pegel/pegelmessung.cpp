#include "stufen/pegel/pegelmessung.h"

#include <cmath>
#include <cstdint>

#include "kern/kopien.h"
#include "kern/settings.h"

Tpegelmesser pegelmesser{};

namespace {
// Envelope: jumps up to the sample, decays by 0.979 per sample (about 4.3 ms).
void huellkurve(double& env, double x) noexcept
{
    env = x > env ? x : env * 0.979;
}

// Floor: at least 1 before the step, drops at once to the envelope, else rises about 200 dB/s.
void boden(double& floor, double env) noexcept
{
    if (floor < 1.0) floor = 1.0;
    floor = env < floor ? env : floor * 1.0021;
}

void spitzenwert(double& pegel, double x) noexcept
{
    pegel = x > pegel ? x : pegel * 0.9999;
}

// The square in 64 bits: no wrap-around whatever the sample's size.
void effektivwert(double& pegel, std::int32_t x) noexcept
{
    const std::int64_t q = static_cast<std::int64_t>(x) * x;
    pegel = std::sqrt(pegel * pegel * 0.999 + static_cast<double>(q) * 0.001);
}

void dynamikwert(double& pegel, double r) noexcept
{
    pegel = r > pegel ? r : pegel * 0.99999;
    if (pegel < 0.001) pegel = 0.001;
}
} // namespace

void pegelmessung(const std::int32_t* roh, const std::int32_t* block, int laenge)
{
    Tpegelmesser& m = pegelmesser;
    for (int n = 0; n < laenge; ++n) {
        huellkurve(m.envein, std::fabs(static_cast<double>(roh[n])));
        huellkurve(m.envaus, std::fabs(static_cast<double>(block[n])));
        boden(m.floorein, m.envein);
        boden(m.flooraus, m.envaus);
        m.enveinblock[n] = m.envein;
        m.envausblock[n] = m.envaus;
        m.flooreinblock[n] = m.floorein;
        m.floorausblock[n] = m.flooraus;
    }

    // The display may have written the levels back; go on from whatever is there.
    double ein = kopien.pegelein;
    double aus = kopien.pegelaus;
    switch (settings.levelmodus) {
    case spitze:
        for (int n = 0; n < laenge; ++n) {
            spitzenwert(ein, std::fabs(static_cast<double>(roh[n])));
            spitzenwert(aus, std::fabs(static_cast<double>(block[n])));
        }
        break;
    case effektiv:
        for (int n = 0; n < laenge; ++n) {
            effektivwert(ein, roh[n]);
            effektivwert(aus, block[n]);
        }
        break;
    case dynamik:
        for (int n = 0; n < laenge; ++n) {
            dynamikwert(ein, dynamikverhaeltnis(m.enveinblock[n], m.flooreinblock[n]));
            dynamikwert(aus, dynamikverhaeltnis(m.envausblock[n], m.floorausblock[n]));
        }
        break;
    default:
        return;
    }
    kopien.pegelein = ein;
    kopien.pegelaus = aus;
}
