// The page "Funkgerät" over a fake connection: the address field, the state line for every
// state, and a memory choice per mode that sets the mode -> memory table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "kern/config.h"
#include "oberflaeche/dialog/funkseite.h"

namespace {

// The fake funkanschluss reads the fields stand and adresse through lambdas. verbunden logs every
// address passed to verbinden, in order.
class Funkseite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "funkseite_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    Tfunkstand stand;
    std::vector<std::string> verbunden;
    std::string adresse = "127.0.0.1:4532";
    std::unique_ptr<QWidget> seite;
    std::function<bool(Teil)> zeigen;
    QWidget* feld = nullptr;

    void SetUp() override
    {
        optionen = {};
        funkbelegung = {};
        config = {};
        // With a comma as the decimal separator, 14074000 Hz reads as "14.074,00 kHz" in the state
        // test.
        anschluesse.dezimaltrenner = std::string(1, ','); // as a German desktop has it
        // These names come back in the memory lists as "1:SSB" and "3:CW schmal".
        config.speicher[1].name.assign("SSB");
        config.speicher[3].name.assign("CW schmal");
        funkanschluss.stand = [this] { return stand; };
        // The fake also stores the new address, so later calls to funkanschluss.adresse return
        // what was last connected.
        funkanschluss.verbinden = [this](const std::string& a) {
            verbunden.push_back(a);
            adresse = a;
        };
        funkanschluss.adresse = [this] { return adresse; };
    }
    void TearDown() override
    {
        // The page goes before the hooks and the table are cleared. config and optionen are reset
        // in SetUp instead.
        seite.reset();
        funkanschluss = {};
        funkbelegung = {};
    }
    void bauen()
    {
        seite = std::make_unique<QWidget>();
        seite->resize(536, 455);
        // Of all registered controls, only the widget for Teil::rigctld is kept in feld.
        zeigen = funkgruppe(seite.get(), [this](Teil t, QWidget* w) {
            if (t == Teil::rigctld) feld = w;
        });
        // Shown so that focus and key clicks reach the address field.
        seite->show();
    }
    template <class W>
    W* kind(const QString& name) const
    {
        return seite->findChild<W*>(name);
    }
    QComboBox* speicherwahl(const char* modus) const
    {
        return kind<QComboBox>(QStringLiteral("funkspeicher_") + QString::fromLatin1(modus));
    }
    QString zustand() const
    {
        // Handles pending events so the label holds its latest text before it is read.
        QApplication::processEvents();
        return kind<QLabel>(QStringLiteral("funkzustand"))->text();
    }
};

