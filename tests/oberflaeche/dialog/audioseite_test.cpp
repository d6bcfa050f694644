// The "Optionen" page's sound groups over fake sound and recording layers.
#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include "einstellungen/optionsmodell.h"
#include "oberflaeche/dialog/audioseite.h"

namespace {

// What the page sees of the devices and the recording, and what it asked for.
struct Tfake {
    std::vector<std::string> ein{"Monitor of Receiver", "USB Audio"}, aus{"Speaker", "Kopfhörer"};
    std::uint64_t stand = 1;
    bool ersatzein = false;
    double latenz = 212.4;
    std::vector<std::pair<bool, std::string>> gewaehlt;
    bool laeuft = false;
    std::string fehler, startfehler;
    std::string ordner;
    std::int32_t art = -1, format = -1;
};

class Audioseite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "audioseite_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    Tfake f;
    std::unique_ptr<QWidget> seite;

    void SetUp() override
    {
        optionen = {};
        auto& a = audioanschluss;
        a = {};
        a.geraete = [this](bool aufnahme) { return aufnahme ? f.ein : f.aus; };
        a.stand = [this] { return f.stand; };
        a.waehlen = [this](bool aufnahme, const std::string& n) { f.gewaehlt.emplace_back(aufnahme, n); };
        a.ersatz = [this](bool aufnahme) { return aufnahme && f.ersatzein; };
        a.latenzms = [this] { return f.latenz; };
        a.standardordner = [] { return std::string("/home/hoerer/Musik/Ohrwald"); };
        a.aufnahmestarten = [this](const std::string& o, std::int32_t art, std::int32_t format, std::string& fehler) {
            f.ordner = o;
            f.art = art;
            f.format = format;
            if (!f.startfehler.empty()) {
                fehler = f.startfehler;
                return std::string();
            }
            f.laeuft = true;
            return o + "/ohrwald-20261215-093000.flac";
        };
        a.aufnahmestoppen = [this] { f.laeuft = false; };
        a.aufnahmelaeuft = [this] { return f.laeuft; };
        a.aufnahmefehler = [this] { return std::exchange(f.fehler, {}); };
    }
    void TearDown() override
    {
        seite.reset();
        audioanschluss = {};
        optionen = {};
    }
    std::function<bool(Teil)> ansicht;
    std::map<Teil, QWidget*> angemeldet;
    void bauen()
    {
        seite = std::make_unique<QWidget>();
        seite->resize(536, 488);
        ansicht = audiogruppen(seite.get(), 332, [this](Teil t, QWidget* w) { angemeldet[t] = w; });
    }
    template <class T>
    T* w(const char* name) const
    {
        T* x = seite->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    static QStringList eintraege(QComboBox* c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    }
    // Lets the page's half-second refresh run.
    static void takt() { QTest::qWait(700); }
};

TEST_F(Audioseite, ListsStartWithStandardAndAChoiceSwitchesTheDeviceAtOnce)
{
    bauen();
    auto* ein = w<QComboBox>("eingang");
    auto* aus = w<QComboBox>("ausgang");
    EXPECT_EQ(eintraege(ein), QStringList({"Standard", "Monitor of Receiver", "USB Audio"}));
    EXPECT_EQ(eintraege(aus), QStringList({"Standard", "Speaker", "Kopfhörer"}));
    EXPECT_EQ(ein->currentIndex(), 0);

    ein->activated(2);
    aus->activated(2);
    aus->activated(0);
    ASSERT_EQ(f.gewaehlt.size(), 3u);
    EXPECT_EQ(f.gewaehlt[0], std::make_pair(true, std::string("USB Audio")));
    EXPECT_EQ(f.gewaehlt[1], std::make_pair(false, std::string("Kopfhörer")));
    EXPECT_EQ(f.gewaehlt[2], std::make_pair(false, std::string()));
    // The choice is the model's, so the settings file keeps it.
    EXPECT_EQ(text(Teil::eingangsgeraet), "USB Audio");
    EXPECT_EQ(text(Teil::ausgangsgeraet), "");
}

TEST_F(Audioseite, AMissingChoiceIsShownAndTheListsFollowTheDevices)
{
    settext(Teil::eingangsgeraet, "Funkempfänger");
    f.ersatzein = true;
    bauen();
    auto* ein = w<QComboBox>("eingang");
    EXPECT_EQ(ein->currentText(), "Funkempfänger");
    EXPECT_TRUE(w<QLabel>("geraetehinweis")->text().contains("Funkempfänger"));

    // The device appears: the list is made anew, the choice found in it, the hint gone.
    f.ein.push_back("Funkempfänger");
    f.ersatzein = false;
    ++f.stand;
    takt();
    EXPECT_EQ(eintraege(ein), QStringList({"Standard", "Monitor of Receiver", "USB Audio", "Funkempfänger"}));
    EXPECT_EQ(ein->currentText(), "Funkempfänger");
    EXPECT_EQ(w<QLabel>("geraetehinweis")->text(), "");
}

TEST_F(Audioseite, TheDelayIsShownInMilliseconds)
{
    bauen();
    EXPECT_EQ(w<QLabel>("latenz")->text(), "Verzögerung: 212 ms");
    f.latenz = 93.0;
    takt();
    EXPECT_EQ(w<QLabel>("latenz")->text(), "Verzögerung: 93 ms");
    f.latenz = -1;
    takt();
    EXPECT_EQ(w<QLabel>("latenz")->text(), "");
}

// While the playback follows the capture's clock, the readout says by how much, or that it
// plays one for one; not following (NaN), it says nothing of it.
TEST_F(Audioseite, TheDelayReadoutShowsTheClockCorrection)
{
    struct Fall {
        double ppm;
        const char* text;
    };
    const Fall faelle[] = {{0.0, "Verzögerung: 93 ms\nTakt 1:1"},
                           {1203.6, "Verzögerung: 93 ms\nTakt +1204 ppm"},
                           {-199.4, "Verzögerung: 93 ms\nTakt -199 ppm"},
                           {0.3, "Verzögerung: 93 ms\nTakt 1:1"},
                           {std::nan(""), "Verzögerung: 93 ms"}};
    double ppm = 0;
    audioanschluss.taktppm = [&ppm] { return ppm; };
    f.latenz = 93.0;
    bauen();
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.text);
        ppm = fall.ppm;
        takt();
        EXPECT_EQ(w<QLabel>("latenz")->text(), QString::fromUtf8(fall.text));
    }
    f.latenz = -1;
    takt();
    EXPECT_EQ(w<QLabel>("latenz")->text(), "") << "no delay known, no clock shown";
}

