#pragma once
// What the panel controller calls outside itself: the window it lives in, and the sound,
// display, analysis and settings procedures. The program wires the real ones
// (panelverdrahten); a test puts recorders or fakes in their place. An empty hook does nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "stufen/zusatz/autonotch.h"

// The main window as the controller steers it.
class Tpanelfenster {
public:
    virtual ~Tpanelfenster() = default;
    virtual void timer1(bool an) = 0; // display refresh, 150 ms
    virtual void timer2(bool an) = 0; // start-up tick and closing sequence, 200 ms
    virtual std::int32_t left() const = 0;
    virtual std::int32_t top() const = 0;
    virtual void verschieben(std::int32_t left, std::int32_t top) = 0;
    // Where a window cannot move itself (Wayland) the window system moves it while the
    // button is held; true when such a move was started.
    virtual bool systemziehen() = 0;
    virtual void schliessen() = 0; // closes the window, which ends the program
};

struct Tpanelanschluesse {
    // Sound
    std::function<void()> wavestart, wavestop;

    // Display
    std::function<void()> grafikinit;
    std::function<void()> skalazeit, skalaspektrum, skalapegel;
    std::function<void()> zeitspuren, spektrumspuren, spurpunkte, spurenzeigen, pegelzeigen;
    std::function<void(std::int32_t modus, std::int32_t x, std::int32_t y)> tastezeigen;
    std::function<void(std::int32_t n, const std::string& name)> namenszeile;
    std::function<void()> endbild;
    std::function<void()> marken; // small marks of running functions (recording), each tick
    std::function<void()> skinzeigen; // the whole skin to the window
    std::function<void()> markentakt;  // stage marks, readout and clipping mark, every refresh
    std::function<void(std::int32_t stufe)> ausgangsstufezeigen; // output step readout
    std::function<void()> spektrumtaste; // key S: the spectrum window opened or closed

    // Analysis
    std::function<void()> fftinit, fftupdate;
    std::function<void()> glattkeine, glattmittel, glatthoch, glattspitzen;
    std::function<void()> snrupdate;

    // Settings dialog, each with the main window as sender
    std::function<void()> bgfarbeClick, filtmodusupdate, optionsupdate;
    std::function<void(std::int32_t n)> speicherabruf;     // memory n into the controls, applied, name line
    std::function<void(std::int32_t stufe)> ausgangsstufe; // TrackBardigaus = 10 - stufe, mixerupdate
    std::function<void()> messlaufschritt;                 // one display tick of a measuring run
    std::function<void(const std::string&)> labelhilf1;
    std::function<void(const Tnotchbild&)> notchanzeige; // tones the automatic notch holds
    std::function<void(std::int32_t left, std::int32_t top)> optionenzeigen;
};

extern Tpanelanschluesse panelanschluss;

// Calls a hook when it is set.
template <class F, class... A>
void rufen(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}
