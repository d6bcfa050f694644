// The spectrum window for real, on the offscreen platform, beside the main window and the
// settings dialog: opened by key and button, fed by a tone through the program's --input
// path, and tuning the filters through the settings model.
#include "formfixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QWheelEvent>

#include "oberflaeche/panel/programmoptionen.h"
#include "oberflaeche/panel/spektrumanschluss.h"
#include "oberflaeche/panel/spektrumflaeche.h"
#include "oberflaeche/panel/abstimmen.h"
#include "kern/blockring.h"
#include "kern/settings.h"
#include "oberflaeche/dialog/optionen.h"
#include "plattform/audio_sdl.h"
#include "plattform/sprache.h"
#include "einstellungen/einstellungsnamen.h"
#include "dateien/demosignal.h"
#include "dateien/soundfile.h"
#include "stufen/zusatz/autonotch.h"

namespace {

class Spektrum : public Form {
protected:
    void SetUp() override
    {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1); // the tone's playback goes nowhere
        Form::SetUp();
        blockring = {};
    }
    void TearDown() override
    {
        if (panelton()) panelanschluss.wavestop();
        spektrumende();
        Form::TearDown();
    }

    void taste(QWidget* w, Qt::Key k)
    {
        QKeyEvent druck(QEvent::KeyPress, k, Qt::NoModifier, QString(QChar(char(k)).toLower()));
        QApplication::sendEvent(w, &druck);
        QKeyEvent los(QEvent::KeyRelease, k, Qt::NoModifier, QString(QChar(char(k)).toLower()));
        QApplication::sendEvent(w, &los);
    }

    Tspektrumfenster& oeffnen()
    {
        taste(form.get(), Qt::Key_S);
        Tspektrumfenster* f = spektrumfenster();
        EXPECT_NE(f, nullptr);
        f->resize(1000, 600);
        QApplication::processEvents();
        return *f;
    }

    Tspektrumflaeche& flaeche() { return *spektrumfenster()->flaeche(); }

    // End and start again as the program does: the window's state saved with the settings,
    // the settings read, the window opened if it was open.
    void neustarten()
    {
        spektrumende();
        dialogende();
        dialogstart();
        spektrumstart();
        QApplication::processEvents();
    }
    static std::string dateitext(const char* name)
    {
        std::ifstream f(name);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

    // Mouse at frequency hz, in the spectrum (or the waterfall) of the window.
    QPointF bei(double hz, bool wasserfall = false)
    {
        const Tplot& p = flaeche().plot();
        const QRectF& r = wasserfall ? p.wasser : p.spektrum;
        return {p.x(hz), r.center().y()};
    }
    void maustaste(QEvent::Type typ, QPointF pos, Qt::MouseButton b, Qt::MouseButtons gehalten,
                   Qt::KeyboardModifiers tasten = Qt::NoModifier)
    {
        QMouseEvent e(typ, pos, flaeche().mapToGlobal(pos), b, gehalten, tasten);
        QApplication::sendEvent(&flaeche(), &e);
    }
    void klicken(QPointF pos, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers tasten = Qt::NoModifier)
    {
        maustaste(QEvent::MouseButtonPress, pos, b, b, tasten);
        maustaste(QEvent::MouseButtonRelease, pos, b, Qt::NoButton, tasten);
    }
    // The context menu the area shows now; nullptr when none is open.
    QMenu* offenesmenu()
    {
        for (QMenu* m : flaeche().findChildren<QMenu*>())
            if (m->isVisible()) return m;
        return nullptr;
    }
    // Picks an entry of the open menu by its name, closing the menu as a click does.
    bool menuwahl(const char* name)
    {
        QMenu* m = offenesmenu();
        if (!m) return false;
        auto* a = m->findChild<QAction*>(QString::fromLatin1(name));
        if (!a) return false;
        a->trigger();
        m->close();
        QApplication::processEvents();
        return true;
    }
    void kontextereignis(QContextMenuEvent::Reason grund, QPointF pos, Qt::KeyboardModifiers tasten = Qt::NoModifier)
    {
        QContextMenuEvent e(grund, pos.toPoint(), flaeche().mapToGlobal(pos.toPoint()), tasten);
        QApplication::sendEvent(&flaeche(), &e);
    }
    void rad(QPointF pos, int winkel)
    {
        QWheelEvent e(pos, flaeche().mapToGlobal(pos), QPoint(), QPoint(0, winkel), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&flaeche(), &e);
    }
    // Hz that one pixel of the spectrum stands for.
    double hzjepixel() { return nyquist / flaeche().plot().spektrum.width(); }

    QSlider* regler(Teil t) { return qobject_cast<QSlider*>(optionsdialog()->widget(t)); }

    template <class F>
    bool warten(F bedingung, int ms = 30000)
    {
        QElapsedTimer uhr;
        uhr.start();
        while (!bedingung()) {
            if (uhr.elapsed() > ms) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
};

TEST_F(Spektrum, KeySOpensAndClosesTheWindowAndTheDialogsButtonOpensIt)
{
    starten();
    EXPECT_EQ(spektrumfenster(), nullptr) << "nothing is made before it is needed";
    Tspektrumfenster& f = oeffnen();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), "Spektrum");
    EXPECT_TRUE(f.timer().isActive());
    taste(form.get(), Qt::Key_S);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.timer().isActive()) << "a closed window does no work";
    auto* knopf = optionsdialog()->findChild<QPushButton*>(QStringLiteral("spektrumknopf"));
    ASSERT_NE(knopf, nullptr);
    knopf->click();
    EXPECT_TRUE(f.isVisible());
    knopf->click();
    EXPECT_TRUE(f.isVisible()) << "the button only opens";
}