// In the dialog's font, the readout at its longest (a delay of four digits, the largest
// correction) and each warning fit their places whole: nothing is cut off.
TEST_F(Audioseite, TheReadoutAndTheWarningsFitTheirPlaces)
{
    double ppm = -2000;
    audioanschluss.taktppm = [&ppm] { return ppm; };
    std::string warnung = "playback into 'Receiver' feeds the capture";
    audioanschluss.rueckkopplung = [&warnung] { return warnung; };
    f.latenz = 1234.0;
    bauen();
    QFont schrift(QStringLiteral("DejaVu Sans"));
    schrift.setPixelSize(11);
    seite->setFont(schrift);
    auto passt = [](QLabel* l) {
        const QRect platz = l->contentsRect();
        const QRect noetig = l->fontMetrics().boundingRect(platz, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, l->text());
        return platz.contains(noetig);
    };
    takt();
    QLabel* latenz = w<QLabel>("latenz");
    EXPECT_EQ(latenz->text(), QString::fromUtf8("Verzögerung: 1234 ms\nTakt -2000 ppm"));
    for (const QString& zeile : latenz->text().split(QLatin1Char('\n')))
        EXPECT_LE(latenz->fontMetrics().horizontalAdvance(zeile), latenz->contentsRect().width()) << zeile.toStdString();
    EXPECT_TRUE(passt(latenz)) << latenz->text().toStdString();

    QLabel* hinweis = w<QLabel>("geraetehinweis");
    EXPECT_TRUE(hinweis->text().startsWith(QString::fromUtf8("Rückkopplung"))) << hinweis->text().toStdString();
    EXPECT_TRUE(passt(hinweis)) << hinweis->text().toStdString();
    EXPECT_EQ(hinweis->toolTip(), hinweis->text());
    warnung.clear();
    f.ein = {"Monitor of Receiver"};
    f.ersatzein = true;
    ++f.stand;
    takt();
    EXPECT_TRUE(hinweis->text().contains(QString::fromUtf8("Nicht da"))) << hinweis->text().toStdString();
    EXPECT_TRUE(passt(hinweis)) << hinweis->text().toStdString();
    // Nothing of the group reaches past its frame.
    for (QLabel* l : {latenz, hinweis})
        EXPECT_TRUE(l->parentWidget()->contentsRect().contains(l->geometry())) << l->objectName().toStdString();
}

