/*
 * Provides a gtest fixture for the panel code: a fake window that records what the panel asks of
 * it, and hooks in panelanschluss that write what they were called with into one shared log. SetUp
 * resets the panel, its hooks, the settings, the chain and the config to start values. Only after
 * that does it point the window and the hooks at the fixture. The window's closes go into the same
 * log, so a test sees them in order among the hook calls. klick and anlaufen empty the log before
 * a test reads it, and TearDown clears the hooks again.
 */
#pragma once
// A panel with a fake window and every hook recording its call, from a known zero state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "oberflaeche/panel/panel.h"
#include "kern/blocks.h"
#include "kern/config.h"
#include "kern/settings.h"
#include "stufen/kette.h"

struct Tfakefenster final : Tpanelfenster {
    bool t1 = false, t2 = true; // as the window starts
    std::int32_t x = 100, y = 200;
    int geschlossen = 0;
    int systemzuege = 0;
    bool wayland = false;
    // While this is null, closes are only counted and not logged.
    std::vector<std::string>* protokoll = nullptr;

    void timer1(bool an) override { t1 = an; }
    void timer2(bool an) override { t2 = an; }
    std::int32_t left() const override { return x; }
    std::int32_t top() const override { return y; }
    void verschieben(std::int32_t l, std::int32_t t) override { x = l; y = t; }
    // Counts each request and answers with wayland, so a test chooses the answer the panel gets.
    bool systemziehen() override
    {
        ++systemzuege;
        return wayland;
    }
    void schliessen() override
    {
        ++geschlossen;
        if (protokoll) protokoll->push_back("schliessen");
    }
};

class Panel : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = {};
        panelanschluss = {};
        settings = {};
        kettegrundeinstellung();
        blocks.clickflag = false;
        configstartwerte();
        fenster.protokoll = &log;
        panel.fenster = &fenster;

        auto& a = panelanschluss;
        // The lambda keeps the name as a pointer. The literals passed in live for the whole
        // program.
        auto einfach = [this](const char* name) { return [this, name] { log.push_back(name); }; };
        a.wavestart = einfach("wavestart");
        a.wavestop = einfach("wavestop");
        a.grafikinit = einfach("grafikinit");
        a.skalazeit = einfach("skalazeit");
        a.skalaspektrum = einfach("skalaspektrum");
        a.skalapegel = einfach("skalapegel");
        a.zeitspuren = einfach("zeitspuren");
        a.spektrumspuren = einfach("spektrumspuren");
        a.spurpunkte = einfach("spurpunkte");
        a.spurenzeigen = einfach("spurenzeigen");
        a.pegelzeigen = einfach("pegelzeigen");
        a.endbild = einfach("endbild");
        a.skinzeigen = einfach("skinzeigen");
        a.fftinit = einfach("fftinit");
        a.fftupdate = einfach("fftupdate");
        a.glattkeine = einfach("glattkeine");
        a.glattmittel = einfach("glattmittel");
        a.glatthoch = einfach("glatthoch");
        a.glattspitzen = einfach("glattspitzen");
        a.snrupdate = einfach("snrupdate");
        a.bgfarbeClick = einfach("bgfarbeClick");
        a.filtmodusupdate = einfach("filtmodusupdate");
        a.optionsupdate = einfach("optionsupdate");
        a.messlaufschritt = einfach("messlaufschritt");
        // Logs the three numbers separated by spaces, as in "tastezeigen 1 10 20".
        a.tastezeigen = [this](std::int32_t m, std::int32_t x, std::int32_t y) {
            log.push_back("tastezeigen " + std::to_string(m) + " " + std::to_string(x) + " " + std::to_string(y));
        };
        a.namenszeile = [this](std::int32_t n, const std::string& name) {
            log.push_back("namenszeile " + std::to_string(n) + " " + name);
        };
        a.speicherabruf = [this](std::int32_t n) { log.push_back("speicherabruf " + std::to_string(n)); };
        a.ausgangsstufe = [this](std::int32_t s) { log.push_back("ausgangsstufe " + std::to_string(s)); };
        // This hook is not logged. It keeps only the last text it received.
        a.labelhilf1 = [this](const std::string& t) { labelhilf1 = t; };
        a.optionenzeigen = [this](std::int32_t l, std::int32_t t) {
            log.push_back("optionenzeigen " + std::to_string(l) + " " + std::to_string(t));
        };
    }
    void TearDown() override
    {
        // The hooks capture this, so they are dropped before the fixture goes away.
        panel = {};
        panelanschluss = {};
    }

    // Presses and releases the left button at (x, y) and returns what it caused.
    std::vector<std::string> klick(std::int32_t x, std::int32_t y)
    {
        // The log is cleared first, so only the calls caused by this click are returned. The
        // release passes 0 where the press passes ssleft.
        log.clear();
        ImageskinMouseDown(ssleft, x, y);
        ImageskinMouseUp(0, x, y);
        return log;
    }

    // The start-up tick, with the log emptied afterwards.
    void anlaufen()
    {
        // Runs the tick once and throws away the calls it causes, so later asserts see only their
        // own.
        Timer2Timer();
        log.clear();
    }

    Tfakefenster fenster;
    std::vector<std::string> log;
    std::string labelhilf1;
};

using Log = std::vector<std::string>;
