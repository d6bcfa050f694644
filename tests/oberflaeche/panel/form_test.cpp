// The real main window on the offscreen platform, with the settings model, the display and
// the analysis behind it.
#include "formfixture.h"

#include <cmath>
#include <limits>
#include <fstream>
#include <csignal>
#include <numbers>

#include <QCloseEvent>
#include <QElapsedTimer>

#include "oberflaeche/panel/bildschirm.h"
#include "oberflaeche/panel/signale.h"
#include "oberflaeche/dialog/optionen.h"
#include "einstellungen/configdatei.h"
#include "kern/kopien.h"
#include "kern/settings.h"

namespace {

TEST_F(Form, IsAFramelessWindowTheSizeOfTheSkinWithItsTwoTimers)
{
    // The flags are tested with a bitwise and, so other window flags may be set too; only the
    // frameless one is required.
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form->windowTitle(), "Ohrwald");
    EXPECT_EQ(form->size(), QSize(540, 184));
    // Timer1 (150 ms) stays stopped until the start-up tick, while Timer2 (200 ms) already runs
    // once the window is constructed.
    EXPECT_EQ(form->Timer1().interval(), 150);
    EXPECT_FALSE(form->Timer1().isActive());
    EXPECT_EQ(form->Timer2().interval(), 200);
    EXPECT_TRUE(form->Timer2().isActive());
}

TEST_F(Form, StartsWithTheGreenLcdAndSwapsTimersAtTheFirstTick)
{
    // One Timer2 tick after show is enough: it stops Timer2, starts Timer1 and starts the panel's
    // sound.
    starten();
    EXPECT_FALSE(form->Timer2().isActive());
    EXPECT_TRUE(form->Timer1().isActive());
    EXPECT_TRUE(panelton());
    // "LCDgrün" is 0x789068 as a Windows colour: red 0x68, green 0x90, blue 0x78.
    EXPECT_EQ(bildschirm(300, 45), QColor(0x68, 0x90, 0x78));
    // Two points far apart in the display area read the same green, so the whole display is filled
    // from the first tick.
    EXPECT_EQ(bildschirm(390, 100), QColor(0x68, 0x90, 0x78));
}

TEST_F(Form, WindowShowsTheSkinOnceShown)
{
    // Only dialogstart, without the start-up tick, so nothing has yet been drawn over the skin.
    dialogstart();
    form->show();
    // Every pixel the window shows is the skin's.
    const QImage& a = form->flaeche();
    // The skin is converted to the window surface's format because QImage equality also compares
    // formats, so only the pixels should decide.
    const QImage b = bilder.skin.bild().convertToFormat(a.format());
    EXPECT_EQ(a, b);
}

TEST_F(Form, MemorySpotRecallsItsMemoryAndOnlyStrictlyInside)
{
    starten();
    config.speicher[1].name.assign("Telegrafie");
    config.speicher[1].tpgrenz = 1800;
    config.speicher[1].tpein = true;
    // x 430 is the spot's edge: a click there leaves the active key at 0, and one pixel further in
    // recalls memory 1, so the boundary itself is outside.
    klick({430, 44});
    EXPECT_EQ(settings.aktivetaste, 0);
    klick({431, 44});
    EXPECT_EQ(settings.aktivetaste, 1);
    EXPECT_EQ(settings.tpgrenzfrq, 1800);
    EXPECT_TRUE(settings.tpaktiv);
    // clickflag is cleared in SetUp, so it being set shows that the recall raised it.
    EXPECT_TRUE(blocks.clickflag);
}

TEST_F(Form, VolumeSpotsStepTheOutputGain)
{
    starten();
    ASSERT_EQ(config.digaus, 10) << "a fresh start plays at the top step";
    // At the top step a click on this spot changes nothing: there is no step above 10, and the
    // factor stays 2.0.
    klick({443, 123});
    EXPECT_EQ(config.digaus, 10);
    EXPECT_EQ(blocks.ausgangsfaktor, 2.0);
    for (int i = 1; i <= 11; ++i) {
        klick({480, 123});
        const int stufe = std::max(10 - i, 0);
        EXPECT_EQ(config.digaus, stufe);
        // The factor is 2^(step - 9): step 10 gives 2.0, step 9 gives 1.0 and step 0 gives 1/512;
        // the eleventh press stays at 0, so the step stops at the bottom.
        EXPECT_EQ(blocks.ausgangsfaktor, std::ldexp(1.0, stufe - 9)) << "press " << i;
        // The slider runs opposite to the step: step 10 is position 0 and step 0 is position 10.
        EXPECT_EQ(position(Teil::digaus), 10 - stufe);
    }
}