// A playback into the sink the capture listens to is pointed out under the lists; the server is
// asked again when a choice changes, not every refresh.
TEST_F(Audioseite, PlaybackIntoTheCapturesOwnSinkIsPointedOut)
{
    int gefragt = 0;
    std::string warnung = "playback into 'Receiver' feeds the capture";
    audioanschluss.rueckkopplung = [&] {
        ++gefragt;
        return warnung;
    };
    bauen();
    takt();
    EXPECT_EQ(w<QLabel>("geraetehinweis")->text(),
              QString::fromUtf8("Rückkopplung: Die Wiedergabe spielt in das Gerät, das die Aufnahme abhört."));
    const int vorher = gefragt;
    takt();
    EXPECT_EQ(gefragt, vorher) << "asked on every refresh";
    warnung.clear();
    w<QComboBox>("ausgang")->activated(2);
    takt();
    EXPECT_EQ(w<QLabel>("geraetehinweis")->text(), "");
    EXPECT_GT(gefragt, vorher);
}

TEST_F(Audioseite, TheRecordingSwitchStartsAndStopsWithFolderKindAndFormat)
{
    bauen();
    EXPECT_EQ(w<QLineEdit>("aufnahmeordner")->text(), "/home/hoerer/Musik/Ohrwald");
    w<QComboBox>("aufnahmeart")->setCurrentIndex(2);
    w<QComboBox>("aufnahmeart")->activated(2);
    w<QComboBox>("aufnahmeformat")->activated(1);
    auto* schalter = w<QCheckBox>("aufnahme");
    schalter->click();
    EXPECT_TRUE(f.laeuft);
    EXPECT_EQ(f.ordner, "/home/hoerer/Musik/Ohrwald");
    EXPECT_EQ(f.art, 2);
    EXPECT_EQ(f.format, 1);
    EXPECT_TRUE(w<QLabel>("aufnahmestatus")->text().contains("ohrwald-20261215-093000.flac"));
    schalter->click();
    EXPECT_FALSE(f.laeuft);
    EXPECT_FALSE(schalter->isChecked());
}

TEST_F(Audioseite, AFailedOrStoppedRecordingUnticksTheBoxWithItsMessage)
{
    bauen();
    auto* schalter = w<QCheckBox>("aufnahme");
    f.startfehler = "cannot create the folder '/nix': Permission denied";
    schalter->click();
    EXPECT_FALSE(schalter->isChecked());
    EXPECT_EQ(w<QLabel>("aufnahmestatus")->text().toStdString(), f.startfehler);

    f.startfehler.clear();
    schalter->click();
    EXPECT_TRUE(schalter->isChecked());
    // The disk fills up: the recording stops by itself.
    f.laeuft = false;
    f.fehler = "recording stopped: cannot write 'x.flac': No space left on device";
    takt();
    EXPECT_FALSE(schalter->isChecked());
    EXPECT_TRUE(w<QLabel>("aufnahmestatus")->text().contains("No space left on device"));

    // Started elsewhere (--record): the box follows.
    f.laeuft = true;
    takt();
    EXPECT_TRUE(schalter->isChecked());
}