TEST_F(Spektrum, RangeLimitsFollowEachOtherAndReachTheWaterfall)
{
    starten();
    Tspektrumfenster& f = oeffnen();
    f.untergrenze()->setValue(-90);
    f.obergrenze()->setValue(-30);
    EXPECT_EQ(f.wasser().unten(), -90.0f);
    EXPECT_EQ(f.wasser().oben(), -30.0f);
    f.untergrenze()->setValue(-20);
    EXPECT_EQ(f.obergrenze()->value(), -10) << "the upper limit stays above the lower";
    f.obergrenze()->setValue(-100);
    EXPECT_EQ(f.untergrenze()->value(), -110) << "and the lower below the upper";
    EXPECT_EQ(f.untergrenze()->minimum(), info(Teil::spektrumunten).min) << "the settings' range";
    EXPECT_EQ(f.obergrenze()->maximum(), info(Teil::spektrumoben).max);
}

// The program's end and next start as main() runs them: the window's state goes through the
// settings into "ohrwald.toml" and comes back from there.
TEST_F(Spektrum, StateIsKeptInTheSettingsFileAndComesBackAtTheNextStart)
{
    starten();
    Tspektrumfenster& f = oeffnen();
    f.move(40, 30);
    f.resize(700, 450);
    f.quelle()->setCurrentIndex(1);
    f.untergrenze()->setValue(-90);
    f.obergrenze()->setValue(-30);
    QApplication::processEvents();
    const QPoint ort = f.pos();
    neustarten();
    const std::string datei = dateitext("ohrwald.toml");
    EXPECT_NE(datei.find("[spektrum]"), std::string::npos) << datei;
    EXPECT_NE(datei.find("spektrumoffen = true"), std::string::npos) << datei;
    EXPECT_NE(datei.find("spektrumlage = '" + lagetext(ort.x(), ort.y(), 700, 450) + "'"), std::string::npos) << datei;
    EXPECT_NE(datei.find("spektrumquelle = 'eingang'"), std::string::npos) << datei;
    EXPECT_NE(datei.find("spektrumunten = -90"), std::string::npos) << datei;
    EXPECT_NE(datei.find("spektrumoben = -30"), std::string::npos) << datei;

    Tspektrumfenster* neu = spektrumfenster();
    ASSERT_NE(neu, nullptr) << "open at the end, opened at the start";
    EXPECT_TRUE(neu->isVisible());
    EXPECT_EQ(neu->size(), QSize(700, 450));
    EXPECT_EQ(neu->pos(), ort);
    EXPECT_EQ(neu->quelle()->currentIndex(), 1);
    EXPECT_EQ(neu->wasser().unten(), -90.0f);
    EXPECT_EQ(neu->wasser().oben(), -30.0f);

    // Closed by the user: closed at the end, not opened at the next start, geometry kept.
    neu->resize(640, 400);
    taste(form.get(), Qt::Key_S);
    ASSERT_FALSE(neu->isVisible());
    neustarten();
    EXPECT_NE(dateitext("ohrwald.toml").find("spektrumoffen = false"), std::string::npos);
    EXPECT_EQ(spektrumfenster(), nullptr);
    Tspektrumfenster& wieder = oeffnen();
    EXPECT_EQ(wieder.pos(), ort);
    EXPECT_EQ(wieder.quelle()->currentIndex(), 1);
}

