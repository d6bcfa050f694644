// The sound devices and the recording settings across a restart: chosen in the real dialog
// (offscreen), kept in ohrwald.toml, handed to the sound layer at the next start, while
// --capture and --playback choose for one run only. The device lists are fakes, so nothing
// here needs a sound server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "oberflaeche/panel/tonwahl.h"
#include "einstellungen/optionsmodell.h"
#include "oberflaeche/dialog/audioseite.h"
#include "oberflaeche/dialog/optionen.h"
#include "plattform/audio_sdl.h"

namespace {

namespace fs = std::filesystem;

class Geraetewahl : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "geraetewahl_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("ohrwald_geraetewahl_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        config = (dir / "config.dat").string();
        auto& a = audioanschluss;
        a = {};
        a.geraete = [](bool aufnahme) {
            return aufnahme ? std::vector<std::string>{"Monitor of Receiver", "USB Audio"}
                            : std::vector<std::string>{"Speaker", "Kopfhörer"};
        };
        // The sound layer's own choice, as the program wires it; no device is opened.
        a.waehlen = audiogeraetwaehlen;
        a.gewaehlt = audiogeraetgewaehlt;
        neuerprozess();
    }
    void TearDown() override
    {
        d.reset();
        audioanschluss = {};
        neuerprozess();
        fs::remove_all(dir);
    }
    // What a new process starts with: the defaults in the sound layer.
    static void neuerprozess()
    {
        audiogeraetwaehlen(true, "");
        audiogeraetwaehlen(false, "");
    }
    // The program's start as main() does it: the dialog reads the settings, then the saved
    // devices go to the sound layer where the command line chose none.
    void starten(const Tprogrammoptionen& o = {})
    {
        d = std::make_unique<Toptions>(nullptr, config);
        gespeichertegeraete(o);
        QTest::qWait(700); // the page's refresh shows the devices in use
    }
    void beenden()
    {
        ASSERT_TRUE(d->FormDestroy(false));
        d.reset();
        neuerprozess();
    }
    QComboBox* liste(Teil t) const { return qobject_cast<QComboBox*>(d->widget(t)); }
    static void waehlen(QComboBox* c, const char* text)
    {
        const int k = c->findText(QString::fromUtf8(text));
        ASSERT_GE(k, 0) << text;
        c->setCurrentIndex(k);
        emit c->activated(k);
    }
    toml::table datei() const
    {
        std::ifstream f(dir / "ohrwald.toml");
        std::stringstream s;
        s << f.rdbuf();
        auto r = toml::parse(s.str());
        EXPECT_TRUE(r) << s.str();
        return r ? std::move(r).table() : toml::table{};
    }

    fs::path dir;
    std::string config;
    std::unique_ptr<Toptions> d;
};

TEST_F(Geraetewahl, AChoiceInTheDialogIsUsedAtOnceSavedAndOpenedAtTheNextStart)
{
    starten();
    EXPECT_EQ(liste(Teil::eingangsgeraet)->currentText(), "Standard");
    waehlen(liste(Teil::eingangsgeraet), "USB Audio");
    waehlen(liste(Teil::ausgangsgeraet), "Kopfhörer");
    waehlen(liste(Teil::aufnahmequelle), "Beide");
    waehlen(liste(Teil::aufnahmeformat), "WAV");
    auto* ordner = qobject_cast<QLineEdit*>(d->widget(Teil::aufnahmeordner));
    ordner->clear();
    QTest::keyClicks(ordner, "/srv/funk");
    EXPECT_EQ(audiogeraetgewaehlt(true), "USB Audio") << "not switched at once";
    EXPECT_EQ(audiogeraetgewaehlt(false), "Kopfhörer");
    beenden();

    const toml::table t = datei();
    EXPECT_EQ(t["geraete"]["eingangsgeraet"].value<std::string>(), "USB Audio");
    EXPECT_EQ(t["geraete"]["ausgangsgeraet"].value<std::string>(), "Kopfhörer");
    EXPECT_EQ(t["aufnahme"]["aufnahmequelle"].value<std::string>(), "beide");
    EXPECT_EQ(t["aufnahme"]["aufnahmeformat"].value<std::string>(), "wav");
    EXPECT_EQ(t["aufnahme"]["aufnahmeordner"].value<std::string>(), "/srv/funk");

    starten();
    EXPECT_EQ(audiogeraetgewaehlt(true), "USB Audio");
    EXPECT_EQ(audiogeraetgewaehlt(false), "Kopfhörer");
    EXPECT_EQ(liste(Teil::eingangsgeraet)->currentText(), "USB Audio");
    EXPECT_EQ(liste(Teil::ausgangsgeraet)->currentText(), "Kopfhörer");
    EXPECT_EQ(liste(Teil::aufnahmequelle)->currentIndex(), 2);
    EXPECT_EQ(liste(Teil::aufnahmeformat)->currentIndex(), 1);
    EXPECT_EQ(qobject_cast<QLineEdit*>(d->widget(Teil::aufnahmeordner))->text(), "/srv/funk");

    // Back to "Standard": saved as the default.
    waehlen(liste(Teil::eingangsgeraet), "Standard");
    EXPECT_EQ(audiogeraetgewaehlt(true), "");
    beenden();
    EXPECT_EQ(datei()["geraete"]["eingangsgeraet"].value<std::string>(), "");
    starten();
    EXPECT_EQ(audiogeraetgewaehlt(true), "");
    EXPECT_EQ(audiogeraetgewaehlt(false), "Kopfhörer");
}

