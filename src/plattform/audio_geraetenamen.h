#pragma once
// What the sound server knows of its devices beside SDL's names for them: its own name for
// each device, which sink a monitor source listens to, and its real defaults. SDL names a
// device by its description only, numbering repeats ("Null Output", "Null Output (2)"); the list
// shown to the user names both ("Null Output (ohrwald_rx)"), so every entry is unique and says
// which device it is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Tservergeraet {
    std::uint32_t index = 0;
    std::string name, beschreibung;
    std::string monitorvon; // sources: the sink this one is the monitor of; empty otherwise
};

struct Tserverliste {
    std::vector<Tservergeraet> senken, quellen;
    std::string standardsenke, standardquelle;
    bool da = false; // the server answered
};

// The server's lists, asked over libpulse; `da` false when there is no PulseAudio server (or
// it does not answer within a second or two). Not for audio threads.
Tserverliste serverliste();

struct Tgeraeteeintrag {
    std::string anzeige;    // as listed: "Description (server name)", or SDL's name alone
    std::string sdlname;    // what SDL opens it by
    std::string servername; // empty when the server does not know it
    std::string monitorvon;
};

// SDL's names for one direction beside the server's devices of that direction. SDL takes the
// server's devices in index order and numbers repeated descriptions " (2)", " (3)", ...; the
// same counting pairs them up. SDL names without a partner stay as they are.
std::vector<Tgeraeteeintrag> geraeteeintraege(const std::vector<std::string>& sdlnamen,
                                              std::vector<Tservergeraet> server);

// The entry `muster` names: its listed text, its SDL name or its server name exactly, else a
// case-insensitive part of exactly one listed text. nullptr and a one-line reason otherwise.
const Tgeraeteeintrag* eintragsuchen(const std::vector<Tgeraeteeintrag>& eintraege, std::string_view muster,
                                     std::string& fehler);

// Playback into the very sink the capture listens to, the capture being that sink's monitor:
// the program would hear itself. The warning for that, empty when there is none.
std::string rueckkopplung(const Tgeraeteeintrag* aufnahme, const Tgeraeteeintrag* wiedergabe);