// Geometries from the file that cannot stand as they are: a text that is none, a size no
// window has, a place on no screen there is now.
TEST(Spektrumlage, ReadsOnlyPlausibleGeometries)
{
    struct Fall { const char* text; bool gilt; };
    const Fall faelle[] = {
        {"10,20,1000,600", true}, {"-1200,-30,800,500", true}, {"", false},          {"10,20,1000", false},
        {"10,20,1000,600,5", false}, {"a,b,c,d", false},       {"10, 20,1000,600", false}, {"10,20,0,600", false},
        {"10,20,1000,-600", false}, {"10,20,99999,600", false}, {"10,20,50,40", false}, {"1e9,0,800,600", false},
        {"99999999999,0,800,600", false},
    };
    for (const auto& f : faelle) EXPECT_EQ(lagelesen(f.text).has_value(), f.gilt) << f.text;
    EXPECT_EQ(lagelesen(lagetext(-1200, -30, 800, 500)), QRect(-1200, -30, 800, 500));
}

TEST(Spektrumlage, StaysOnAScreenThatIsThere)
{
    const QList<QRect> zwei = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    struct Fall { std::optional<QRect> lage; QRect ergebnis; const char* was; };
    const Fall faelle[] = {
        {QRect(100, 50, 1000, 600), QRect(100, 50, 1000, 600), "on the first screen: as saved"},
        {QRect(2000, 100, 900, 500), QRect(2000, 100, 900, 500), "on the second screen: as saved"},
        {std::nullopt, QRect(460, 240, 1000, 600), "never saved: default size, centred"},
        {QRect(5000, 3000, 800, 500), QRect(560, 290, 800, 500), "on a screen since unplugged: centred"},
        {QRect(-700, 900, 800, 500), QRect(0, 580, 800, 500), "partly off: pulled onto the screen"},
        {QRect(2500, 200, 1500, 1200), QRect(1920, 0, 1280, 1024), "larger than its screen: shrunk to it"},
    };
    for (const auto& f : faelle) EXPECT_EQ(spektrumlage(f.lage, zwei), f.ergebnis) << f.was;
    EXPECT_EQ(spektrumlage(std::nullopt, {QRect(0, 0, 800, 600)}), QRect(0, 0, 800, 600)) << "a small screen";
    EXPECT_EQ(spektrumlage(QRect(10, 10, 900, 500), {}), QRect(10, 10, 900, 500)) << "no screen known";
}

TEST_F(Spektrum, AGeometryOffEveryScreenOpensTheWindowWhereItCanBeSeen)
{
    starten();
    std::string fehler;
    ASSERT_TRUE(einstellungsetzen("spektrumlage", "-30000,-30000,700,450", fehler)) << fehler;
    spektrumoeffnen();
    Tspektrumfenster& f = *spektrumfenster();
    const QRect schirm = f.screen()->availableGeometry();
    EXPECT_TRUE(schirm.intersects(f.frameGeometry())) << "at " << f.x() << "," << f.y();
    EXPECT_EQ(f.size(), QSize(700, 450).boundedTo(schirm.size()));
}

