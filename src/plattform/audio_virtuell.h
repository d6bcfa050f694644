#pragma once
// The program as a device of the desktop's sound server: a null sink "ohrwald" ("Ohrwald"),
// loaded over libpulse while the program runs, so other programs record the filtered sound
// from "ohrwald.monitor" ("Monitor of Ohrwald"). PulseAudio, and PipeWire through its
// PulseAudio interface.
//
//   std::string fehler;
//   if (virtuellessenkeladen(fehler)) zweitausgabe(true);   // audio_sdl.h
//   ...
//   zweitausgabe(false); virtuellessenkeentladen();
//
// A sink of ours left over by a run that was killed (the module with exactly our arguments) is
// taken over, not doubled. A sink "ohrwald" that is anything else is left alone and reported.
// Program thread only; each call waits for the server, at most a few seconds.
#include <string>

// The module's arguments, by which a leftover is known as ours.
extern const char* const virtuellesmodularg;

// True when the sink is there, loaded now or taken over. False and a one-line reason when not
// (no server, a server that cannot load modules, a foreign sink of that name).
bool virtuellessenkeladen(std::string& fehler);
// Unloads the module loaded or taken over, if it is still ours; nothing otherwise.
void virtuellessenkeentladen();
// Whether the last load took over a leftover.
bool virtuellessenkeuebernommen();
