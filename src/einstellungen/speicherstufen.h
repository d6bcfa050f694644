#pragma once
// What a memory keeps of the newer stages, beside its filters in config.dat (whose layout
// stays as it is): the value of every row whose ohrwald.toml table names a stage of the chain,
// in the setting's unit, under [speicher.N] of ohrwald.toml (N = 1..6). A memory stored
// without them (an older file, or one never stored) recalls as it always did: the stages
// stay as they are. UI thread only.
#include <array>
#include <map>
#include <string>
#include <vector>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

struct Teinstellung;

using Tstufenwerte = std::map<std::string, double>; // setting's name -> value in its unit

struct Tspeicherstufen {
    std::array<Tstufenwerte, 7> speicher; // [1..6]
    std::string text() const;             // all of it, to tell whether the file needs writing
};
extern Tspeicherstufen speicherstufen;

// A row a memory keeps: its table is the name of a stage of the chain.
bool stufenzeile(const Teinstellung& e);

void speicherstufenbelegen(int n); // the stages' controls as they are now -> memory n
void speicherstufenholen(int n);   // memory n -> the stages' controls, from code (no event)

// The stage values in one memory's table; `ort` names the table in messages. A key that is
// no stage row is left to the caller; a stage row with a wrong type or a value outside its
// range gives a message and is left out (`streng`: false at the first such one).
bool stufenwertelesen(const toml::table& t, const std::string& ort, Tstufenwerte& werte,
                      std::vector<std::string>& meldungen, bool streng);
// One memory's values into its table.
void stufenwerteablegen(const Tstufenwerte& werte, toml::table& t);

// [speicher.N] of the whole settings file into speicherstufen (which starts empty), and back.
void speicherstufenladen(const toml::table& datei, std::vector<std::string>& meldungen);
void speicherstufenablegen(toml::table& datei);