TEST_F(Form, ScreenSpotCyclesTheScreens)
{
    starten();
    // Three screens wrap round: starting from 0, successive clicks give 1, 2, 0, then 1 again.
    for (int e : {1, 2, 0, 1}) {
        klick({517, 123});
        EXPECT_EQ(settings.anzeigemodus, e);
    }
}

TEST_F(Form, PressedButtonShowsUntilReleased)
{
    starten();
    const QColor frei = bildschirm(443, 123);
    // The colour is read between press and release, so the pressed picture has to show while the
    // button is still held.
    maus(QEvent::MouseButtonPress, {443, 123}, Qt::LeftButton, Qt::LeftButton);
    const QColor gedrueckt = bildschirm(443, 123);
    maus(QEvent::MouseButtonRelease, {443, 123}, Qt::LeftButton, Qt::NoButton);
    EXPECT_NE(gedrueckt, frei);
    EXPECT_EQ(bildschirm(443, 123), frei);
}

// One drag case: the buttons and modifiers held, and whether the window should follow the mouse.
struct Zug {
    const char* name;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers mods;
    bool bewegt;
};

TEST_F(Form, DragByTheTitleStripWithTheLeftButtonAlone)
{
    const Zug faelle[] = {
        {"left", Qt::LeftButton, Qt::NoModifier, true},
        {"right", Qt::RightButton, Qt::NoModifier, false},
        {"left+shift", Qt::LeftButton, Qt::ShiftModifier, false},
        {"left+ctrl", Qt::LeftButton, Qt::ControlModifier, false},
        {"left+right", Qt::LeftButton | Qt::RightButton, Qt::NoModifier, false},
    };
    starten();
    for (const auto& f : faelle) {
        form->move(100, 100);
        const QPoint vorher = form->pos();
        // The button whose state changes is the left one whenever left is among those held,
        // otherwise the right one.
        const Qt::MouseButton b = (f.buttons & Qt::LeftButton) ? Qt::LeftButton : Qt::RightButton;
        // Press at the top edge of the title strip, then move by (30, 11); only the left button
        // alone moves the window, by exactly that offset.
        maus(QEvent::MouseButtonPress, {426, 0}, b, f.buttons, f.mods);
        maus(QEvent::MouseMove, {456, 11}, Qt::NoButton, f.buttons, f.mods);
        // The position is read before the release, so the window must follow during the move and
        // not only on release.
        const QPoint nachher = form->pos();
        maus(QEvent::MouseButtonRelease, {456, 11}, b, Qt::NoButton, f.mods);
        if (f.bewegt) {
            EXPECT_EQ(nachher, vorher + QPoint(30, 11)) << f.name;
        } else {
            EXPECT_EQ(nachher, vorher) << f.name;
        }
    }
}

TEST_F(Form, ClosingTimelineStopsSoundAtTheSecondTickAndClosesAtTheEighth)
{
    starten();
    // This spot starts the closing sequence: Timer1 stops and Timer2 counts its ticks.
    klick({443, 163});
    EXPECT_FALSE(form->Timer1().isActive());
    EXPECT_TRUE(form->Timer2().isActive());
    for (int takt = 1; takt <= 8; ++takt) {
        Timer2Timer();
        // The sound stops at tick 2 in both the panel and waveio's flag, while the window stays
        // visible until tick 8.
        EXPECT_EQ(panelton(), takt < 2) << "tick " << takt;
        EXPECT_EQ(waveio.waveaktiv.load(), takt < 2) << "tick " << takt;
        EXPECT_EQ(form->isVisible(), takt < 8) << "tick " << takt;
    }
}

TEST_F(Form, OptionsSpotShowsTheDialogJustBelowThePanel)
{
    starten();
    // High enough on the screen for the dialog to fit below.
    form->move(120, 20);
    ASSERT_NE(optionsdialog(), nullptr);
    EXPECT_FALSE(optionsdialog()->isVisible());
    klick({480, 163});
    EXPECT_TRUE(optionsdialog()->isVisible());
    // The dialog sits at the panel's left edge, 186 pixels below its top, which is two pixels past
    // the 184-pixel window height.
    EXPECT_EQ(optionsdialog()->pos(), QPoint(120, 20 + 186));
}

