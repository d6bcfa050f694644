#pragma once
// The persistent settings record and its file "config.dat": a raw 19,644-byte image,
// little-endian, no header. Field types are byte-aligned so the struct is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "globvar/lefield.h"
#include "globvar/str16.h"

// One filter memory: raw positions and ticks of the dialog's controls.
struct Tspeicher {
    str16 name;
    pad<3> pad1;
    le_i32 tpgrenz;   // Hz, 1000..4000
    le_i32 hpgrenz;   // Hz, 20..1000
    le_i32 bf1mitte;  // Hz, 100..4000
    le_i32 bf2mitte;  // Hz, 100..4000
    le_bool bf1ein, bf2ein, tpein, hpein;
    le_bool pll1, pll2;
    le_bool bfsperr1, bfsperr2;
    le_i32 bf1breit;  // width step 1..21
    le_i32 bf2breit;
    pad<12> reserve;  // never touched: stays as loaded
    le_bool dynverst, dynvauto;
    pad<2> pad2;
    le_i32 rausch;    // noise slider 0..40 (dB + 50)
};

constexpr int zfbins = 512;
constexpr int modslots = 6;

// One receiver profile with six modulation slots.
struct Tempfaenger {
    str16 name;
    str16 modname[modslots];
    pad<1> pad1;
    le_f64 norm[modslots];        // 32000 / peak of the measured curve; 0 = never measured
    le_i32 obergrenze[modslots];  // upper cut-off, spectrum bin
    le_i32 untergrenze[modslots]; // lower cut-off, spectrum bin
    le_u16 kurve[modslots][zfbins];
};

struct Tconfig {
    le_i32 mainleft, maintop;
    Tspeicher speicher[7];
    le_i32 fftglatt;
    le_i32 bgfarbe;
    le_i32 eigenefarbe;
    le_bool lighton;
    pad<3> pad1;
    le_i32 anzeigemodus;
    le_i32 radiolevel;
    le_i32 mixereingang;
    le_i32 eingang, summeein, summeaus, waveaus, digaus;
    le_i32 aktivetaste;
    Tempfaenger empfaenger[3];
};

static_assert(sizeof(Tspeicher) == 72);
static_assert(sizeof(Tempfaenger) == 6360);
static_assert(sizeof(Tconfig) == 19644);
static_assert(offsetof(Tspeicher, tpgrenz) == 20);
static_assert(offsetof(Tspeicher, bf1ein) == 36);
static_assert(offsetof(Tspeicher, bfsperr2) == 43);
static_assert(offsetof(Tspeicher, bf1breit) == 44);
static_assert(offsetof(Tspeicher, reserve) == 52);
static_assert(offsetof(Tspeicher, dynverst) == 64);
static_assert(offsetof(Tspeicher, rausch) == 68);
static_assert(offsetof(Tempfaenger, modname) == 17);
static_assert(offsetof(Tempfaenger, norm) == 120);
static_assert(offsetof(Tempfaenger, obergrenze) == 168);
static_assert(offsetof(Tempfaenger, untergrenze) == 192);
static_assert(offsetof(Tempfaenger, kurve) == 216);
static_assert(offsetof(Tconfig, speicher) == 8);
static_assert(offsetof(Tconfig, fftglatt) == 512);
static_assert(offsetof(Tconfig, lighton) == 524);
static_assert(offsetof(Tconfig, anzeigemodus) == 528);
static_assert(offsetof(Tconfig, digaus) == 556);
static_assert(offsetof(Tconfig, aktivetaste) == 560);
static_assert(offsetof(Tconfig, empfaenger) == 564);

extern Tconfig config;

constexpr const char* configdateiname = "config.dat";

// Start values: all zero, receiver 0's first four modulation names set.
void configstartwerte();

// Copies the first min(length, 19,644) bytes of the file over `config`. A missing or
// unreadable file changes nothing and returns false; when there is something that cannot be
// read (a folder, a pipe, a device), `error` says so. Reads at most 19,644 bytes and never waits.
// A file of another length is read all the same, with a note naming it in `hinweis`.
bool configladen(const std::string& path = configdateiname, std::string* error = nullptr,
                 std::string* hinweis = nullptr);

// Writes exactly 19,644 bytes through a temporary file beside `path` (beside a symlink's
// target, which gets the content), renamed over it and synced with its folder, so a failed
// write never leaves a half-written settings file. On failure returns false, the old file
// stays, and `error` names the file and the reason.
bool configspeichern(std::string& error, const std::string& path = configdateiname);