// Each of the six controls has its widget, which shows what the model holds.
TEST_F(Audioseite, TheWidgetsShowTheModelsControls)
{
    settext(Teil::ausgangsgeraet, "Kopfhörer");
    settext(Teil::aufnahmeordner, "/srv/funk");
    setwahl(Teil::aufnahmequelle, 1);
    setwahl(Teil::aufnahmeformat, 1);
    setwahl(Teil::latenz, 2);
    bauen();
    EXPECT_EQ(angemeldet[Teil::eingangsgeraet], w<QComboBox>("eingang"));
    EXPECT_EQ(angemeldet[Teil::latenz], w<QComboBox>("latenzwahl"));
    EXPECT_EQ(w<QComboBox>("latenzwahl")->currentText(), "sicher");
    EXPECT_EQ(angemeldet[Teil::ausgangsgeraet], w<QComboBox>("ausgang"));
    EXPECT_EQ(angemeldet[Teil::aufnahmeordner], w<QLineEdit>("aufnahmeordner"));
    EXPECT_EQ(angemeldet[Teil::aufnahmequelle], w<QComboBox>("aufnahmeart"));
    EXPECT_EQ(angemeldet[Teil::aufnahmeformat], w<QComboBox>("aufnahmeformat"));
    EXPECT_EQ(w<QComboBox>("ausgang")->currentText(), "Kopfhörer");
    EXPECT_EQ(w<QLineEdit>("aufnahmeordner")->text(), "/srv/funk");
    EXPECT_EQ(w<QComboBox>("aufnahmeart")->currentText(), "Eingang");
    EXPECT_EQ(w<QComboBox>("aufnahmeformat")->currentText(), "WAV");

    // Changed from code (a settings start), shown through the view.
    settext(Teil::aufnahmeordner, "");
    setwahl(Teil::aufnahmequelle, 2);
    settext(Teil::eingangsgeraet, "USB Audio");
    setwahl(Teil::latenz, 1);
    for (Teil t : {Teil::aufnahmeordner, Teil::aufnahmequelle, Teil::eingangsgeraet, Teil::latenz}) EXPECT_TRUE(ansicht(t));
    EXPECT_EQ(w<QComboBox>("latenzwahl")->currentText(), "normal");
    EXPECT_FALSE(ansicht(Teil::hpgrenzfrq));
    EXPECT_EQ(w<QLineEdit>("aufnahmeordner")->text(), "/home/hoerer/Musik/Ohrwald") << "empty: the default folder";
    EXPECT_EQ(w<QComboBox>("aufnahmeart")->currentText(), "Beide");
    EXPECT_EQ(w<QComboBox>("eingang")->currentText(), "USB Audio");

    // Typed and picked by the user: into the model.
    QTest::keyClicks(w<QLineEdit>("aufnahmeordner"), "/x");
    EXPECT_EQ(text(Teil::aufnahmeordner), "/home/hoerer/Musik/Ohrwald/x");
    w<QComboBox>("aufnahmeformat")->activated(0);
    EXPECT_EQ(wahl(Teil::aufnahmeformat), 0);
    w<QComboBox>("latenzwahl")->activated(0);
    EXPECT_EQ(wahl(Teil::latenz), 0);
    seite.reset();
    EXPECT_FALSE(ansicht(Teil::aufnahmeordner)) << "the view outlives the page safely";
}

// --capture chose another device for this run: the list shows the one in use, the saved
// choice stays until the user picks one, which is then saved and used at once.
TEST_F(Audioseite, TheRunsDeviceIsShownAndTheSavedOneKeptUntilTheUserPicks)
{
    settext(Teil::eingangsgeraet, "USB Audio");
    std::string imlauf = "Monitor of Receiver";
    audioanschluss.gewaehlt = [&](bool aufnahme) { return aufnahme ? imlauf : std::string(); };
    bauen();
    auto* ein = w<QComboBox>("eingang");
    EXPECT_EQ(ein->currentText(), "Monitor of Receiver");
    EXPECT_EQ(text(Teil::eingangsgeraet), "USB Audio");
    ein->activated(0);
    imlauf.clear();
    EXPECT_EQ(text(Teil::eingangsgeraet), "") << "Standard, saved";
    ASSERT_EQ(f.gewaehlt.size(), 1u);
    EXPECT_EQ(f.gewaehlt[0], std::make_pair(true, std::string()));
}

