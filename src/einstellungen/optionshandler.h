#pragma once
// The settings dialog's handlers and the start and save sequences, over the control model.
// Each handler takes the control (or other trigger) that raised it. UI thread only.
#include <cstdint>
#include <string>

#include "einstellungen/optionsmodell.h"

// Guarded by optionsbereit.
void optionsupdate(Teil sender);   // filter, noise and display values -> working variables, filterupdate
void filtmodusupdate(Teil sender); // filter switches -> working variables
void mixerupdate(Teil sender);     // mixer lines, and the output gain from TrackBardigaus

// Not guarded.
void bgfarbeClick(Teil sender);     // display colour
void colorchoiceClick(Teil sender); // own colour from the colour dialog
void zfoptions(Teil sender);        // receiver profile / modulation slot selection, "Übernehmen"
void zfkurveupdate(std::int32_t slot);
void einmessenClick(Teil sender);   // starts a measuring run
void tastbelegClick(Teil sender);   // memory list pick, "Speichern"

// One display tick of a measuring run (the panel calls it while settings.messlauf is true).
void messlaufschritt();

// Colour of "Hintergrundfarbe" item i: 0x00BBGGRR.
std::uint32_t lcdgrundfarbe(std::int32_t item);
std::uint32_t aufhellen(std::uint32_t farbe); // "Hell": +32 per channel, at most 255
// Mixer volume of a slider position: (10 - p) x 6553.
std::int32_t mixerlautstaerke(std::int32_t p);
// A cut-off bin as shown: b x 11025 x 0.5 / 512 Hz, "%-4.2f" with the given separator, " Hz".
std::string grenzfrqtext(std::int32_t bin, const std::string& dezimaltrenner = ".");

// Record <-> controls.
void configinit();
void configupdate();
void speicherholen(std::int32_t n);

// The program's start: start values, the record from `path` (a missing or unreadable file is
// ignored), mixer set-up, speicherholen(0), the settings file `einstellungspfad` (empty:
// "ohrwald.toml" beside `path`; its messages go to stderr), every other control at its design
// value, optionsbereit, everything applied once. Returns whether the record was read; when
// something is there that cannot be read as the record, `error` says what.
bool optionsstart(const std::string& path = "config.dat", std::string* error = nullptr,
                  const std::string& einstellungspfad = "");

// The program's end: configupdate, atomic write of the record to `path` and of the settings
// file read at start, mixer restore (also after a failed write). Returns false with `error`
// naming the file(s) when a write failed.
bool optionsende(std::string& error, const std::string& path = "config.dat");

// The main panel's memory recall n = 1..6 without its button feedback: aktivetaste, the
// controls from speicher[n] while optionsbereit is false, then optionsupdate and
// filtmodusupdate, then the name line.
void speicherabruf(std::int32_t n);

// Applies every control the way a memory recall does: optionsupdate, filtmodusupdate, then
// mixerupdate for the output step.
void einstellungenanwenden();
