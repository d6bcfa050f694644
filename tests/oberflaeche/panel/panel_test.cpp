// The panel controller over a fake window: spots, buttons, drag, start-up and closing.
#include "panelfixture.h"

#include <algorithm>
#include <climits>

namespace {

// Where a press lands and what it starts; "" = nothing.
struct Spotfall {
    // Press position in panel pixels, the same coordinates that klick takes.
    std::int32_t x, y;
    // Expected action text as aktion returns it, or "nextscreen" and "switchoff" for the two spots
    // that the test works out from state; an empty string means the press must do nothing.
    const char* aktion;
};

// Lets GoogleTest print a failing case as its position and expected action instead of raw bytes.
void PrintTo(const Spotfall& f, std::ostream* o) { *o << "(" << f.x << "," << f.y << ") " << f.aktion; }

class Spots : public Panel, public ::testing::WithParamInterface<Spotfall> {};

// The first entry of the log that is an action (not the button feedback).
std::string aktion(const Log& log)
{
    // rfind with start 0 matches only a prefix, so this skips every "tastezeigen ..." feedback
    // entry and returns the first other entry, or an empty string if there is none.
    for (const auto& e : log)
        if (e.rfind("tastezeigen", 0) != 0) return e;
    return "";
}

TEST_P(Spots, PressRunsTheActionOfTheSpotHitStrictlyInside)
{
    const Spotfall f = GetParam();
    // Screen 0 and level 5 make both volume spots visible in the table: up logs "ausgangsstufe 6"
    // and down logs "ausgangsstufe 4", while a screen press moves anzeigemodus away from 0.
    settings.anzeigemodus = 0;
    config.digaus = 5;
    const Log l = klick(f.x, f.y);
    // Screen and switch-off change state only.
    std::string a = aktion(l);
    // No start-up tick runs in this fixture, so a screen press draws no scale and leaves only
    // feedback in the log; the changed anzeigemodus is the only sign of it.
    if (a.empty() && settings.anzeigemodus != 0) a = "nextscreen";
    if (a.empty() && panel.ausschalten) a = "switchoff";
    EXPECT_EQ(a, f.aktion);
    // The click flag must be set exactly when some spot ran its action.
    EXPECT_EQ(blocks.clickflag, !a.empty());
    if (a.empty()) {
        // A miss must log nothing at all, not even button feedback.
        EXPECT_TRUE(l.empty());
    }
}

// Edge cases for memory 1 show that its spot starts at corner (430, 43) and that both borders
// miss: 430 and 455 miss while 431 and 454 hit, and 43 and 58 miss while 44 and 57 hit. The name
// generator yields "at_x_y", so each position may appear only once.
INSTANTIATE_TEST_SUITE_P(
    Table, Spots,
    ::testing::Values(
        // memory 1: x 431..454, y 44..57
        Spotfall{431, 44, "speicherabruf 1"}, Spotfall{430, 44, ""}, Spotfall{455, 44, ""},
        Spotfall{454, 44, "speicherabruf 1"}, Spotfall{431, 58, ""}, Spotfall{431, 57, "speicherabruf 1"},
        Spotfall{431, 43, ""},
        Spotfall{480, 50, "speicherabruf 2"}, Spotfall{517, 50, "speicherabruf 3"},
        Spotfall{443, 85, "speicherabruf 4"}, Spotfall{480, 85, "speicherabruf 5"},
        Spotfall{528, 92, "speicherabruf 6"},
        Spotfall{443, 123, "ausgangsstufe 6"}, Spotfall{480, 123, "ausgangsstufe 4"},
        Spotfall{517, 123, "nextscreen"}, Spotfall{443, 163, "switchoff"},
        Spotfall{480, 163, "optionenzeigen 100 386"},
        // between the spots and on the empty grid place right of the options spot
        Spotfall{460, 50, ""}, Spotfall{443, 70, ""}, Spotfall{517, 163, ""}, Spotfall{200, 100, ""}),
    [](const auto& info) { return "at_" + std::to_string(info.param.x) + "_" + std::to_string(info.param.y); });

TEST_F(Panel, EveryActionShowsItsButtonPressedThenReleasedAndClicks)
{
    // Each spot is pressed at 12 right and 7 down from its corner, which lies inside every spot.
    const struct {
        Tspot spot;
    } faelle[] = {{spotmem1}, {spotmem2}, {spotmem3}, {spotmem4}, {spotmem5}, {spotmem6},
                  {spotvolup}, {spotvoldown}, {spotscreen}, {spotoff}, {spotoptions}};
    for (const auto& f : faelle) {
        // Reset before each press so that a flag left over from the previous spot cannot pass the
        // check.
        blocks.clickflag = false;
        const Log l = klick(f.spot.x + 12, f.spot.y + 7);
        const std::string xy = std::to_string(f.spot.x) + " " + std::to_string(f.spot.y);
        // Stops this case before front() and back() are read from a log with fewer than two
        // entries.
        ASSERT_GE(l.size(), 2u);
        EXPECT_EQ(l.front(), "tastezeigen 1 " + xy);
        EXPECT_EQ(l.back(), "tastezeigen 2 " + xy);
        EXPECT_EQ(panel.tastepos.x, f.spot.x);
        EXPECT_EQ(panel.tastepos.y, f.spot.y);
        EXPECT_TRUE(blocks.clickflag);
    }
}

TEST_F(Panel, ReleaseRedrawsTheLastPressedButtonUntilNextPress)
{
    EXPECT_EQ(klick(10, 10), Log{}) << "no button pressed yet, nothing to redraw";
    // Volume up at (443, 123) lies in the spot with corner (430, 116), which every later release
    // then redraws as released, even one far from the button.
    klick(443, 123);
    EXPECT_EQ(klick(10, 10), Log{"tastezeigen 2 430 116"});
    EXPECT_EQ(klick(10, 10), Log{"tastezeigen 2 430 116"});
}

TEST_F(Panel, MemoryRecallComesAfterTheFeedback)
{
    // Memory 6 is also hit at (505, 79), just inside its corner (504, 78), and the recall sits
    // between the pressed and the released feedback.
    EXPECT_EQ(klick(431, 44), (Log{"tastezeigen 1 430 43", "speicherabruf 1", "tastezeigen 2 430 43"}));
    EXPECT_EQ(klick(505, 79), (Log{"tastezeigen 1 504 78", "speicherabruf 6", "tastezeigen 2 504 78"}));
}

TEST_F(Panel, VolumeUpAtTheTopStaysThereButStillClicks)
{
    // Level 10 is the top: a further up press logs the unchanged level and still counts as a
    // click.
    config.digaus = 10;
    const Log l = klick(443, 123);
    EXPECT_EQ(l, (Log{"tastezeigen 1 430 116", "ausgangsstufe 10", "tastezeigen 2 430 116"}));
    EXPECT_EQ(config.digaus, 10);
    EXPECT_TRUE(blocks.clickflag);
}

TEST_F(Panel, ElevenPressesDownFromTheTopReachZeroAfterTen)
{
    config.digaus = 10;
    for (int i = 1; i <= 11; ++i) {
        blocks.clickflag = false;
        const Log l = klick(480, 123);
        // Presses 1 to 10 give 9 down to 0, and press 11 stays at 0.
        const int erwartet = i <= 10 ? 10 - i : 0;
        EXPECT_EQ(config.digaus, erwartet) << "press " << i;
        // Entry 1 is the action between the two feedback entries; at() throws rather than reading
        // past a short log.
        EXPECT_EQ(l.at(1), "ausgangsstufe " + std::to_string(erwartet));
        EXPECT_TRUE(blocks.clickflag);
    }
}

TEST_F(Panel, VolumeUpFromTheBottomStepsOne)
{
    config.digaus = 0;
    klick(443, 123);
    EXPECT_EQ(config.digaus, 1);
}

TEST_F(Panel, FourScreenPressesGiveOneTwoZeroOneWithTheirScales)
{
    // After start-up the scales are drawn, so each screen press also logs the scale for its new
    // screen, which is used as the index into skala.
    anlaufen();
    const char* skala[] = {"skalazeit", "skalaspektrum", "skalapegel"};
    const int erwartet[] = {1, 2, 0, 1};
    for (int e : erwartet) {
        const Log l = klick(517, 123);
        EXPECT_EQ(settings.anzeigemodus, e);
        EXPECT_EQ(l, (Log{"tastezeigen 1 504 116", skala[e], "tastezeigen 2 504 116"}));
    }
}

TEST_F(Panel, ScreenValueFromADamagedFileStepsWithoutOverflow)
{
    settings.anzeigemodus = INT32_MAX;
    klick(517, 123);
    // The step is done in 64 bits: 2147483647 + 1 = 2147483648, and 2147483648 % 3 = 2, so the
    // value wraps to 2 instead of overflowing.
    EXPECT_EQ(settings.anzeigemodus, static_cast<std::int32_t>((std::int64_t{INT32_MAX} + 1) % 3));
    settings.anzeigemodus = -5;
    klick(517, 123);
    // -5 + 1 = -4, and C++ division truncates toward zero, so -4 % 3 = -1.
    EXPECT_EQ(settings.anzeigemodus, -1) << "truncated remainder keeps the sign";
}

TEST_F(Panel, OptionsOpenJustBelowThePanel)
{
    // With the window at (100, 200) the options open at (100, 386), so the offset is 186 down and
    // none across; a negative x is passed on as it stands.
    fenster.x = -30;
    fenster.y = 700;
    EXPECT_EQ(aktion(klick(480, 163)), "optionenzeigen -30 886");
}

// Drag by the title strip: a press at (426, 0), then a move with the given state.
struct Zugfall {
    const char* name;
    std::int32_t px, py;
    // Button and modifier state reported with the move, not with the press.
    std::uint32_t shift;
    bool bewegt;
};

void PrintTo(const Zugfall& f, std::ostream* o) { *o << f.name; }

class Ziehen : public Panel, public ::testing::WithParamInterface<Zugfall> {};

TEST_P(Ziehen, OnlyTheLeftButtonAloneMovesTheWindowKeepingThePressPointUnderTheMouse)
{
    const Zugfall f = GetParam();
    // The window starts at (100, 200), so a drag by (30, 7) must leave it at (130, 207).
    ImageskinMouseDown(ssleft, f.px, f.py);
    ImageskinMouseMove(f.shift, f.px + 30, f.py + 7);
    if (f.bewegt) {
        EXPECT_EQ(fenster.x, 130);
        EXPECT_EQ(fenster.y, 207);
    } else {
        EXPECT_EQ(fenster.x, 100);
        EXPECT_EQ(fenster.y, 200);
    }
}

// The strip spans x 426..509 and y 0..14: x 425, x 510 and y 15 do not drag, and every extra
// button or modifier in the move state stops the move.
INSTANTIATE_TEST_SUITE_P(
    Table, Ziehen,
    ::testing::Values(Zugfall{"left", 426, 0, ssleft, true}, Zugfall{"right", 426, 0, ssright, false},
                      Zugfall{"shift", 426, 0, ssleft | ssshift, false},
                      Zugfall{"ctrl", 426, 0, ssleft | ssctrl, false}, Zugfall{"alt", 426, 0, ssleft | ssalt, false},
                      Zugfall{"leftright", 426, 0, ssleft | ssright, false},
                      Zugfall{"middle", 426, 0, ssleft | ssmiddle, false}, Zugfall{"none", 426, 0, 0, false},
                      Zugfall{"stripright", 509, 14, ssleft, true}, Zugfall{"beforestrip", 425, 0, ssleft, false},
                      Zugfall{"afterstrip", 510, 0, ssleft, false}, Zugfall{"belowstrip", 426, 15, ssleft, false},
                      Zugfall{"panel", 200, 100, ssleft, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Panel, DragFollowsTheMouseAndEndsWithTheRelease)
{
    // After the first move the window is at (110, 200), so (425, 9) is 5 left of and 4 below the
    // press point, giving (105, 204).
    ImageskinMouseDown(ssleft, 430, 5);
    // The window moves under the mouse, so the next position is again relative to it.
    ImageskinMouseMove(ssleft, 440, 5);
    ImageskinMouseMove(ssleft, 425, 9);
    EXPECT_EQ(fenster.x, 105);
    EXPECT_EQ(fenster.y, 204);
    // After the release, moves with the left button held no longer move the window.
    ImageskinMouseUp(0, 425, 9);
    ImageskinMouseMove(ssleft, 500, 50);
    EXPECT_EQ(fenster.x, 105);
    EXPECT_EQ(fenster.y, 204);
}

TEST_F(Panel, PressWithTheRightButtonStillArmsTheDrag)
{
    // Any button arms it; the move then decides.
    ImageskinMouseDown(ssright, 426, 0);
    // The drag is armed even by a right press.
    EXPECT_TRUE(panel.ziehen);
    // systemzuege counts move requests to the window system.
    EXPECT_EQ(fenster.systemzuege, 0) << "the window system is asked only for the left button";
    // A left move by 10 then moves the window from 100 to 110.
    ImageskinMouseMove(ssleft, 436, 0);
    EXPECT_EQ(fenster.x, 110);
}

TEST_F(Panel, LeftPressInTheStripAsksTheWindowSystemToMove)
{
    ImageskinMouseDown(ssleft, 426, 0);
    EXPECT_EQ(fenster.systemzuege, 1);
    // The request is sent only for a plain left press inside the strip; shift or a press outside
    // adds none.
    ImageskinMouseDown(ssleft | ssshift, 426, 0);
    EXPECT_EQ(fenster.systemzuege, 1);
    ImageskinMouseDown(ssleft, 200, 100);
    EXPECT_EQ(fenster.systemzuege, 1);
}

TEST_F(Panel, StartUpTickRunsItsStepsInOrder)
{
    // Screen 2 selects skalapegel, and memory 3 gives the name line its number and name.
    settings.anzeigemodus = 2;
    settings.aktivetaste = 3;
    config.speicher[3].name.assign("Telegrafie");
    Timer2Timer();
    EXPECT_EQ(log, (Log{"wavestart", "grafikinit", "fftinit", "bgfarbeClick", "filtmodusupdate", "optionsupdate",
                        "skalapegel", "namenszeile 3 Telegrafie"}));
    // The start-up timer is stopped and the refresh timer started, so the tick runs only once.
    EXPECT_FALSE(fenster.t2);
    EXPECT_TRUE(fenster.t1);
    EXPECT_TRUE(panel.oberflbereit);
}

TEST_F(Panel, NameLineOfADamagedMemoryNumberIsEmpty)
{
    // A memory number outside the table still prints the number, with an empty name.
    settings.aktivetaste = 99;
    Timer2Timer();
    EXPECT_EQ(log.back(), "namenszeile 99 ");
}

TEST_F(Panel, ScalesAreDrawnOnlyAfterTheStartUpTick)
{
    oberflupdate();
    EXPECT_TRUE(log.empty());
    panel.oberflbereit = true;
    // Only screens 0, 1 and 2 draw a scale; 3 and -1 draw none.
    for (int m : {0, 1, 2, 3, -1}) {
        log.clear();
        settings.anzeigemodus = m;
        oberflupdate();
        const Log erwartet = m == 0 ? Log{"skalazeit"} : m == 1 ? Log{"skalaspektrum"} : m == 2 ? Log{"skalapegel"} : Log{};
        EXPECT_EQ(log, erwartet) << "screen " << m;
    }
}

struct Refreshfall {
    std::int32_t modus, glaettung;
    Log erwartet;
};

TEST_F(Panel, RefreshDrawsTheScreenWithItsSmoothing)
{
    // Smoothing 0 to 3 chooses keine, mittel, hoch and spitzen, and 4 skips smoothing; screen 2
    // with smoothing 3 still logs glattmittel, and screens 3 and -1 draw nothing.
    const Refreshfall faelle[] = {
        {0, 2, {"zeitspuren", "spurpunkte", "spurenzeigen"}},
        {1, 0, {"fftupdate", "glattkeine", "spektrumspuren", "spurpunkte", "spurenzeigen"}},
        {1, 1, {"fftupdate", "glattmittel", "spektrumspuren", "spurpunkte", "spurenzeigen"}},
        {1, 2, {"fftupdate", "glatthoch", "spektrumspuren", "spurpunkte", "spurenzeigen"}},
        {1, 3, {"fftupdate", "glattspitzen", "spektrumspuren", "spurpunkte", "spurenzeigen"}},
        {1, 4, {"fftupdate", "spektrumspuren", "spurpunkte", "spurenzeigen"}},
        {2, 3, {"fftupdate", "glattmittel", "snrupdate", "pegelzeigen"}},
        {3, 1, {}},
        {-1, 1, {}},
    };
    for (const auto& f : faelle) {
        log.clear();
        settings.anzeigemodus = f.modus;
        settings.fftglaettung = f.glaettung;
        Timer1Timer();
        EXPECT_EQ(log, f.erwartet) << "screen " << f.modus << " smoothing " << f.glaettung;
    }
}

TEST_F(Panel, RefreshStepsAMeasuringRunAfterDrawing)
{
    settings.anzeigemodus = 2;
    // A measuring run adds one step after pegelzeigen.
    settings.messlauf = true;
    Timer1Timer();
    EXPECT_EQ(log.back(), "messlaufschritt");
    log.clear();
    settings.messlauf = false;
    Timer1Timer();
    EXPECT_EQ(log, (Log{"fftupdate", "glattmittel", "snrupdate", "pegelzeigen"}));
}

TEST_F(Panel, RefreshShowsTheToneFrequencyAsWholeHertz)
{
    const struct {
        double ton;
        const char* text;
    } faelle[] = {{0.0, "0"}, {1000.0, "1000"}, {4000.0, "4000"}, {440.4, "440"}};
    for (const auto& f : faelle) {
        settings.tonanzeige = f.ton;
        Timer1Timer();
        EXPECT_EQ(labelhilf1, f.text);
    }
}

TEST_F(Panel, ClosingStopsSoundAtTheSecondTickAndClosesAtTheEighth)
{
    anlaufen();
    // Switch-off stops the refresh timer at once and lets the start-up timer drive the closing
    // ticks.
    klick(443, 163);
    EXPECT_TRUE(panel.ausschalten);
    EXPECT_FALSE(fenster.t1) << "the display stops at once";
    EXPECT_TRUE(fenster.t2);
    for (int takt = 1; takt <= 8; ++takt) {
        log.clear();
        Timer2Timer();
        // Every closing tick draws the end picture; tick 2 also stops sound and tick 8 closes the
        // window.
        Log erwartet{"endbild"};
        if (takt == 2) erwartet.push_back("wavestop");
        if (takt == 8) erwartet.push_back("schliessen");
        EXPECT_EQ(log, erwartet) << "tick " << takt;
    }
    EXPECT_EQ(fenster.geschlossen, 1);
}

TEST_F(Panel, SpotsStayLiveWhileClosing)
{
    anlaufen();
    klick(443, 163);
    Timer2Timer();
    config.digaus = 3;
    // One tick into closing, volume up still steps 3 to 4.
    EXPECT_EQ(aktion(klick(443, 123)), "ausgangsstufe 4");
    // A second switch-off neither restarts the count nor stops the sequence.
    klick(443, 163);
    Timer2Timer();
    // The count keeps going from 1 to 2, so sound stops on the second tick as before.
    EXPECT_EQ(panel.schliesstakt, 2);
    EXPECT_EQ(log.back(), "wavestop");
}

TEST_F(Panel, ClosingBeforeTheStartUpTickNeverStartsSound)
{
    // A signal right after the start: the first tick already belongs to the closing sequence.
    ausschaltenbeginnen();
    // Eight ticks are each taken as closing ticks, so no wavestart appears.
    for (int takt = 1; takt <= 8; ++takt) Timer2Timer();
    EXPECT_EQ(std::count(log.begin(), log.end(), "wavestart"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "endbild"), 8);
    EXPECT_EQ(fenster.geschlossen, 1);
    EXPECT_FALSE(blocks.clickflag) << "no button was pressed";
}

TEST_F(Panel, EmptyHooksDoNothing)
{
    // With every hook empty, ticks and presses must not fail, and the closing sequence still
    // closes the window after eight ticks.
    panelanschluss = {};
    Timer2Timer();
    settings.anzeigemodus = 1;
    Timer1Timer();
    klick(431, 44);
    klick(443, 123);
    klick(443, 163);
    for (int takt = 0; takt < 8; ++takt) Timer2Timer();
    EXPECT_EQ(fenster.geschlossen, 1);
}

} // namespace
