#pragma once
// The main panel's controller: start-up tick, display refresh, closing sequence, the eleven
// button spots and dragging by the title strip. UI thread only; the window and everything
// outside the panel are reached through anschluss.h.
#include <cstdint>

#include "oberflaeche/panel/anschluss.h"

struct Tspot {
    std::int32_t x = 0, y = 0;
};

// Top-left corners of the button spots, skin coordinates.
constexpr Tspot spotmem1{430, 43}, spotmem2{467, 43}, spotmem3{504, 43};
constexpr Tspot spotmem4{430, 78}, spotmem5{467, 78}, spotmem6{504, 78};
constexpr Tspot spotvolup{430, 116}, spotvoldown{467, 116}, spotscreen{504, 116};
constexpr Tspot spotoff{430, 156}, spotoptions{467, 156};

// A press hits a spot strictly inside its 25 x 15 box.
constexpr bool spottreffer(Tspot s, std::int32_t x, std::int32_t y) noexcept
{
    return s.x < x && x < s.x + 25 && s.y < y && y < s.y + 15;
}

// The title strip, where a press starts a drag.
constexpr bool titelstreifen(std::int32_t x, std::int32_t y) noexcept
{
    return 425 < x && x < 510 && y < 15;
}

// Mouse buttons and modifier keys held during a mouse event.
enum Tshift : std::uint32_t {
    ssleft = 1, ssright = 2, ssmiddle = 4, ssshift = 8, ssctrl = 16, ssalt = 32
};

struct Tpanel {
    bool oberflbereit = false;  // start-up tick done; oberflupdate draws nothing before
    bool ausschalten = false;   // closing sequence runs
    std::int32_t schliesstakt = 0;
    std::int32_t mausx = 0, mausy = 0; // last press, client coordinates
    Tspot tastepos{};           // last pressed spot; 0, 0 before the first press
    bool ziehen = false;        // drag by the title strip in progress
    Tpanelfenster* fenster = nullptr;
};

extern Tpanel panel;

// Window events.
void Timer2Timer();
void Timer1Timer();
void ImageskinMouseDown(std::uint32_t shift, std::int32_t x, std::int32_t y);
void ImageskinMouseMove(std::uint32_t shift, std::int32_t x, std::int32_t y);
void ImageskinMouseUp(std::uint32_t shift, std::int32_t x, std::int32_t y);

// Scales and labels of the current screen, once the start-up tick has run.
void oberflupdate();

// Keyboard and wheel: the press of a spot runs its action exactly as a mouse press on it does
// (pressed face, click, action); the release shows the face released again. Neither touches
// a drag in progress.
void tastegedrueckt(Tspot spot);
void tastelosgelassen();

// Button actions; each begins with the pressed button and the click.
void memoryrecall(Tspot spot, std::int32_t n);
void volumeup();
void volumedown();
void nextscreen();
void switchoff();
void showoptions();
// A/B: everything bypassed or back (key A, or a click on the tag "A/B"); not saved.
void umgehungschalten();
// A letter key: A for the bypass, or the key a stage of the chain names (Tstufe::taste), which
// switches that stage as its check box in the dialog does. False: no such key.
bool buchstabentaste(char taste);

// The closing sequence without button feedback: the switch-off button and the signals that
// end the program (a terminal's Ctrl+C, a logout) both run it; a repeat changes nothing.
void ausschaltenbeginnen();