TEST_F(Audioseite, TheRecordingStartsWithTheSavedSourceAndFormat)
{
    setwahl(Teil::aufnahmequelle, 1);
    setwahl(Teil::aufnahmeformat, 1);
    settext(Teil::aufnahmeordner, "/srv/funk");
    bauen();
    w<QCheckBox>("aufnahme")->click();
    EXPECT_EQ(f.ordner, "/srv/funk");
    EXPECT_EQ(f.art, 1);
    EXPECT_EQ(f.format, 1);
}

} // namespace

// With the dialog closed, a recording that stopped by itself (a full disk) is said over the
// panel in a box of its own that stops nothing; with the dialog open its line says it.
TEST_F(Audioseite, ARecordingThatStoppedWhileTheDialogIsClosedIsSaidInABox)
{
    const auto kaesten = [] {
        std::vector<QMessageBox*> v;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(t); b && b->objectName() == "aufnahmehinweis" && b->isVisible())
                v.push_back(b);
        return v;
    };
    for (QMessageBox* b : kaesten()) b->close(); // left by the cases before
    QTest::qWait(50);
    bauen();
    f.fehler = "recording stopped: cannot write 'x.flac': No space left on device";
    takt();
    auto v = kaesten();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(v[0]->text().contains("No space left on device"));
    EXPECT_FALSE(v[0]->isModal());
    v[0]->close();
    QTest::qWait(50);

    seite->show();
    f.fehler = "recording stopped: cannot write 'y.flac': No space left on device";
    takt();
    EXPECT_TRUE(kaesten().empty());
    EXPECT_TRUE(w<QLabel>("aufnahmestatus")->text().contains("y.flac"));
}

namespace {

// The switch of the device "Ohrwald": shows the saved setting, a click saves it and switches
// the sink at once; a server that cannot load it is named under the devices; the second
// stream's delay stands beside the switch while it plays, and nothing while it does not.
TEST_F(Audioseite, TheVirtualDeviceSwitchesAtOnceAndSaysWhyNot)
{
    std::vector<bool> geschaltet;
    std::string fehler;
    double zweitlatenz = -1;
    audioanschluss.virtuellschalten = [&](bool an) {
        geschaltet.push_back(an);
        return fehler.empty();
    };
    audioanschluss.virtuellfehler = [&] { return fehler; };
    audioanschluss.virtuelllatenzms = [&] { return zweitlatenz; };
    sethaken(Teil::virtuellesgeraet, true);
    bauen();
    auto* schalter = w<QCheckBox>("virtuellesgeraet");
    EXPECT_TRUE(schalter->isChecked()) << "the saved setting";
    EXPECT_EQ(w<QLabel>("virtuelllatenz")->text(), "");

    zweitlatenz = 131.6;
    takt();
    EXPECT_EQ(w<QLabel>("virtuelllatenz")->text(), "132 ms");
    EXPECT_EQ(w<QLabel>("latenz")->text(), "Verzögerung: 212 ms") << "the main delay stays beside it";

    QTest::mouseClick(schalter, Qt::LeftButton);
    EXPECT_FALSE(haken(Teil::virtuellesgeraet));
    ASSERT_EQ(geschaltet, std::vector<bool>({false}));
    zweitlatenz = -1;
    takt();
    EXPECT_EQ(w<QLabel>("virtuelllatenz")->text(), "");

    fehler = "no PulseAudio sound server";
    QTest::mouseClick(schalter, Qt::LeftButton);
    EXPECT_TRUE(haken(Teil::virtuellesgeraet)) << "the wish is saved even where it cannot be met now";
    EXPECT_EQ(geschaltet, std::vector<bool>({false, true}));
    EXPECT_EQ(w<QLabel>("geraetehinweis")->text(), "Kein Gerät „Ohrwald“: Der Soundserver lädt keine Module.");
    fehler.clear();
    takt();
    EXPECT_EQ(w<QLabel>("geraetehinweis")->text(), "");
}

} // namespace