TEST_F(Funkseite, ShowsTheAddressInUseAndRegistersItsField)
{
    bauen();
    auto* e = kind<QLineEdit>(QStringLiteral("rigctld"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(feld, e);
    EXPECT_EQ(e->text(), "127.0.0.1:4532");
    adresse = "shack:4533";
    // zeigen refreshes the page's own controls from the hooks and returns true. For a control that
    // is not the page's, as at the end of the test, it returns false.
    EXPECT_TRUE(zeigen(Teil::rigctld));
    EXPECT_EQ(e->text(), "shack:4533");
    EXPECT_FALSE(zeigen(Teil::tpgrenzfrq)) << "not the page's control";
}

TEST_F(Funkseite, ATypedAddressIsFollowedWhenTheTypingIsDone)
{
    bauen();
    auto* e = kind<QLineEdit>(QStringLiteral("rigctld"));
    e->setFocus();
    e->selectAll();
    // The spaces around the address must be trimmed off, as the check after Return shows.
    QTest::keyClicks(e, " radio.local:4600 ");
    EXPECT_TRUE(verbunden.empty()) << "no attempt per keystroke";
    QTest::keyClick(e, Qt::Key_Return);
    ASSERT_EQ(verbunden.size(), 1u);
    EXPECT_EQ(verbunden[0], "radio.local:4600");
    EXPECT_EQ(text(Teil::rigctld), "radio.local:4600");
    // Finishing again without a change is no new attempt.
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(verbunden.size(), 1u);
    // Emptied: off.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClick(e, Qt::Key_Return);
    ASSERT_EQ(verbunden.size(), 2u);
    EXPECT_EQ(verbunden[1], "");
}

TEST_F(Funkseite, SaysEveryStateInOneLine)
{
    bauen();
    struct Fall {
        Tfunkstand s;
        const char* text;
    };
    Tfunkstand an;
    an.zustand = Funkzustand::verbunden;
    an.adresse = "127.0.0.1:4532";
    an.frequenz = 14074000;
    an.modus = "USB";
    an.passband = 2400;
    Tfunkstand weg = an;
    weg.zustand = Funkzustand::getrennt;
    weg.meldung = "cannot connect: Connection refused";
    // A wait of 4000 ms is shown as "neuer Versuch in 4 s".
    weg.wartems = 4000;
    Tfunkstand falsch;
    falsch.zustand = Funkzustand::ungueltig;
    falsch.meldung = "rigctld address 'x:0': port '0' is not a number from 1 to 65535";
    Tfunkstand sucht;
    sucht.zustand = Funkzustand::verbindet;
    sucht.adresse = "127.0.0.1:4532";
    const Fall faelle[] = {
        {Tfunkstand{}, "Aus: keine Adresse"},
        {sucht, "Verbinde mit 127.0.0.1:4532 …"},
        {an, "Verbunden mit 127.0.0.1:4532: 14.074,00 kHz, USB, Bandbreite 2400 Hz"},
        {weg, "Getrennt von 127.0.0.1:4532: cannot connect: Connection refused – neuer Versuch in 4 s"},
        {falsch, "Adresse ungültig: rigctld address 'x:0': port '0' is not a number from 1 to 65535"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        stand = f.s;
        EXPECT_EQ(funkzustandtext(stand), f.text);
        // The label may follow stand later than funkzustandtext does, so its text is polled for up
        // to five seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return zustand() == QString::fromUtf8(f.text); }, 5000)) << zustand().toStdString();
    }
}

TEST_F(Funkseite, AMemoryPerModeSetsTheTableAndShowsTheMemoriesNames)
{
    funkbelegung.setzen("USB", 1);
    // DSB is not among the modes listed below, yet it still gets its own choice because the table
    // holds it.
    funkbelegung.setzen("DSB", 2); // a mode of the settings file, offered too
    bauen();
    for (const char* m : {"USB", "LSB", "CW", "CWR", "AM", "FM", "RTTY", "PKTUSB", "DSB"})
        EXPECT_NE(speicherwahl(m), nullptr) << m;
    auto* usb = speicherwahl("USB");
    auto* cw = speicherwahl("CW");
    // Seven entries: index 0 is "–" for no memory, and indices 1 to 6 are "number:name" with the
    // index equal to the memory number.
    ASSERT_EQ(cw->count(), 7);
    EXPECT_EQ(cw->itemText(0), QString::fromUtf8("–"));
    EXPECT_EQ(cw->itemText(1), "1:SSB");
    EXPECT_EQ(cw->itemText(3), "3:CW schmal");
    EXPECT_EQ(usb->currentIndex(), 1);
    EXPECT_EQ(speicherwahl("DSB")->currentIndex(), 2);
    EXPECT_EQ(cw->currentIndex(), 0);

    cw->setCurrentIndex(3);
    // setCurrentIndex does not emit activated, and the table is set on activated, so the signal is
    // emitted by hand.
    emit cw->activated(3);
    EXPECT_EQ(funkbelegung.fuer("CW"), 3);
    emit usb->activated(0);
    // Index 0 removes USB from the table, which leaves "CW=3,DSB=2".
    EXPECT_EQ(funkbelegung.fuer("USB"), 0);
    EXPECT_EQ(funkbelegung.text(), "CW=3,DSB=2");

    // A memory stored under a new name shows it.
    config.speicher[3].name.assign("Telegrafie");
    // Item texts are rebuilt only when the page is told about speichername.
    zeigen(Teil::speichername);
    EXPECT_EQ(cw->itemText(3), "3:Telegrafie");
    // The table changed elsewhere (a settings file read): the page follows.
    funkbelegung.setzen("LSB", 6);
    // This change arrives without any call to zeigen, so the test waits for the page to pick it
    // up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return speicherwahl("LSB")->currentIndex() == 6; }, 5000));
}

} // namespace