// The Done-when check: a tone played through --input shows as a peak within one bin of its
// frequency and as a line in the waterfall.
TEST_F(Spektrum, ToneThroughInputPeaksAtItsFrequencyAndDrawsALineInTheWaterfall)
{
    constexpr double ton = 1234.5;
    std::vector<std::int16_t> s(static_cast<std::size_t>(samplerate) * 4);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(std::lround(8000 * std::sin(2 * std::numbers::pi * ton * double(i) / samplerate)));
    std::string fehler;
    ASSERT_TRUE(soundfilewrite("ton.wav", s, samplerate, fehler)) << fehler;
    const char* argv[] = {"ohrwald", "--input", "ton.wav"};
    Tprogrammoptionen o;
    ASSERT_TRUE(programmoptionenlesen(3, argv, o, fehler)) << fehler;
    std::vector<std::int16_t> geladen;
    ASSERT_TRUE(soundfileload(o.input, geladen, fehler)) << fehler;
    waveio.geraet = &pufferquelle(std::move(geladen));
    starten();
    ASSERT_TRUE(panelton());

    Tspektrumfenster& f = oeffnen();
    ASSERT_TRUE(warten([&] { return f.fein().bloecke() >= 8; })) << "blocks analysed: " << f.fein().bloecke();
    const auto& aus = f.fein().aus();
    const int bin = static_cast<int>(std::max_element(aus.begin(), aus.end()) - aus.begin());
    EXPECT_LE(std::abs(bin * feinbinbreite - ton), feinbinbreite) << "peak at " << bin * feinbinbreite << " Hz";
    EXPECT_NEAR(aus[static_cast<std::size_t>(bin)], 20 * std::log10(8000.0 / 32767), 1.5);

    // The waterfall, as drawn: the tone's column glows in every recent row, its surroundings
    // 200 Hz away stay dark.
    f.flaeche()->repaint();
    const QImage bild = f.wasser().bild();
    ASSERT_FALSE(bild.isNull());
    const int spalte = static_cast<int>(ton / nyquist * bild.width());
    const int daneben[] = {static_cast<int>((ton - 200) / nyquist * bild.width()),
                           static_cast<int>((ton + 200) / nyquist * bild.width())};
    const int reihen = std::min(f.wasser().zeilen(), 4); // rows come from whole transforms of the tone
    ASSERT_GE(reihen, 2);
    auto hell = [&](int x, int y) {
        const QRgb c = bild.pixel(x, y);
        return qRed(c) + qGreen(c) + qBlue(c);
    };
    for (int y = 0; y < reihen; ++y) {
        int staerkste = std::max({hell(spalte - 1, y), hell(spalte, y), hell(spalte + 1, y)});
        EXPECT_GT(staerkste, 400) << "row " << y;
        for (int x : daneben) EXPECT_LT(hell(x, y), 100) << "row " << y << " column " << x;
    }
    QDir().mkpath(QStringLiteral(SPEKTRUM_AUSGABE));
    f.grab().save(QStringLiteral(SPEKTRUM_AUSGABE "/ton.png"));
}

