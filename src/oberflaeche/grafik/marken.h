#pragma once
// Small marks on the LCD: a tag in the name line for every stage that is on or in a state
// worth seeing (noise reduction on, squelch closed, recording ...), the output step in dB for
// a moment after a volume change, and a clipping mark beside the loudspeaker symbol.
//
// A stage of the chain shows its tag by naming it (Tstufe::marke): nothing to add here.
// The original stages have theirs in the table of markenliste.cpp, one line each:
//     {QT_TRANSLATE_NOOP("Marken", "RR"), QT_TRANSLATE_NOOP("Marken", "Die Rauschreduktion ist an."),
//      [] { return bool(settings.dynverstaktiv); }},
// the tag (two to four letters, German; the translation context "Marken" gives the English),
// a sentence for the panel's tooltip, and a function saying whether the mark shows now. The
// function runs on the UI thread every display tick: read settings or relaxed values the audio
// thread writes (kern/anzeigewerte.h), never audio-thread state itself. Tags stand
// right-aligned in the name line in table order; with every mark off the name line looks as
// it always did.
#include <cstdint>
#include <span>
#include <string>

class Tstufe;
struct Tmarke {
    const char* zeichen;   // the tag text
    const char* bedeutung; // what it says, one sentence
    bool (*an)();          // shows now? (or, with no function, while its stage is on)
    const Tstufe* stufe = nullptr;
    char taste_ = 0;       // the key that switches it (a stage's own when it has a stage)
    bool zeigt() const;
    char taste() const;
};

std::span<const Tmarke> markenliste();
// The mark whose tag stands at (x, y) on the panel now: its index in markenliste(), or -1.
int markeunter(int x, int y);

// Display ticks (150 ms) the readout and the clipping mark stay.
constexpr int stufentakte = 10;      // about 1.5 s
constexpr int uebersteuertakte = 7;  // about 1 s

// Display state of the name line and the marks (part of Tgrafik, reset with it).
struct Tmarkenzustand {
    std::int32_t nummer = 0;   // memory shown in the name line
    std::string name;          // its name, UTF-8
    std::string funk;          // the receiver's frequency and mode, right of the loudspeaker; empty: none
    std::uint64_t gezeigt = 0; // bit i: mark i of the table is in the line
    std::int32_t stufe = 0;    // output step of the readout
    int stufenrest = 0;        // ticks the readout still stays
    int uebersteuertrest = 0;  // ticks the clipping mark still stays
    std::uint32_t zaehler = 0; // clipping count last seen
    std::int32_t letztestufe = -1; // output step last seen, -1 before the first tick
};

// One display tick: asks every mark, counts down the readout and the clipping hold, notices
// clipping and output steps changed elsewhere (the dialog's slider); redraws what changed.
void markentakt();
// Shows "Ausgang ... dB" for output step 0..10 in the name line at once, for stufentakte.
void ausgangsstufezeigen(std::int32_t stufe);
// Redraws the name line (name or readout, and the tags) and the clipping mark; for the
// procedures that cleared the LCD face.
void markenmalen();
// The receiver's frequency and mode ("14.074,00 USB") at the right end of the name line's row,
// where the clipping mark, while it shows, stands over it; empty clears it.
void funkzeilezeigen(const std::string& text);
// The sentences of the marks shown now, one per line (for the panel's tooltip).
std::string markentexte();

// Output step 0..10 as gain in whole dB: 20 log10(2^(stufe - 9)).
std::int32_t stufendb(std::int32_t stufe);
