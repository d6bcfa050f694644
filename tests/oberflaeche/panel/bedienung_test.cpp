// Keyboard, wheel and tooltips of the real main window: each key acts as the click on its
// button does, with the pressed face while held.
#include "formfixture.h"

#include <string>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWheelEvent>

#include "oberflaeche/panel/bedienung.h"
#include "kern/config.h"
#include "kern/settings.h"
#include "oberflaeche/grafik/marken.h"
#include "oberflaeche/dialog/optionen.h"
#include "oberflaeche/panel/panel.h"
#include "einstellungen/optionsmodell.h"
#include "kern/blocks.h"
#include "stufen/kette.h"
#include "stufen/zusatz/entrauscher.h"

namespace {

class Bedienung : public Form {
protected:
    void taste(QEvent::Type typ, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool wiederholt = false)
    {
        QKeyEvent e(typ, key, mods, QString(), wiederholt);
        QApplication::sendEvent(form.get(), &e);
    }
    void druecken(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { taste(QEvent::KeyPress, key, mods); }
    void loslassen(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { taste(QEvent::KeyRelease, key, mods); }
    void rad(int winkel)
    {
        const QPointF pos(200, 100);
        QWheelEvent e(pos, form->mapToGlobal(pos), QPoint(), QPoint(0, winkel), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(form.get(), &e);
    }
    // The button face at a spot as the window shows it.
    QImage gesicht(Tspot s) { return form->flaeche().copy(s.x, s.y - 1, 26, 16); }
    // The same face after a mouse press on the spot.
    QImage mausgesicht(Tspot s)
    {
        maus(QEvent::MouseButtonPress, QPointF(s.x + 12, s.y + 7), Qt::LeftButton, Qt::LeftButton);
        QImage g = gesicht(s);
        maus(QEvent::MouseButtonRelease, QPointF(s.x + 12, s.y + 7), Qt::LeftButton, Qt::NoButton);
        return g;
    }
    // Runs the event loop until the condition holds or 5 s have passed.
    template <class F>
    bool warten(F f)
    {
        QElapsedTimer t;
        t.start();
        while (!f() && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
        return f();
    }
};

TEST_F(Bedienung, NumberKeysRecallTheirMemoryWithThePressedFace)
{
    starten();
    const QImage frei = gesicht(spotmem2);
    for (int n = 1; n <= 6; ++n) config.speicher[n].tpgrenz = 1000 + 100 * n;
    const Tspot spots[] = {spotmem1, spotmem2, spotmem3, spotmem4, spotmem5, spotmem6};
    for (int n = 1; n <= 6; ++n) {
        blocks.clickflag = false;
        druecken(Qt::Key_0 + n);
        EXPECT_EQ(settings.aktivetaste, n);
        EXPECT_EQ(settings.tpgrenzfrq, 1000 + 100 * n);
        EXPECT_TRUE(blocks.clickflag) << n;
        EXPECT_NE(gesicht(spots[n - 1]), frei) << n;
        loslassen(Qt::Key_0 + n);
        EXPECT_EQ(gesicht(spots[n - 1]), frei) << n;
    }
    // The pressed face is the one a mouse press shows.
    druecken(Qt::Key_2);
    const QImage taste2 = gesicht(spotmem2);
    loslassen(Qt::Key_2);
    EXPECT_EQ(taste2, mausgesicht(spotmem2));
}

struct Lautfall {
    int key;
    int schritt;
};

TEST_F(Bedienung, VolumeKeysStepTheOutputAndShowTheReadout)
{
    starten();
    const Lautfall faelle[] = {{Qt::Key_Minus, -1}, {Qt::Key_Down, -1}, {Qt::Key_Plus, +1}, {Qt::Key_Up, +1}};
    ASSERT_EQ(config.digaus, 10);
    const QImage name = form->flaeche().copy(130, 25, 110, 15);
    for (const auto& f : faelle) {
        const int vorher = config.digaus;
        druecken(f.key);
        EXPECT_EQ(config.digaus, vorher + f.schritt) << f.key;
        EXPECT_EQ(blocks.ausgangsfaktor, std::ldexp(1.0, config.digaus - 9));
        EXPECT_EQ(position(Teil::digaus), 10 - config.digaus);
        loslassen(f.key);
    }
    // The readout stands in the name line instead of the name.
    EXPECT_NE(form->flaeche().copy(130, 25, 110, 15), name);
    // Held down, the volume keys repeat like the keyboard does.
    taste(QEvent::KeyPress, Qt::Key_Minus);
    taste(QEvent::KeyRelease, Qt::Key_Minus, Qt::NoModifier, true);
    taste(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, true);
    loslassen(Qt::Key_Minus);
    EXPECT_EQ(config.digaus, 8);
}

TEST_F(Bedienung, ScreenSettingsSwitchOffAndTheSpectrumKey)
{
    starten();
    druecken(Qt::Key_B);
    loslassen(Qt::Key_B);
    EXPECT_EQ(settings.anzeigemodus, 1);
    druecken(Qt::Key_Tab);
    loslassen(Qt::Key_Tab);
    EXPECT_EQ(settings.anzeigemodus, 2);
    // A held screen key acts once, as a held mouse button does.
    taste(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, true);
    EXPECT_EQ(settings.anzeigemodus, 2);

    ASSERT_FALSE(optionsdialog()->isVisible());
    druecken(Qt::Key_M);
    loslassen(Qt::Key_M);
    EXPECT_TRUE(optionsdialog()->isVisible());
    EXPECT_EQ(optionsdialog()->pos(), form->pos() + QPoint(0, 186));
    optionsdialog()->hide();

    int spektrum = 0;
    panelanschluss.spektrumtaste = [&] { ++spektrum; };
    druecken(Qt::Key_S);
    loslassen(Qt::Key_S);
    EXPECT_EQ(spektrum, 1);

    // With Ctrl or Alt the keys are not the panel's.
    druecken(Qt::Key_Q, Qt::ControlModifier);
    druecken(Qt::Key_1, Qt::AltModifier);
    EXPECT_FALSE(panel.ausschalten);
    EXPECT_EQ(settings.aktivetaste, 0);

    druecken(Qt::Key_Q);
    loslassen(Qt::Key_Q);
    EXPECT_TRUE(panel.ausschalten);
    EXPECT_FALSE(form->Timer1().isActive());
    EXPECT_TRUE(form->Timer2().isActive());
}

TEST_F(Bedienung, KeysLeaveADragAlone)
{
    starten();
    form->move(100, 100);
    maus(QEvent::MouseButtonPress, {426, 0}, Qt::LeftButton, Qt::LeftButton);
    druecken(Qt::Key_Minus);
    loslassen(Qt::Key_Minus);
    maus(QEvent::MouseMove, {456, 11}, Qt::NoButton, Qt::LeftButton);
    maus(QEvent::MouseButtonRelease, {456, 11}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(form->pos(), QPoint(130, 111));
}

TEST_F(Bedienung, WheelStepsTheVolumeOncePerNotchWithThePressedFace)
{
    starten();
    const QImage frei = gesicht(spotvoldown);
    const QImage freiauf = gesicht(spotvolup);
    const QImage gedrueckt = mausgesicht(spotvoldown); // 10 -> 9
    ASSERT_EQ(config.digaus, 9);
    rad(-120);
    EXPECT_EQ(config.digaus, 8);
    EXPECT_EQ(gesicht(spotvoldown), gedrueckt);
    rad(-120);
    EXPECT_EQ(config.digaus, 7);
    // A fine wheel adds up to a notch first.
    rad(40);
    rad(40);
    EXPECT_EQ(config.digaus, 7);
    rad(40);
    EXPECT_EQ(config.digaus, 8);
    rad(240);
    EXPECT_EQ(config.digaus, 10);
    // The wheel has no release: the face comes up by itself.
    EXPECT_NE(gesicht(spotvolup), freiauf);
    EXPECT_TRUE(warten([&] { return gesicht(spotvolup) == freiauf; }));
    EXPECT_EQ(gesicht(spotvoldown), frei);
}

TEST_F(Bedienung, TooltipsSayWhatEachPartDoes)
{
    config.speicher[3].name.assign("CW schmal");
    EXPECT_TRUE(panelhinweis(spotmem3.x + 5, spotmem3.y + 5).contains("CW schmal"));
    EXPECT_TRUE(panelhinweis(spotmem3.x + 5, spotmem3.y + 5).contains("3"));
    for (Tspot s : {spotvolup, spotvoldown, spotscreen, spotoff, spotoptions})
        EXPECT_GT(panelhinweis(s.x + 5, s.y + 5).size(), 10) << s.x << "," << s.y;
    EXPECT_NE(panelhinweis(spotvolup.x + 5, spotvolup.y + 5), panelhinweis(spotvoldown.x + 5, spotvoldown.y + 5));
    EXPECT_FALSE(panelhinweis(450, 5).isEmpty()); // the drag strip
    EXPECT_TRUE(panelhinweis(100, 100).isEmpty()); // a graph
    // The name line lists the marks shown.
    settings.tonaktiv = true;
    markentakt();
    EXPECT_TRUE(panelhinweis(150, 30).contains("Tonreduktion"));
}

// Each stage that names a key is switched by it, as by its check box: the stage, the dialog's
// tick and the panel's tag follow; a held key switches once.
TEST_F(Bedienung, EachStageKeySwitchesItsStageAndItsTag)
{
    starten();
    int tasten = 0;
    for (const Tstufe* st : kette()) {
        const char k = st->taste();
        if (!k) continue;
        SCOPED_TRACE(st->name());
        ++tasten;
        const auto schalter = stufenschalter(st->name());
        ASSERT_TRUE(schalter);
        ASSERT_FALSE(st->an());
        druecken(Qt::Key_A + (k - 'A'));
        taste(QEvent::KeyPress, Qt::Key_A + (k - 'A'), Qt::NoModifier, true); // held
        loslassen(Qt::Key_A + (k - 'A'));
        EXPECT_TRUE(st->an());
        EXPECT_TRUE(haken(*schalter));
        markentakt();
        EXPECT_NE(markentexte().find(st->marke().bedeutung), std::string::npos);
        druecken(Qt::Key_A + (k - 'A'));
        loslassen(Qt::Key_A + (k - 'A'));
        EXPECT_FALSE(st->an());
        EXPECT_FALSE(haken(*schalter));
    }
    EXPECT_EQ(tasten, 4);
}

// A bypasses everything and back; the tag "A/B" shows while it does. Not a setting: nothing
// of it is kept.
TEST_F(Bedienung, KeyABypassesEverythingAndShowsIt)
{
    starten();
    ASSERT_FALSE(blocks.umgehen);
    druecken(Qt::Key_A);
    loslassen(Qt::Key_A);
    EXPECT_TRUE(blocks.umgehen);
    markentakt();
    EXPECT_NE(markentexte().find("A/B"), std::string::npos);
    druecken(Qt::Key_A);
    loslassen(Qt::Key_A);
    EXPECT_FALSE(blocks.umgehen);
    markentakt();
    EXPECT_EQ(markentexte().find("A/B"), std::string::npos);
}

// A click on a tag in the name line does what its key does: the stage goes off, the bypass ends.
TEST_F(Bedienung, AClickOnATagSwitchesWhatItShows)
{
    starten();
    const auto schalter = stufenschalter("entrauscher");
    ASSERT_TRUE(schalter);
    sethaken(*schalter, true);
    blocks.umgehen = true;
    markentakt();
    auto klick = [&](const char* zeichen) {
        for (int x = 130; x < 240; ++x) {
            const int m = markeunter(x, 31);
            if (m >= 0 && std::string(markenliste()[static_cast<std::size_t>(m)].zeichen) == zeichen) {
                maus(QEvent::MouseButtonPress, QPointF(x + 1, 31), Qt::LeftButton, Qt::LeftButton);
                maus(QEvent::MouseButtonRelease, QPointF(x + 1, 31), Qt::LeftButton, Qt::NoButton);
                markentakt();
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(klick("ER"));
    EXPECT_FALSE(entrauscherstufe.an());
    EXPECT_FALSE(haken(*schalter));
    ASSERT_TRUE(klick("A/B"));
    EXPECT_FALSE(blocks.umgehen);
    EXPECT_EQ(markeunter(150, 31), -1) << "no tag left";
}

} // namespace
