#pragma once
// Automatic notch: finds tones that stand steadily above the spectrum around them for more
// than half a second, anywhere from 200 to 4000 Hz, and cancels each with an adaptive notch
// that follows its frequency. Each notch starts 20 Hz wide and narrows, down to 1 Hz, as far as
// its tone's drift and the steadiness of its frequency loop allow, so it takes little of the
// speech passing through it. Speech harmonics and a keyed tone come and go too fast to be
// taken. Runs after the filter chain.
#include <cstdint>

#include "kern/blocks.h"
#include "kern/relaxed.h"
#include "kern/uebersetzbar.h"
#include "stufen/stufe.h"
#include "stufen/zusatz/kleinfft.h"

constexpr int notchmax = 8;
constexpr int notchkandidatmax = 16;
constexpr int notchschritt = 256; // samples between two looks at the spectrum (23 ms)

struct Tnotch {
    bool aktiv = false;
    double omega = 0.0;            // rad per sample
    double rre = 1.0, rim = 0.0;   // one sample's turn at omega
    double drift = 0.0;            // learned change of omega per correction
    double ore = 1.0, oim = 0.0;   // oscillator at omega
    double ure = 0.0, uim = 0.0;   // learned tone, complex amplitude against the oscillator
    double gre = 0.0, gim = 0.0;   // the same smoothed: what the frequency follows
    double altre = 0.0, altim = 0.0; // that at the last frequency correction
    double mu = 0.0;               // learning share per sample: the notch's width
    double unruhe = 0.0;           // the loop's frequency error, squared and smoothed
    double omegavorher = 0.0;      // omega at the last look
    double steigung = 0.0;         // its change per look, smoothed
    double wandern = 0.0;          // the largest recent steigung, held
    std::int32_t fehlt = 0;        // looks in a row without the tone
};

constexpr int notchhalten = 24; // looks in a row before a tone is notched (0.56 s)

struct Tnotchkandidat {
    double frequenz = 0.0;  // Hz
    std::int32_t dauer = 0; // looks in a row it was seen; 0 = free
    bool gesehen = false;
    double hz[notchhalten] = {};       // the last looks, by dauer modulo notchhalten
    double leistung[notchhalten] = {};
};

// What the display shows: written by the audio thread after every block, read whole by the
// UI through autonotchbild().
struct Tnotchanzeige {
    relaxed<std::uint32_t> folge{0}; // odd while being written
    relaxed<std::int32_t> anzahl{0};
    relaxed<float> frequenz[notchmax] = {};
};

struct Tautonotch {
    // The stage's input: the end of the last block, then this block; every look's window
    // lies in it, so all of a block's spectra are taken at its start, two in each transform.
    double verlauf[kleinfftlaenge - notchschritt + blocklen] = {};
    double re[kleinfftlaenge] = {}, im[kleinfftlaenge] = {};
    double leistung[blocklen / notchschritt][kleinfftlaenge / 2 + 1] = {}; // power per bin, per look
    Tnotch notch[notchmax] = {};
    Tnotchkandidat kandidat[notchkandidatmax] = {};
    bool waran = false;
    int gesammelt = 0; // samples since the last look, when blocks come in parts shorter than a step
};

struct Tnotchbild {
    std::int32_t anzahl = 0;
    float frequenz[notchmax] = {};
};
class Tautonotchstufe final : public Tstufe {
public:
    const char* name() const noexcept override { return "autonotch"; }
    void verarbeiten(Tblocks& b) noexcept override { autonotch(b.workblock, b.laenge); }
    void zuruecksetzen() noexcept override;
    // The notches follow their tones within a block: no delay.
    int verzoegerung() const noexcept override { return 0; }
    void grundeinstellung() noexcept override { an_ = false; }
    bool an() const noexcept override { return an_; }
    const char* titel() const noexcept override { return UEBERSETZBAR("Toptions", "Autonotch"); }
    char taste() const noexcept override { return 'N'; }
    Tstufenmarke marke() const noexcept override
    {
        return {UEBERSETZBAR("Marken", "AN"), UEBERSETZBAR("Marken", "Die Autonotch ist an.")};
    }

    void autonotch(std::int32_t* block, int laenge = blocklen) noexcept; // one block (or its first laenge) in place
    void setzean(bool an) noexcept { an_ = an; }  // from any thread
    Tnotchbild bild() const noexcept;             // the tones notched now, rising; any thread
    Tnotchanzeige& anzeige() noexcept { return anzeige_; }

private:
    Tautonotch z_{};
    Tnotchanzeige anzeige_{};
    relaxed<bool> an_{false};
};

extern Tautonotchstufe autonotchstufe; // the chain's