TEST_F(Spektrum, ClickTunesBandFilterOneLeftAndTwoRightAndTheDialogFollows)
{
    starten();
    ASSERT_FALSE(haken(Teil::bf1aktiv));
    sethaken(Teil::bf1sperre, true); // set to band-stop: the click keeps it so
    oeffnen();
    const double tol = hzjepixel();
    klicken(bei(1500));
    EXPECT_NEAR(position(Teil::bf1mittefrq), 1500, tol);
    EXPECT_TRUE(haken(Teil::bf1aktiv));
    EXPECT_TRUE(settings.bf1aktiv);
    EXPECT_TRUE(settings.bf1sperre);
    EXPECT_EQ(settings.bf1mittefrq, position(Teil::bf1mittefrq));
    EXPECT_NEAR(settings.bf1mitteist, position(Teil::bf1mittefrq), 0.5);
    ASSERT_NE(regler(Teil::bf1mittefrq), nullptr);
    EXPECT_EQ(regler(Teil::bf1mittefrq)->value(), position(Teil::bf1mittefrq));
    auto* ein = qobject_cast<QAbstractButton*>(optionsdialog()->widget(Teil::bf1aktiv));
    EXPECT_TRUE(ein->isChecked());

    klicken(bei(733, true), Qt::RightButton); // in the waterfall
    EXPECT_NEAR(position(Teil::bf2mittefrq), 733, tol);
    EXPECT_TRUE(settings.bf2aktiv);
    EXPECT_FALSE(settings.bf2sperre);
    EXPECT_EQ(regler(Teil::bf2mittefrq)->value(), position(Teil::bf2mittefrq));
    EXPECT_NEAR(position(Teil::bf1mittefrq), 1500, tol) << "band filter 1 stays";

    // Beyond the slider's range: clamped as the slider clamps.
    klicken(bei(5000));
    EXPECT_EQ(position(Teil::bf1mittefrq), 4000);
    EXPECT_EQ(regler(Teil::bf1mittefrq)->value(), 4000);
    // Dragging with the button held follows the mouse.
    maustaste(QEvent::MouseButtonPress, bei(1000), Qt::LeftButton, Qt::LeftButton);
    maustaste(QEvent::MouseMove, bei(1100), Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(position(Teil::bf1mittefrq), 1100, tol);
    maustaste(QEvent::MouseButtonRelease, bei(1100), Qt::LeftButton, Qt::NoButton);
    maustaste(QEvent::MouseMove, bei(2000), Qt::NoButton, Qt::NoButton);
    EXPECT_NEAR(position(Teil::bf1mittefrq), 1100, tol) << "a move without a button only shows";
    EXPECT_TRUE(spektrumfenster()->auskunft()->text().startsWith(QStringLiteral("2000 Hz")))
        << spektrumfenster()->auskunft()->text().toStdString();
}

// Shift+left click and the context menu take a tone away: a band filter made a band-stop on it,
// through the settings model, so the dialog's switches and sliders show it.
TEST_F(Spektrum, ShiftClickAndTheContextMenuPutABandStopOnTheFrequency)
{
    starten();
    ASSERT_FALSE(haken(Teil::bf1sperre));
    ASSERT_FALSE(haken(Teil::bf1aktiv));
    oeffnen();
    const double tol = hzjepixel();
    auto* sperre1 = qobject_cast<QAbstractButton*>(optionsdialog()->widget(Teil::bf1sperre));
    auto* sperre2 = qobject_cast<QAbstractButton*>(optionsdialog()->widget(Teil::bf2sperre));
    ASSERT_NE(sperre1, nullptr);
    ASSERT_NE(sperre2, nullptr);

    klicken(bei(1234), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_NEAR(position(Teil::bf1mittefrq), 1234, tol);
    EXPECT_TRUE(settings.bf1aktiv);
    EXPECT_TRUE(settings.bf1sperre);
    EXPECT_TRUE(haken(Teil::bf1sperre));
    EXPECT_TRUE(sperre1->isChecked());
    EXPECT_EQ(regler(Teil::bf1mittefrq)->value(), position(Teil::bf1mittefrq));
    EXPECT_EQ(offenesmenu(), nullptr);

    // On a filter's edge shift still means the band-stop, not the edge.
    stellen(Teil::hpgrenzfrq, 600);
    sethaken(Teil::hpaktiv, true);
    ASSERT_TRUE(settings.hpaktiv);
    klicken(bei(settings.hpgrenzfrq), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_NEAR(position(Teil::bf1mittefrq), 600, tol);
    EXPECT_EQ(position(Teil::hpgrenzfrq), 600);

    // A plain right click tunes band filter 2 and opens no menu, though Qt follows its press
    // with a context menu event.
    klicken(bei(2000), Qt::RightButton);
    kontextereignis(QContextMenuEvent::Mouse, bei(2000));
    EXPECT_EQ(offenesmenu(), nullptr);
    EXPECT_NEAR(position(Teil::bf2mittefrq), 2000, tol);
    EXPECT_FALSE(settings.bf2sperre);

    struct Fall {
        const char* wie;
        std::function<void(QPointF)> oeffnen;
        double hz;
        const char* eintrag;
        int nr;
        bool sperre;
    };
    const Fall faelle[] = {
        {"menu key", [&](QPointF p) { kontextereignis(QContextMenuEvent::Keyboard, p); }, 2500, "band2sperre", 2, true},
        {"ctrl+right", [&](QPointF p) {
             klicken(p, Qt::RightButton, Qt::ControlModifier);
             kontextereignis(QContextMenuEvent::Mouse, p, Qt::ControlModifier);
         }, 900, "band1pass", 1, false},
        {"middle click", [&](QPointF p) { klicken(p, Qt::MiddleButton); }, 3100, "band1sperre", 1, true},
        {"in the waterfall", [&](QPointF p) { klicken(p, Qt::MiddleButton); }, 700, "band2pass", 2, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wie);
        const Teil mitte = f.nr == 1 ? Teil::bf1mittefrq : Teil::bf2mittefrq;
        const Teil andere = f.nr == 1 ? Teil::bf2mittefrq : Teil::bf1mittefrq;
        const std::int32_t anderevorher = position(andere);
        const std::int32_t vorher = position(mitte);
        f.oeffnen(bei(f.hz, std::string_view(f.wie) == "in the waterfall"));
        EXPECT_EQ(position(mitte), vorher) << "opening the menu changes nothing";
        ASSERT_TRUE(menuwahl(f.eintrag));
        EXPECT_EQ(offenesmenu(), nullptr);
        EXPECT_NEAR(position(mitte), f.hz, tol);
        EXPECT_EQ(position(andere), anderevorher);
        EXPECT_EQ(haken(f.nr == 1 ? Teil::bf1sperre : Teil::bf2sperre), f.sperre);
        EXPECT_EQ((f.nr == 1 ? sperre1 : sperre2)->isChecked(), f.sperre);
        EXPECT_EQ(f.nr == 1 ? settings.bf1sperre : settings.bf2sperre, f.sperre);
        EXPECT_TRUE(f.nr == 1 ? settings.bf1aktiv : settings.bf2aktiv);
        EXPECT_EQ(regler(mitte)->value(), position(mitte));
    }
    // Outside the plot there is nothing to put a filter on.
    EXPECT_EQ(flaeche().kontextmenu(QPointF(1, 1)), nullptr);
}

// The tooltip names every mouse action, in German and in English.
TEST_F(Spektrum, TheTooltipListsEveryMouseAction)
{
    starten();
    oeffnen();
    const QString de = flaeche().toolTip();
    for (const char* s : {"Linksklick", "Umschalt+Linksklick", "Bandsperre", "Rechtsklick", "ziehen", "Flanke", "Rad",
                          "Mittelklick", "Strg+Rechtsklick", "Menütaste"})
        EXPECT_TRUE(de.contains(QString::fromUtf8(s))) << s << "\n" << de.toStdString();
    EXPECT_EQ(spektrumfenster()->auskunft()->toolTip(), de);
    ASSERT_TRUE(spracheeinrichten(true));
    const QString en = Tspektrumflaeche::maushilfe();
    spracheeinrichten(false);
    for (const char* s : {"Left click", "Shift+left click", "band-stop", "Right click", "Drag", "edge", "Wheel",
                          "Middle click", "Ctrl+right click", "menu key"})
        EXPECT_TRUE(en.contains(QString::fromUtf8(s))) << s << "\n" << en.toStdString();
}

TEST_F(Spektrum, DraggingAnEdgeMovesTheCutOffAndTheWheelChangesABandWidth)
{
    starten();
    sethaken(Teil::hpaktiv, true);
    sethaken(Teil::tpaktiv, true);
    stellen(Teil::hpgrenzfrq, 300);
    stellen(Teil::tpgrenzfrq, 3000);
    oeffnen();
    const double tol = hzjepixel();
    EXPECT_EQ(flaeche().kantebei(flaeche().plot().x(300) + 2), Tkante::hochpass);
    EXPECT_EQ(flaeche().kantebei(flaeche().plot().x(300) + 10), Tkante::keine);

    maustaste(QEvent::MouseButtonPress, bei(300), Qt::LeftButton, Qt::LeftButton);
    maustaste(QEvent::MouseMove, bei(450), Qt::NoButton, Qt::LeftButton);
    maustaste(QEvent::MouseMove, bei(620), Qt::NoButton, Qt::LeftButton);
    maustaste(QEvent::MouseButtonRelease, bei(620), Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(position(Teil::hpgrenzfrq), 620, tol);
    EXPECT_EQ(settings.hpgrenzfrq, position(Teil::hpgrenzfrq));
    EXPECT_EQ(regler(Teil::hpgrenzfrq)->value(), position(Teil::hpgrenzfrq));
    EXPECT_FALSE(haken(Teil::bf1aktiv)) << "taking an edge tunes no band filter";

    // The low-pass edge, taken in the waterfall and dragged below the slider's range.
    maustaste(QEvent::MouseButtonPress, bei(3000, true), Qt::LeftButton, Qt::LeftButton);
    maustaste(QEvent::MouseMove, bei(800, true), Qt::NoButton, Qt::LeftButton);
    maustaste(QEvent::MouseButtonRelease, bei(800, true), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(position(Teil::tpgrenzfrq), 1000);
    EXPECT_EQ(settings.tpgrenzfrq, 1000);
    EXPECT_EQ(regler(Teil::tpgrenzfrq)->value(), 1000);

    // Wheel: over band filter 2 it widens that one; beside any band nothing changes.
    klicken(bei(2500), Qt::RightButton);
    const int breit = position(Teil::bf2breite);
    rad(bei(2500), 120);
    EXPECT_EQ(position(Teil::bf2breite), breit + 1);
    EXPECT_DOUBLE_EQ(settings.bf2breite, (breit + 1) * 0.01);
    EXPECT_EQ(regler(Teil::bf2breite)->value(), breit + 1);
    rad(bei(2500), -240);
    EXPECT_EQ(position(Teil::bf2breite), std::max(breit - 1, 1));
    const int bf1 = position(Teil::bf1breite);
    rad(bei(4500), 120);
    EXPECT_EQ(position(Teil::bf2breite), std::max(breit - 1, 1));
    EXPECT_EQ(position(Teil::bf1breite), bf1);
}

// The demo with the settings the file tool shows it with: the filters are drawn where they
// act, the band-stop's effective centre where the lock-on holds it. Leaves a picture of it.
TEST_F(Spektrum, DemoShowsItsFiltersOverTheSpectrum)
{
    waveio.geraet = &pufferquelle(demosignal());
    starten();
    std::string fehler;
    for (const auto& [name, wert] : demoeinstellungen()) ASSERT_TRUE(einstellungsetzen(name, wert, fehler)) << fehler;
    einstellungenanwenden();
    ASSERT_TRUE(settings.bf1einrasten && settings.bf1sperre && settings.hpaktiv && settings.tpaktiv);
    Tspektrumfenster& f = oeffnen();
    ASSERT_TRUE(warten([&] { return f.wasser().zeilen() >= 45; })) << "rows: " << f.wasser().zeilen();
    const double ist = settings.bf1mitteist;
    const QImage bild = f.flaeche()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(QStringLiteral(SPEKTRUM_AUSGABE));
    f.grab().save(QStringLiteral(SPEKTRUM_AUSGABE "/demo.png"));

    const Tplot& p = flaeche().plot();
    const int y = static_cast<int>(p.spektrum.top()) + 20; // above every trace, below the labels
    auto farbe = [&](double hz) { return bild.pixelColor(static_cast<int>(std::floor(p.x(hz))), y); };
    // The band-stop's centre line in band filter 1's green, at the effective centre.
    bool linie = false;
    for (int dx = -1; dx <= 1; ++dx) {
        const QColor c = bild.pixelColor(static_cast<int>(std::floor(p.x(ist))) + dx, y);
        linie = linie || (c.green() > 150 && c.red() < 120);
    }
    EXPECT_TRUE(linie) << "no centre line at " << ist << " Hz";
    // Below the high-pass and above the low-pass the spectrum is shaded; between it is not.
    const QColor frei = farbe(1000), unter = farbe(120), ueber = farbe(4000);
    EXPECT_LT(unter.lightness(), frei.lightness());
    EXPECT_LT(ueber.lightness(), frei.lightness());
    // The cut-off edges in their orange.
    const QColor hp = bild.pixelColor(static_cast<int>(std::floor(p.x(250))), y);
    EXPECT_GT(hp.red(), 200);
    EXPECT_LT(hp.blue(), 120);
}

// The automatic notch's tones, as its snapshot hands them over, marked by a red wedge over the
// spectrum centred on each frequency; nothing of it while the stage is off.
TEST_F(Spektrum, TheAutomaticNotchsTonesAreMarkedAtTheirFrequencies)
{
    starten();
    sethaken(Teil::autonotch, true);
    ASSERT_TRUE(autonotchstufe.an());
    const float toene[] = {1234.5f, 3000.0f};
    autonotchstufe.anzeige().anzahl.store_release(2);
    for (int i = 0; i < 2; ++i) autonotchstufe.anzeige().frequenz[i].store_release(toene[i]);
    ASSERT_EQ(autonotchstufe.bild().anzahl, 2);
    oeffnen();
    const Tplot& p = flaeche().plot();
    const int y = static_cast<int>(p.spektrum.top()) + 2; // in the wedge, above every trace
    auto rot = [](const QColor& c) { return c.red() > 200 && c.green() < 110 && c.blue() < 110; };
    auto bild = [&] { return flaeche().grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QImage b = bild();
    for (float hz : toene) {
        const int x = static_cast<int>(std::floor(p.x(hz)));
        EXPECT_TRUE(rot(b.pixelColor(x, y))) << hz << " Hz: " << b.pixelColor(x, y).name().toStdString();
        // Centred on the frequency: red neither a few pixels left nor right of it.
        EXPECT_FALSE(rot(b.pixelColor(x - 7, y))) << hz << " Hz";
        EXPECT_FALSE(rot(b.pixelColor(x + 7, y))) << hz << " Hz";
    }
    EXPECT_FALSE(rot(b.pixelColor(static_cast<int>(p.x(2000)), y))) << "no tone there";

    sethaken(Teil::autonotch, false);
    b = bild();
    EXPECT_FALSE(rot(b.pixelColor(static_cast<int>(std::floor(p.x(toene[0]))), y))) << "stage off, nothing drawn";
    autonotchstufe.anzeige().anzahl.store_release(0);
    for (auto& f : autonotchstufe.anzeige().frequenz) f.store_release(0.0f);
}

// Closed and opened again, the window starts afresh: no rows from before in the waterfall,
// and no transform that joins the sound from before the closing with the sound after it.
TEST_F(Spektrum, ReopenedWindowStartsWithAnEmptyWaterfall)
{
    starten();
    Tspektrumfenster& f = oeffnen();
    f.takt(); // the reader takes its place before the blocks come
    long long n = 0; // samples so far: each tone runs on without a jump
    auto ton = [&](double hz, int bloecke) {
        std::int32_t ein[blocklen], aus[blocklen];
        for (int k = 0; k < bloecke; ++k) {
            for (int i = 0; i < blocklen; ++i, ++n)
                ein[i] = aus[i] = static_cast<std::int32_t>(
                    std::lround(10000 * std::sin(2 * std::numbers::pi * hz * double(n) / samplerate)));
            blockringschreiben(ein, aus);
            f.takt();
        }
    };
    ton(1000, 8);
    ASSERT_EQ(f.wasser().zeilen(), 8 - feinvoll + 1);
    taste(form.get(), Qt::Key_S);
    ASSERT_FALSE(f.isVisible());
    taste(form.get(), Qt::Key_S);
    ASSERT_TRUE(f.isVisible());
    EXPECT_EQ(f.wasser().zeilen(), 0) << "rows from before the closing";
    EXPECT_EQ(f.fein().bloecke(), 0u);
    f.flaeche()->repaint();
    const QImage leer = f.wasser().bild();
    ASSERT_FALSE(leer.isNull());
    for (int y = 0; y < leer.height(); y += 7)
        for (int x = 0; x < leer.width(); x += 5) ASSERT_EQ(leer.pixel(x, y), farbskala(0.0)) << x << "," << y;

    // A new tone after the reopening: rows only once a transform holds nothing but it, and
    // none shows the old tone or the new one's sudden start.
    ton(2500, feinvoll - 1);
    EXPECT_EQ(f.wasser().zeilen(), 0);
    ton(2500, 3);
    const int alt = static_cast<int>(std::lround(1000 / feinbinbreite));
    const int neu = static_cast<int>(std::lround(2500 / feinbinbreite));
    ASSERT_EQ(f.wasser().zeilen(), 3);
    for (int z = 0; z < f.wasser().zeilen(); ++z) {
        float dbalt = 0, dbneu = 0;
        ASSERT_TRUE(f.wasser().pegel(z, alt, dbalt));
        ASSERT_TRUE(f.wasser().pegel(z, neu, dbneu));
        EXPECT_LT(dbalt, -100.0f) << "row " << z << " shows the tone from before the closing";
        EXPECT_GT(dbneu, -30.0f) << "row " << z;
    }
}

} // namespace