// A saved device that is not there now stays the choice: shown at the end of the list, and
// kept in the file for when it is back.
TEST_F(Geraetewahl, ASavedDeviceThatIsMissingStaysChosen)
{
    std::ofstream(dir / "ohrwald.toml") << "[geraete]\neingangsgeraet = \"Funkempfänger\"\n";
    starten();
    EXPECT_EQ(audiogeraetgewaehlt(true), "Funkempfänger");
    EXPECT_EQ(liste(Teil::eingangsgeraet)->currentText(), "Funkempfänger");
    EXPECT_EQ(liste(Teil::eingangsgeraet)->currentIndex(), liste(Teil::eingangsgeraet)->count() - 1);
    beenden();
    EXPECT_EQ(datei()["geraete"]["eingangsgeraet"].value<std::string>(), "Funkempfänger");
}

// --capture is for one run: it is used and shown, and the saved choice stays in the file
// unless the user picks another device in the dialog.
TEST_F(Geraetewahl, TheCommandLineChoosesForOneRunOnly)
{
    std::ofstream(dir / "ohrwald.toml") << "[geraete]\neingangsgeraet = \"USB Audio\"\nausgangsgeraet = \"Kopfhörer\"\n";
    Tprogrammoptionen o;
    o.capture = "monitor";
    audiogeraetwaehlen(true, "Monitor of Receiver"); // what geraetewahl() found for it
    starten(o);
    EXPECT_EQ(audiogeraetgewaehlt(true), "Monitor of Receiver");
    EXPECT_EQ(audiogeraetgewaehlt(false), "Kopfhörer") << "the saved playback device, not given on the command line";
    EXPECT_EQ(liste(Teil::eingangsgeraet)->currentText(), "Monitor of Receiver") << "the dialog shows the device in use";
    beenden();
    EXPECT_EQ(datei()["geraete"]["eingangsgeraet"].value<std::string>(), "USB Audio");

    // Picked in the dialog during such a run: the user's choice, saved.
    audiogeraetwaehlen(true, "Monitor of Receiver");
    starten(o);
    waehlen(liste(Teil::eingangsgeraet), "Monitor of Receiver");
    beenden();
    EXPECT_EQ(datei()["geraete"]["eingangsgeraet"].value<std::string>(), "Monitor of Receiver");
}

} // namespace

namespace {

// The switch of the device "Ohrwald" in the real dialog: clicked, it is switched at once and
// saved; the next start shows it on and asks for the sink; --virtual-device asks for one run
// and saves nothing.
TEST_F(Geraetewahl, TheVirtualDeviceIsSwitchedAtOnceSavedAndAskedForAtTheNextStart)
{
    std::vector<bool> geschaltet;
    auto anschliessen = [&] { audioanschluss.virtuellschalten = [&](bool an) { geschaltet.push_back(an); return true; }; };
    anschliessen();
    starten();
    auto* schalter = qobject_cast<QCheckBox*>(d->widget(Teil::virtuellesgeraet));
    ASSERT_NE(schalter, nullptr);
    EXPECT_FALSE(schalter->isChecked()) << "off by default";
    QTest::mouseClick(schalter, Qt::LeftButton);
    EXPECT_EQ(geschaltet, std::vector<bool>({true})) << "not switched at once";
    beenden();
    EXPECT_EQ(datei()["geraete"]["virtuellesgeraet"].value<bool>(), true);

    anschliessen();
    starten();
    EXPECT_TRUE(qobject_cast<QCheckBox*>(d->widget(Teil::virtuellesgeraet))->isChecked());
    EXPECT_TRUE(haken(Teil::virtuellesgeraet)) << "what virtuellesgeraetstarten asks for at the start";
    QTest::mouseClick(qobject_cast<QCheckBox*>(d->widget(Teil::virtuellesgeraet)), Qt::LeftButton);
    EXPECT_EQ(geschaltet, std::vector<bool>({true, false}));
    beenden();
    EXPECT_EQ(datei()["geraete"]["virtuellesgeraet"].value<bool>(), false);
}

} // namespace
