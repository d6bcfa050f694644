#pragma once
// The sound's ways in and out as the command line asks for them, shared by the program with
// and without a window: the capture source, the devices, the recording from the start.
#include <cstdio>
#include <string>

#include "oberflaeche/panel/programmoptionen.h"
#include "dateien/aufnahmedatei.h"

// --input / --demo / the sound card as waveio's device; false after a message on stderr.
bool tonquelle(const Tprogrammoptionen& o);

// --capture / --playback found among the devices and chosen. A name that matches no device or
// several: false after a message and the list on stderr (the program ends with status 2).
bool geraetewahl(const Tprogrammoptionen& o);

// The devices saved in the settings (read by the settings start) for this run, where the
// command line chose none: --capture and --playback are for one run and leave them as saved.
void gespeichertegeraete(const Tprogrammoptionen& o);

// The sink "ohrwald" for other programs, when the saved setting or --virtual-device asks for it
// (after the settings start); without a server that can load it, a word on stderr and the
// program runs on. virtuellesgeraetschalten does the same while the sound runs (the dialog's
// switch); virtuellesgeraetende takes the sink away (after the sound stopped, or any time).
void virtuellesgeraetstarten(const Tprogrammoptionen& o);
bool virtuellesgeraetschalten(bool an);
void virtuellesgeraetende();
// Why the sink is not there although asked for; empty when it is there or not asked for.
const std::string& virtuellesgeraetfehler();

// --list-devices: capture devices, then playback devices, one a line, "* " before a default.
// Returns the exit status.
int geraetelisteausgeben(std::FILE* aus);

// The program's one recording.
Taufnahmeschreiber& aufnahmeschreiber();
// --record FILE: starts at once with the saved choice of what to record (after the settings
// start); the extension decides the format. False after a message on stderr.
bool aufnahmestarten(const std::string& datei);
// Closes the recording (after the sound has stopped) and reports what went wrong, if anything.
void aufnahmeende();