TEST_F(Form, StoredPositionsOffTheScreenArePulledWhollyOntoIt)
{
    const QRect s = QGuiApplication::primaryScreen()->availableGeometry();
    const int w = fensterbreite, h = fensterhoehe;
    // Expected corners keep the window wholly inside: the rightmost x is s.right() + 1 - w because
    // QRect's right() is one less than left + width.
    const struct {
        const char* name;
        int x, y;
        QPoint erwartet;
    } faelle[] = {
        {"on the screen", 10, 20, {10, 20}},
        {"far beyond the bottom right", 100000, 100000, {s.right() + 1 - w, s.bottom() + 1 - h}},
        {"far off to the left", -31072, 50, {s.left(), 50}},
        {"above and left", -100, -100, {s.left(), s.top()}},
        {"half off the right edge", s.right() - 100, 30, {s.right() + 1 - w, 30}},
        {"a second monitor no longer there", s.right() + 300, s.top() + 40, {s.right() + 1 - w, s.top() + 40}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case starts from the defaults and writes the whole Tconfig as raw bytes into
        // config.dat in the test's own directory, where the start reads it.
        configstartwerte();
        config.mainleft = f.x;
        config.maintop = f.y;
        std::ofstream("config.dat", std::ios::binary).write(reinterpret_cast<const char*>(&config), sizeof(Tconfig));
        dialogstart(); // its start sequence places the window
        EXPECT_EQ(form->pos(), f.erwartet);
        // And that is where the next start finds it.
        dialogende();
        // Defaults are restored before loading, so only the file saved by dialogende can supply
        // the corrected position.
        configstartwerte();
        ASSERT_TRUE(configladen("config.dat"));
        EXPECT_EQ(QPoint(config.mainleft, config.maintop), f.erwartet);
    }
}

TEST_F(Form, TheDialogBelowAPanelAtTheBottomStaysOnTheScreen)
{
    starten();
    const QRect s = QGuiApplication::primaryScreen()->availableGeometry();
    // The panel sits flush with the bottom of the available area, leaving no room below it; the
    // dialog's frame, decorations included, must still fit on the screen.
    form->move(120, s.bottom() + 1 - fensterhoehe);
    klick({480, 163});
    ASSERT_TRUE(optionsdialog()->isVisible());
    EXPECT_TRUE(s.contains(optionsdialog()->frameGeometry())) << optionsdialog()->frameGeometry().y();
}

TEST_F(Form, ProgramEndsWhenTheWindowClosesAtTheEighthTick)
{
    int beendet = 0;
    // The callback counts how often the program would end, in place of a real exit.
    form->beigeschlossen = [&] { ++beendet; };
    starten();
    klick({480, 163}); // the dialog open does not keep the program alive
    klick({443, 163});
    // Seven ticks do not end it; the eighth ends it exactly once.
    for (int takt = 1; takt <= 7; ++takt) Timer2Timer();
    EXPECT_EQ(beendet, 0);
    Timer2Timer();
    EXPECT_EQ(beendet, 1);
}

TEST_F(Form, ClosingFromOutsideRunsTheClosingSequenceInstead)
{
    starten();
    // close() returns false, so the close event is refused; instead the off flag is set and the
    // timers swap, just as with the closing spot.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(panel.ausschalten);
    EXPECT_FALSE(form->Timer1().isActive());
    EXPECT_TRUE(form->Timer2().isActive());
}

TEST_F(Form, EndSavesTheScreenAndOutputStep)
{
    starten();
    // One screen click gives mode 1; two volume clicks take the step from 10 to 8.
    klick({517, 123});
    klick({480, 123});
    klick({480, 123});
    dialogende();
    configstartwerte();
    ASSERT_TRUE(configladen("config.dat"));
    EXPECT_EQ(config.anzeigemodus, 1);
    EXPECT_EQ(config.digaus, 2) << "the file holds the slider position, 10 - step";
}

TEST_F(Form, MeasuringRunInTheTimeViewFillsTheProgressBarAndEnablesTakeOver)
{
    starten();
    ASSERT_EQ(settings.anzeigemodus, 0);
    // A steady tone on bin 100 at the input.
    for (int i = 0; i < blocklen; ++i)
        kopien.rawkopie[i] = static_cast<std::int32_t>(std::lround(8000.0 * std::sin(2.0 * std::numbers::pi * 100.0 * i / blocklen)));
    // Each Timer1 tick advances the run by one; the hundredth tick finishes it, clears messlauf
    // and enables take-over.
    einmessenClick(Teil::einmessen);
    for (int takt = 1; takt <= 100; ++takt) {
        EXPECT_TRUE(settings.messlauf) << "tick " << takt;
        Timer1Timer();
        EXPECT_EQ(position(Teil::messfortschritt), takt);
    }
    EXPECT_FALSE(settings.messlauf);
    EXPECT_EQ(position(Teil::messfortschritt), 100);
    EXPECT_TRUE(enabled(Teil::messunguebernehmen));
    // The time view computed the spectra itself: the passband found sits around the tone.
    const Tempfaenger& e = settings.aktempfaenger;
    // A sine with 100 cycles per blocklen samples lies exactly on bin 100, so the first passband
    // has to straddle 100.
    EXPECT_LT(e.untergrenze[0], 100);
    EXPECT_GT(e.obergrenze[0], 100);
    EXPECT_GT(e.norm[0], 0.0);
    Timer1Timer();
    EXPECT_EQ(position(Teil::messfortschritt), 100) << "a finished run adds nothing";
}

TEST_F(Form, RefreshShowsTheToneFrequencyInTheHelperLabel)
{
    starten();
    settings.tonanzeige = 1234.0;
    Timer1Timer();
    // 1234.0 is shown without decimals.
    EXPECT_EQ(text(Teil::messhinweis), "1234");
}

TEST(Signale, TermAndIntBecomeAnEventOfTheLoop)
{
    // The watcher delivers into the Qt event loop, which needs the application object.
    testapp();
    for (int sig : {SIGTERM, SIGINT}) {
        int gerufen = 0;
        {
            // The watcher lives in its own scope, so it is gone before the next signal is tested.
            Tsignalwaechter w([&] { ++gerufen; });
            ASSERT_TRUE(w.bereit());
            ::raise(sig);
            ::raise(sig);
            QElapsedTimer uhr;
            // Events are processed in 50-ms slices for up to 10 s until the callback has run.
            uhr.start();
            while (gerufen == 0 && uhr.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_GE(gerufen, 1) << "signal " << sig;
        // Two raised signals may merge into one call, but there are never more calls than signals.
        EXPECT_LE(gerufen, 2);
    }
}

} // namespace

TEST(Bildschirm, WindowsLandWhollyOnTheScreenTheyOverlapMostOrTheNearest)
{
    // Two monitors side by side, the right one smaller and lower; then the right one unplugged.
    const QRect links(0, 0, 1920, 1050), rechts(1920, 200, 1280, 1024);
    // The right monitor spans x 1920 to 3200 and y 200 to 1224, so its lowest top for the
    // 184-pixel panel is 1040.
    const QList<QRect> beide{links, rechts}, einer{links};
    const QSize panel(540, 184);
    const struct {
        const char* name;
        QList<QRect> flaechen;
        // For example, at x 1600 the panel has 320 of its 540 pixels on the left monitor, so it
        // goes to x 1380; at 1800 only 120 are on the left, so it moves to 1920.
        QPoint lage, erwartet;
    } faelle[] = {
        {"inside the left one", beide, {100, 100}, {100, 100}},
        {"inside the right one", beide, {2000, 300}, {2000, 300}},
        {"right one unplugged", einer, {2000, 300}, {1920 - 540, 300}},
        {"straddling, more on the left", beide, {1600, 300}, {1920 - 540, 300}},
        {"straddling, more on the right", beide, {1800, 300}, {1920, 300}},
        {"below the right one", beide, {2500, 5000}, {2500, 200 + 1024 - 184}},
        {"far off everything", beide, {100000, 100000}, {3200 - 540, 200 + 1024 - 184}},
        {"left of everything", beide, {-31072, 500}, {0, 500}},
        {"above the lower right one", beide, {2500, 0}, {2500, 200}},
        {"no screens at all", {}, {123, 456}, {123, 456}},
        // From a damaged record: the ends of int, where differences overflow an int.
        // (Kept one short of the end: QRect's own constructor adds the size before taking 1.)
        {"bottom left end of int", beide, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max() - 184},
         {0, 1050 - 184}},
        {"top right end of int", beide, {std::numeric_limits<int>::max() - 540, std::numeric_limits<int>::min()},
         {3200 - 540, 200}},
    };
    // aufbildschirm takes the window's rectangle and the screen areas and returns the new
    // top-left; with no screens the position is left as it was.
    for (const auto& f : faelle)
        EXPECT_EQ(aufbildschirm(QRect(f.lage, panel), f.flaechen), f.erwartet) << f.name;
    // Larger than the screen: the top-left corner on it.
    EXPECT_EQ(aufbildschirm(QRect(-50, -50, 3000, 2000), einer), QPoint(0, 0));
}
