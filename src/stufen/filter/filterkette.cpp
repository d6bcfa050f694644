#include "stufen/filter/filterkette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "stufen/filter/einrasten.h"
#include "stufen/filter/filterdaten.h"
#include "stufen/filter/filterdesign.h"
#include "kern/rnd.h"
#include "kern/settings.h"

namespace {

// A design caught half-stored by the audio thread can be unstable for one block and overflow
// the outputs to infinity and NaN, which no later design would ever clear: the stage would
// stay silent for the rest of the run. Such memories start over from zero.
void heilen(Tgedaechtnis& m) noexcept
{
    if (!(std::isfinite(m.y1) && std::isfinite(m.y2))) m = {};
}

// Takes a whole design into `nenner`; while one is being stored, the last whole one stays.
// A few tries at most: the audio thread never waits for the UI thread.
void nennerlesen(const Tnennergeteilt* koeff, const Tversion& version, int n, Tnenner* nenner) noexcept
{
    Tnenner a[maxsektionen];
    for (int versuch = 0; versuch < 3; ++versuch) {
        const std::uint32_t beginn = version.lesebeginn();
        for (int k = 0; k < n; ++k) a[k] = koeff[k].load();
        if (version.lesegueltig(beginn)) {
            std::copy_n(a, n, nenner);
            return;
        }
    }
}

// Memories are copied in and out once per block so the compiler keeps them in registers;
// the order step as a template parameter unrolls the section loop.
template <Zaehler kind, int p>
void kaskade(const Tnenner* nenner, Tgedaechtnis* zustand, std::int32_t* __restrict block, int laenge)
{
    Tschritt a[p];
    Tgedaechtnis m[p];
    for (int k = 0; k < p; ++k) {
        a[k] = schritt(nenner[k]);
        m[k] = zustand[k];
    }
    for (int n = 0; n < laenge; ++n) {
        std::int32_t& s = block[n];
        double v = s;
        for (int k = 0; k < p; ++k) v = sektion<kind>(a[k], m[k], v);
        s = rnd(v);
    }
    for (int k = 0; k < p; ++k) heilen(m[k]);
    std::copy(m, m + p, zustand);
}

// Sections above the order step are neither run nor touched.
template <Zaehler kind>
void kaskade(const Tnennergeteilt* koeff, const Tversion& version, Tnenner* nenner, Tgedaechtnis* zustand,
             std::int32_t ordnung, std::int32_t* block, int laenge)
{
    nennerlesen(koeff, version, maxsektionen, nenner);
    switch (std::clamp<std::int32_t>(ordnung, 0, maxsektionen)) {
    case 1: kaskade<kind, 1>(nenner, zustand, block, laenge); break;
    case 2: kaskade<kind, 2>(nenner, zustand, block, laenge); break;
    case 3: kaskade<kind, 3>(nenner, zustand, block, laenge); break;
    case 4: kaskade<kind, 4>(nenner, zustand, block, laenge); break;
    case 5: kaskade<kind, 5>(nenner, zustand, block, laenge); break;
    default: break;
    }
}

// Band-pass of workblock through the resonator pair into out; the pair is -3 dB each at
// the centre, hence the factor 2.
void bandpass(const Tnennergeteilt (&koeff)[2], const Tversion& version, Tnenner (&nenner)[2],
              Tgedaechtnis (&zustand)[2], const std::int32_t* __restrict block, std::int32_t* __restrict out, int laenge)
{
    nennerlesen(koeff, version, 2, nenner);
    const Tschritt oben = schritt(nenner[0]);
    const Tschritt unten = schritt(nenner[1]);
    Tgedaechtnis mo = zustand[0];
    Tgedaechtnis mu = zustand[1];
    for (int n = 0; n < laenge; ++n) {
        double v = block[n];
        v = sektion<Zaehler::resonator>(oben, mo, v);
        v = sektion<Zaehler::resonator>(unten, mu, v);
        out[n] = rnd(2.0 * v);
    }
    heilen(mo);
    heilen(mu);
    zustand[0] = mo;
    zustand[1] = mu;
}

// Integer sum and difference wrap like the 32-bit registers they model (never undefined).
std::int32_t plus(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t minus(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

void sperren(std::int32_t* __restrict block, const std::int32_t* __restrict bandblock, int laenge)
{
    for (int n = 0; n < laenge; ++n) block[n] = minus(block[n], bandblock[n]);
}

} // namespace

void tiefpass(std::int32_t* block, int laenge)
{
    kaskade<Zaehler::tiefpass>(filterkoeff.tpkoeff, filterkoeff.tpversion, filterzustand.tpnenner,
                               filterzustand.tpzustand, settings.tpordnung, block, laenge);
}

void hochpass(std::int32_t* block, int laenge)
{
    kaskade<Zaehler::hochpass>(filterkoeff.hpkoeff, filterkoeff.hpversion, filterzustand.hpnenner,
                               filterzustand.hpzustand, settings.hpordnung, block, laenge);
}

// Band-stop: input minus band-pass. Band-pass in parallel: leave the block for band filter 2.
void bandfilter1(std::int32_t* block, int laenge)
{
    bandpass(filterkoeff.bf1koeff, filterkoeff.bf1version, filterzustand.bf1nenner, filterzustand.bf1zustand,
             block, filterzustand.bf1block, laenge);
    if (settings.bf1sperre) sperren(block, filterzustand.bf1block, laenge);
    else if (!settings.bfparallel) std::copy_n(filterzustand.bf1block, laenge, block);
}

void bandfilter2(std::int32_t* block, int laenge)
{
    bandpass(filterkoeff.bf2koeff, filterkoeff.bf2version, filterzustand.bf2nenner, filterzustand.bf2zustand,
             block, filterzustand.bf2block, laenge);
    if (settings.bfparallel) {
        for (int n = 0; n < laenge; ++n)
            block[n] = plus(filterzustand.bf1block[n], filterzustand.bf2block[n]);
    } else if (settings.bf2sperre) {
        sperren(block, filterzustand.bf2block, laenge);
    } else {
        std::copy_n(filterzustand.bf2block, laenge, block);
    }
}

void filterstufen(std::int32_t* block, int laenge)
{
    if (settings.tpaktiv) tiefpass(block, laenge);
    if (settings.hpaktiv) hochpass(block, laenge);
    if (settings.bf1aktiv) bandfilter1(block, laenge);
    if (settings.bf2aktiv) bandfilter2(block, laenge);
}

// The filters as a stage; the lock-ons run in the dynamics stage, beside the level trackers.
Tfilterstufe filterstufe;

void Tfilterstufe::verarbeiten(Tblocks& b) noexcept { filterstufen(b.workblock, b.laenge); }
// The lock-ons' effective centres go back to the start too, and the band filters with them.
void Tfilterstufe::zuruecksetzen() noexcept
{
    filterzustand = {};
    settings.bf1mitteist = 0.0;
    settings.bf2mitteist = 0.0;
    bandfilterupdate();
}

void filterkette()
{
    filterstufen(blocks.workblock);
    einrastenmit([](auto&& schritt) { blockweise(schritt); });
}
