/*
 * Tests for the settings dialog Toptions, run through the Dialog fixture that builds it with
 * starten() and exposes it as d. A test first shapes what the dialog starts from: config fields
 * followed by writeconfig() and configstartwerte(), hooks in anschluesse or Toptions, or the
 * default locale. It then drives the widgets the way a user would, or through the fixture's
 * setters that act as code. Finally it checks settings, config, the fixture's counters
 * filterupdates and oberflupdates, or the file left behind. Destroying d with d.reset() saves the
 * file, so file checks come after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "kern/blocks.h"
#include "einstellungen/configdatei.h"
#include "einstellungen/optionshandler.h"
#include "kern/settings.h"
#include "oberflaeche/grafik/grafik.h"
#include "oberflaeche/dialog/anschluss.h"
#include "oberflaeche/dialog/optionen.h"
#include "lauf/mixer.h"
#include "dialogfixture.h"
#include "stufen/kette.h"

namespace {

TEST_F(Dialog, FrameCaptionAndPages)
{
    starten();
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Filtereinstellungen"));
    // The size is compared to the pixel, so any layout change that grows the dialog has to change
    // this number too.
    EXPECT_EQ(d->size(), QSize(536, 511));
    EXPECT_FALSE(d->isModal());
    ASSERT_EQ(d->seiten()->count(), 5);
    EXPECT_EQ(d->seiten()->tabText(0), "Filter");
    EXPECT_EQ(d->seiten()->tabText(1), "Rauschen");
    EXPECT_EQ(d->seiten()->tabText(2), "Optionen");
    EXPECT_EQ(d->seiten()->tabText(3), "Stufen");
    EXPECT_EQ(d->seiten()->tabText(4), QString::fromUtf8("Funkgerät"));
    EXPECT_EQ(d->seiten()->currentIndex(), 0);
    auto* name = d->findChild<QLabel*>("programmname");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Ohrwald");
    EXPECT_GE(name->font().weight(), QFont::Bold);
    d->show();
    d->close(); // the close box only hides
    EXPECT_TRUE(d->isHidden());
    // Showing the dialog again only works because d still owns a live widget after the close.
    d->show();
    EXPECT_TRUE(d->isVisible());
}

TEST_F(Dialog, EveryCaptionAndLabelStandsAsGiven)
{
    starten();
    const QStringList t = texte();
    // Each caption is compared whole and exactly as written, ß and umlauts included, so rewording
    // a caption in the dialog means rewording it here. fromUtf8 is needed because the literals are
    // UTF-8.
    for (const char* s : {"Hochpaß", "Tiefpaß", "Bandfilter1", "Bandfilter2", "Grenzfrequenz:", "Mittenfrequenz",
                          "Mittenfrequenz:", "Bandbreite:", "Ordnung:", "20", "500", "1000", "2500", "4000", "100",
                          "2000", "0.01", "rel.", "0.2", "2  4   6  8  10", "aktiv", "einrasten", "Bandsperre",
                          "Hp/Tp-Charackter", "Butterworth", "Tschebyscheff 3 dB", "Rauschredudtion", "automatisch",
                          "Rauschpegel", "-50", "-30", "-10", "Rauschsperrepegel", "Tonreduktion", "Tonefrequenz",
                          "Sp.Spitzenred.", "ZF-/NF-Filter/Modulationstyp", "Empfängername", "Modulationsart",
                          "12 dB Leistungsbandbreite:", "untere Grenzfrq.", "obere Grenzfreq.", "Einmessen",
                          "Übernehmen", "Anzeige", "FFT-Glättung", "Keine", "Mittel", "Hoch", "Spitzen",
                          "Hintergrundfarbe", "LCDgrün", "LCDblau", "LCDrot", "Deine", "Hell", "WähleFarbe",
                          "Levelmeter", "Spitze", "Effektiv", "Dynamik", "Speichern/Mixer", "Mixerlautstärke",
                          "Eingang", "Summeein", "Summeaus", "Waveaus", "Digaus", "Tastenbelegungen", "Speichern", "Störaustaster (Taste K)", "Autonotch (Taste N)", "Entrauscher (Taste E)", "Regelung (Taste R)"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_EQ(t.count("aktiv"), 10); // six of the original filters and stages, four newer stages
}

// The page of stages is built from the chain and the settings table: a group per stage that
// has a caption, in the chain's order, holding every control of the rows in its table, on it.
TEST_F(Dialog, ThePageOfStagesHoldsEachStagesRows)
{
    starten();
    QWidget* seite = d->seiten()->widget(3);
    // -1 lets a first group at y = 0 pass the strictly-greater check below.
    int letztesy = -1;
    int gruppen = 0;
    for (const Tstufe* st : kette()) {
        SCOPED_TRACE(st->name());
        auto* g = seite->findChild<QGroupBox*>(QStringLiteral("stufe_") + QString::fromLatin1(st->name()));
        // A stage without a caption gets no group and is not counted in gruppen.
        if (!st->titel()) {
            EXPECT_EQ(g, nullptr);
            continue;
        }
        ASSERT_NE(g, nullptr);
        ++gruppen;
        // startsWith rather than equality, because the stage's key may follow the caption in the
        // title.
        EXPECT_TRUE(g->title().startsWith(QString::fromUtf8(st->titel()))) << g->title().toStdString();
        if (st->taste()) {
            EXPECT_TRUE(g->title().contains(QChar(st->taste()))) << "the key stands beside the caption";
        }
        EXPECT_GT(g->y(), letztesy) << "groups stand in the chain's order";
        letztesy = g->y();
        // QRect::bottom() is y + height - 1, so a group that ends exactly at the page's last row
        // still passes.
        EXPECT_LE(g->geometry().bottom(), seite->height()) << "the group fits the page";
        int zeilen = 0;
        for (int i = 0; i < teilanzahl; ++i) {
            const Teil t = static_cast<Teil>(i);
            // A row belongs to a stage when its datei names that stage. The comparison goes
            // through std::string so the contents are compared, not the pointers. Rows with a null
            // datei belong to no stage.
            if (!info(t).datei || std::string(info(t).datei) != st->name()) continue;
            ++zeilen;
            ASSERT_NE(d->widget(t), nullptr) << teilname(t);
            EXPECT_TRUE(g->isAncestorOf(d->widget(t))) << teilname(t);
            if (info(t).art == Art::regler) {
                QLabel* l = d->wertlabel(t);
                ASSERT_NE(l, nullptr) << teilname(t);
                EXPECT_FALSE(l->text().isEmpty()) << teilname(t) << ": its readout comes from its row";
            }
        }
        EXPECT_GT(zeilen, 0);
    }
    // Exactly four stages of the chain carry a caption; adding or removing one changes this count.
    EXPECT_EQ(gruppen, 4);
}

TEST_F(Dialog, SlidersCarryTheModelsRangesAndSteps)
{
    starten();
    for (int i = 0; i < teilanzahl; ++i) {
        const Teil t = static_cast<Teil>(i);
        SCOPED_TRACE(teilname(t));
        // Hidden parts are checked before the slider filter, so a hidden slider must also have no
        // widget.
        if (verborgen(t)) {
            EXPECT_EQ(d->widget(t), nullptr) << "kept for another window, on no page";
            continue;
        }
        // messfortschritt is a regler row but is shown as a QProgressBar, checked at the end, so
        // it is kept out of the slider checks.
        if (info(t).art != Art::regler || t == Teil::messfortschritt) continue;
        auto* s = w<QSlider>(t);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->minimum(), info(t).min);
        EXPECT_EQ(s->maximum(), info(t).max);
        // A tickstep of zero or less is expected as tickInterval 0, where Qt picks the interval
        // from the slider's steps.
        EXPECT_EQ(s->tickInterval(), info(t).tickstep > 0 ? info(t).tickstep : 0);
        EXPECT_EQ(s->value(), position(t));
    }
    EXPECT_EQ(w<QSlider>(Teil::hpordnung)->singleStep(), 2);
    EXPECT_EQ(w<QSlider>(Teil::hpordnung)->pageStep(), 1);
    EXPECT_EQ(w<QSlider>(Teil::tonfrequenz)->pageStep(), 1);
    EXPECT_EQ(w<QSlider>(Teil::sperrpegel)->tickPosition(), QSlider::TicksAbove);
    EXPECT_EQ(w<QSlider>(Teil::eingangspegel)->tickPosition(), QSlider::NoTicks);
    EXPECT_EQ(w<QSlider>(Teil::hpgrenzfrq)->orientation(), Qt::Vertical);
    EXPECT_EQ(w<QSlider>(Teil::tpordnung)->orientation(), Qt::Horizontal);
    EXPECT_FALSE(w<QCheckBox>(Teil::spitzenreduktion)->isEnabled());
    EXPECT_FALSE(w<QPushButton>(Teil::messunguebernehmen)->isEnabled());
    EXPECT_FALSE(d->widget(Teil::messhinweis)->isVisibleTo(d.get()));
    EXPECT_EQ(w<QComboBox>(Teil::speichertaste)->maxVisibleItems(), 6);
    EXPECT_EQ(w<QProgressBar>(Teil::messfortschritt)->maximum(), 100);
}

TEST_F(Dialog, StartShowsTheRecordInTheWidgets)
{
    config.speicher[0].tpgrenz = 2500;
    config.speicher[0].bf1ein = true;
    config.speicher[0].rausch = 30;
    config.fftglatt = 2;
    config.bgfarbe = 1;
    config.lighton = true;
    config.mixereingang = 2;
    config.waveaus = 4;
    config.speicher[2].name.assign("CW eng");
    // The record is written first and then loaded by configstartwerte(). Only then is the dialog
    // built, so it starts from the file and not from the in-memory fields.
    writeconfig();
    configstartwerte();
    starten();
    EXPECT_EQ(w<QSlider>(Teil::tpgrenzfrq)->value(), 2500);
    EXPECT_TRUE(w<QCheckBox>(Teil::bf1aktiv)->isChecked());
    EXPECT_EQ(w<QSlider>(Teil::rauschpegel)->value(), 30);
    // Neither field is set above, so these two are the start values of untouched controls.
    EXPECT_EQ(w<QSlider>(Teil::hpordnung)->value(), 2);
    EXPECT_EQ(w<QSlider>(Teil::tonfrequenz)->value(), 1);
    auto* fft = qobject_cast<QGroupBox*>(d->widget(Teil::fftglaettung));
    ASSERT_NE(fft, nullptr);
    // Radio buttons are picked by their order in findChildren, so index 2 is the one matching
    // fftglatt = 2.
    EXPECT_TRUE(fft->findChildren<QRadioButton*>()[2]->isChecked());
    EXPECT_TRUE(w<QCheckBox>(Teil::lighton)->isChecked());
    // lcdfarbe has no widget of its own; it results from bgfarbe and lighton together.
    EXPECT_EQ(settings.lcdfarbe, 0xCEB488u);
    EXPECT_EQ(w<QComboBox>(Teil::mixereingang)->currentText(), "CD");
    EXPECT_EQ(w<QSlider>(Teil::waveaus)->value(), 4);
    // The memory list begins with speicher[1]: row 1 shows speicher[2], labelled "2:". The
    // modulation and receiver lists below label their rows from 0.
    EXPECT_EQ(w<QComboBox>(Teil::speichertaste)->itemText(1), "2:CW eng");
    EXPECT_EQ(w<QComboBox>(Teil::modulation)->itemText(2), "2:AM schmal");
    EXPECT_EQ(settings.tpgrenzfrq, 2500);
    // Starting the dialog applies the settings exactly once.
    EXPECT_EQ(filterupdates, 1);
}

TEST_F(Dialog, AUsersMoveAppliesAPositionFromCodeDoesNot)
{
    starten();
    // A baseline is taken because starting has already counted one update.
    const int vorher = filterupdates;
    w<QSlider>(Teil::tpgrenzfrq)->setValue(3300); // as a drag or a key press does
    EXPECT_EQ(position(Teil::tpgrenzfrq), 3300);
    EXPECT_EQ(settings.tpgrenzfrq, 3300);
    EXPECT_EQ(filterupdates, vorher + 1);

    setposition(Teil::tpgrenzfrq, 1200); // from code: shown, no event
    EXPECT_EQ(w<QSlider>(Teil::tpgrenzfrq)->value(), 1200);
    // settings keep the user's 3300 even though the slider now shows 1200.
    EXPECT_EQ(settings.tpgrenzfrq, 3300);
    EXPECT_EQ(filterupdates, vorher + 1);

    w<QCheckBox>(Teil::bf2sperre)->click();
    EXPECT_TRUE(haken(Teil::bf2sperre));
    EXPECT_TRUE(settings.bf2sperre);
    sethaken(Teil::bf2sperre, false); // from code: shown and clicked
    EXPECT_FALSE(w<QCheckBox>(Teil::bf2sperre)->isChecked());
    // Unlike setposition, sethaken carries its value into settings.
    EXPECT_FALSE(settings.bf2sperre);
}

TEST_F(Dialog, RadioClicksLevelmeterRefreshesFftSmoothingDoesNot)
{
    starten();
    // The part's widget has to be a QGroupBox, and the index follows the order of its radio
    // buttons in findChildren.
    auto knopf = [&](Teil t, int i) { return qobject_cast<QGroupBox*>(d->widget(t))->findChildren<QRadioButton*>()[i]; };
    const int f = filterupdates, o = oberflupdates;
    knopf(Teil::fftglaettung, 3)->click();
    EXPECT_EQ(settings.fftglaettung, 3);
    EXPECT_EQ(filterupdates, f + 1);
    // FFT smoothing refreshes the filter only; the levelmeter click below refreshes both filter
    // and surface.
    EXPECT_EQ(oberflupdates, o);
    knopf(Teil::levelmodus, 2)->click();
    EXPECT_EQ(settings.levelmodus, 2);
    EXPECT_EQ(filterupdates, f + 2);
    EXPECT_EQ(oberflupdates, o + 1);
    knopf(Teil::hptpcharakter, 1)->click();
    EXPECT_EQ(settings.hptpcharakter, 1);
    setwahl(Teil::levelmodus, -1); // no selection shows no checked item
    for (auto* r : qobject_cast<QGroupBox*>(d->widget(Teil::levelmodus))->findChildren<QRadioButton*>())
        EXPECT_FALSE(r->isChecked());
}

TEST_F(Dialog, ColourButtonCancelledGivesOlive)
{
    starten();
    // A colour dialog that returns no value stands for a cancelled choice. Its int argument, the
    // colour offered, is ignored.
    anschluesse.farbdialog = [](std::int32_t) { return std::optional<std::int32_t>{}; };
    qobject_cast<QGroupBox*>(d->widget(Teil::bgfarbe))->findChildren<QRadioButton*>()[3]->click();
    w<QPushButton>(Teil::farbwahl)->click();
    // Cancelling stores this colour both as the own colour and as the LCD colour.
    EXPECT_EQ(settings.eigenefarbe, 0x008080);
    EXPECT_EQ(settings.lcdfarbe, 0x008080u);
}

TEST_F(Dialog, MixerSlidersAndDigaus)
{
    starten();
    // Cleared so that only calls made by the two moves below are recorded, in the order of the
    // moves.
    volumen.clear();
    w<QSlider>(Teil::summeaus)->setValue(5);
    w<QSlider>(Teil::summeein)->setValue(10);
    // Each pair holds the control first and the volume second: 2 for summeaus, 1 for summeein.
    // Position 10 gives volume 0, so the scale runs downward.
    EXPECT_EQ(volumen, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 32765}, {1, 0}}));
    w<QSlider>(Teil::digaus)->setValue(1);
    // The two positions fit a factor of 2^(1−position) and a stored value of 10−position. Position
    // 1 gives 1.0 and 9; position 10 gives 2^−9 = 0.001953125 and 0.
    EXPECT_EQ(blocks.ausgangsfaktor, 1.0);
    EXPECT_EQ(config.digaus, 9);
    w<QSlider>(Teil::digaus)->setValue(10);
    EXPECT_EQ(blocks.ausgangsfaktor, 0.001953125);
    EXPECT_EQ(config.digaus, 0);
}

TEST_F(Dialog, VolumeSlidersDisabledWithoutTheirControl)
{
    // The hook reports "no volume" for every control except 1, so only summeein stays enabled.
    // Each disabled slider's name label is disabled with it.
    anschluesse.mixernovolume = [](std::int32_t k) { return k != 1; };
    starten();
    EXPECT_TRUE(d->widget(Teil::summeein)->isEnabled());
    EXPECT_FALSE(d->widget(Teil::summeaus)->isEnabled());
    EXPECT_FALSE(d->widget(Teil::summeausname)->isEnabled());
    EXPECT_FALSE(d->widget(Teil::waveaus)->isEnabled());
    EXPECT_FALSE(d->widget(Teil::waveausname)->isEnabled());
}

TEST_F(Dialog, CutOffsInTheUsersLocale)
{
    // The default locale is set before starten(), because the cut-off fields take their decimal
    // comma from it when they are filled.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    config.empfaenger[0].untergrenze[0] = 100;
    config.empfaenger[0].norm[0] = 1.0;
    writeconfig();
    configstartwerte();
    starten();
    EXPECT_EQ(w<QLineEdit>(Teil::untergrenze)->text(), "1076,66 Hz");
    // The upper cut-off is left unset in the record, so it shows zero in the same format.
    EXPECT_EQ(w<QLineEdit>(Teil::obergrenze)->text(), "0,00 Hz");
    EXPECT_TRUE(w<QLineEdit>(Teil::untergrenze)->isReadOnly());
}

TEST_F(Dialog, LongReceiverNameShownWholeStoredAsSixteen)
{
    starten();
    w<QPushButton>(Teil::einmessen)->click();
    // A hundred steps bring the measurement to its end, and only then may the result be taken
    // over.
    for (int i = 0; i < 100; ++i) messlaufschritt();
    EXPECT_EQ(w<QProgressBar>(Teil::messfortschritt)->value(), 100);
    ASSERT_TRUE(w<QPushButton>(Teil::messunguebernehmen)->isEnabled());
    auto* name = w<QLineEdit>(Teil::empfaengername);
    name->setText("");
    name->insert(QString::fromUtf8("Zwanzig Zeichen lang")); // typed: textEdited
    ASSERT_EQ(text(Teil::empfaengername), "Zwanzig Zeichen lang");
    w<QPushButton>(Teil::messunguebernehmen)->click();
    EXPECT_EQ(w<QComboBox>(Teil::empfaenger)->itemText(0), "0:Zwanzig Zeichen lang");
    // The combo shows all 20 characters, but the record keeps the first 16, trailing space
    // included: "Zwanzig Zeichen ".
    EXPECT_EQ(config.empfaenger[0].name.utf8(), "Zwanzig Zeichen ");
    // Taking over resets the progress bar and disables the button until the next measurement.
    EXPECT_EQ(w<QProgressBar>(Teil::messfortschritt)->value(), 0);
    EXPECT_FALSE(w<QPushButton>(Teil::messunguebernehmen)->isEnabled());
}

TEST_F(Dialog, StoringMemoryThreeWithAnEmptyName)
{
    std::vector<std::pair<std::int32_t, std::string>> zeilen;
    // Collects every (number, name) line the dialog passes out when a memory is stored.
    anschluesse.namenszeile = [&](std::int32_t n, const std::string& s) { zeilen.push_back({n, s}); };
    starten();
    auto* liste = w<QComboBox>(Teil::speichertaste);
    liste->setCurrentIndex(2);
    // setCurrentIndex does not raise activated, which Qt emits only on user interaction, so it is
    // emitted by hand to act as the user's choice.
    emit liste->activated(2);
    w<QPushButton>(Teil::speicherbelegen)->click();
    EXPECT_EQ(liste->itemText(2), "3:");
    EXPECT_EQ(liste->currentIndex(), 2);
    ASSERT_EQ(zeilen.size(), 1u);
    // Row 2 is memory 3, and its empty name goes out as an empty string.
    EXPECT_EQ(zeilen[0], (std::pair<std::int32_t, std::string>{3, ""}));
}

TEST_F(Dialog, StartAndEndUntouchedGivesTheSameFile)
{
    config.mainleft = 120;
    // Every stored value inside its control's range.
    config.speicher[0].tpgrenz = 1800;
    config.speicher[0].hpgrenz = 150;
    config.speicher[0].bf1mitte = 700;
    config.speicher[0].bf2mitte = 100;
    config.speicher[0].bf1breit = 4;
    config.speicher[0].bf2breit = 21;
    config.speicher[0].rausch = 12;
    config.speicher[0].hpein = true;
    config.speicher[4].name.assign("Rundfunk");
    config.fftglatt = 1;
    config.bgfarbe = 3;
    config.eigenefarbe = 0x204060;
    config.anzeigemodus = 1;
    config.radiolevel = 2;
    config.mixereingang = 1;
    config.digaus = 2;
    config.aktivetaste = 4;
    config.empfaenger[1].name.assign("FRG-7");
    writeconfig();
    // The snapshot is taken before the dialog exists, so the comparison covers one whole start and
    // end.
    const auto vorher = readfile();
    configstartwerte();
    starten();
    d.reset(); // destruction saves
    EXPECT_EQ(readfile(), vorher);
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(Dialog, StartValuesWithoutAFileAndSavingThem)
{
    starten();
    EXPECT_EQ(w<QSlider>(Teil::hpgrenzfrq)->value(), 20);
    EXPECT_EQ(w<QSlider>(Teil::rauschpegel)->value(), 0);
    EXPECT_EQ(w<QSlider>(Teil::sperrpegel)->value(), 0);
    EXPECT_EQ(w<QLineEdit>(Teil::modulationsname)->text(), "FM");
    EXPECT_EQ(blocks.ausgangsfaktor, 2.0);
    // Calling FormDestroy directly writes the file while d is still alive.
    d->FormDestroy();
    const auto bytes = readfile();
    // The file is the raw Tconfig record, so its size is fixed and the offsets below follow its
    // layout.
    ASSERT_EQ(bytes.size(), sizeof(Tconfig));
    EXPECT_EQ(bytes[8 + 24], 20);                        // speicher[0].hpgrenz, clamped from 0
    // tpgrenz is a little-endian 16-bit value at offset 8 + 20: bytes 0xE8 and 0x03 give 232 +
    // 3·256 = 1000.
    EXPECT_EQ(static_cast<unsigned char>(bytes[8 + 20]) | (bytes[8 + 21] << 8), 1000); // speicher[0].tpgrenz
}

TEST_F(Dialog, FailedSaveShowsAMessageNamingTheFileAndStillEnds)
{
    // A missing folder would be made; one that is a file cannot be.
    std::ofstream(dir / "datei") << "x";
    file = (dir / "datei" / "config.dat").string();
    int restore = 0;
    anschluesse.mixerrestore = [&] { ++restore; };
    starten();
    d.reset();
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].contains(QString::fromStdString(file))) << meldungen[0].toStdString();
    // The mixer is restored exactly once even though the save failed.
    EXPECT_EQ(restore, 1);
}

// Tone reduction and squelch set in the dialog come back at the next start; config.dat is the
// one written without them.
TEST_F(Dialog, ToneReductionAndSquelchAreRememberedBesideTheRecord)
{
    // A first run without tone settings gives the config.dat to compare against. Its ohrwald.toml
    // is removed so the next run starts without one.
    starten();
    d.reset();
    const auto ohne = readfile();
    fs::remove(dir / "ohrwald.toml");

    configstartwerte();
    starten();
    w<QCheckBox>(Teil::tonaktiv)->click();
    w<QSlider>(Teil::tonfrequenz)->setValue(1000);
    w<QSlider>(Teil::sperrpegel)->setValue(30); // -20 dB
    ASSERT_TRUE(settings.tonaktiv);
    d.reset();
    // config.dat is byte-identical to the run without tone settings, so tone reduction and squelch
    // are kept outside it.
    EXPECT_EQ(readfile(), ohne);
    EXPECT_TRUE(meldungen.empty());

    // settings are reset so the checks below can only pass if the values come back from the files.
    settings = Tsettings{};
    configstartwerte();
    starten();
    EXPECT_TRUE(w<QCheckBox>(Teil::tonaktiv)->isChecked());
    EXPECT_EQ(w<QSlider>(Teil::tonfrequenz)->value(), 1000);
    EXPECT_EQ(w<QSlider>(Teil::sperrpegel)->value(), 30);
    EXPECT_TRUE(settings.tonaktiv);
    EXPECT_EQ(settings.tonfrequenz, 1000);
    // Position 30 means -20 dB. With 0 → -50 dB and 40 → -10 dB shown elsewhere, the level is
    // position − 50.
    EXPECT_EQ(settings.sperrpegel, -20);
}

TEST_F(Dialog, MemoriesExportedAndImportedThroughTheButtons)
{
    config.speicher[2].name.assign("Grün");
    config.speicher[2].tpgrenz = 2700;
    writeconfig();
    configstartwerte();
    starten();
    // The two buttons are found by an object name that equals their caption, ellipsis character
    // included.
    auto* exportieren = d->findChild<QPushButton*>(QString::fromUtf8("Exportieren…"));
    auto* importieren = d->findChild<QPushButton*>(QString::fromUtf8("Importieren…"));
    ASSERT_NE(exportieren, nullptr);
    ASSERT_NE(importieren, nullptr);
    EXPECT_EQ(exportieren->text(), QString::fromUtf8("Exportieren…"));
    EXPECT_EQ(importieren->text(), QString::fromUtf8("Importieren…"));
    const QString pfad = QString::fromStdString((dir / "speicher.toml").string());
    QString gewaehlt;
    std::vector<bool> fragen;
    // The hook records whether a save dialog was asked for and returns whatever gewaehlt holds at
    // that moment, so the first export gets no path.
    Toptions::dateiwahl = [&](QWidget*, bool speichern) {
        fragen.push_back(speichern);
        return gewaehlt;
    };
    exportieren->click(); // cancelled: nothing written
    EXPECT_FALSE(fs::exists(dir / "speicher.toml"));
    gewaehlt = pfad;
    exportieren->click();
    ASSERT_TRUE(fs::exists(dir / "speicher.toml"));

    // The in-memory record is changed after the export, so only a successful import can bring back
    // the exported values.
    config.speicher[2].name.assign("anders");
    config.speicher[2].tpgrenz = 1000;
    importieren->click();
    // Both exports asked for a file to save; the import asked for a file to open.
    EXPECT_EQ(fragen, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(meldungen.empty());
    EXPECT_EQ(config.speicher[2].name.utf8(), "Grün");
    EXPECT_EQ(config.speicher[2].tpgrenz, 2700);
    EXPECT_EQ(w<QComboBox>(Teil::speichertaste)->itemText(1), QString::fromUtf8("2:Grün"));

    // A file holding only one memory's name is rejected as a whole: one message naming the file,
    // and speicher[2] keeps its values.
    std::ofstream(dir / "speicher.toml") << "[speicher.1]\nname = 'halb'\n";
    importieren->click();
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].contains("speicher.toml")) << meldungen[0].toStdString();
    EXPECT_EQ(config.speicher[2].name.utf8(), "Grün");
}

TEST_F(Dialog, WithoutAMixerDeviceTheStartStillRuns)
{
    // Detaching the mixer before connecting leaves the dialog with no mixer device at all.
    mixerattach(nullptr);
    mixeranschliessen();
    config.mixereingang = 2;
    writeconfig();
    configstartwerte();
    starten();
    EXPECT_EQ(w<QComboBox>(Teil::mixereingang)->count(), 0);
    EXPECT_EQ(wahl(Teil::mixereingang), -1);
    w<QSlider>(Teil::eingangspegel)->setValue(3);
    d.reset();
    configstartwerte();
    ASSERT_TRUE(configladen(file));
    EXPECT_EQ(config.mixereingang, 2); // no list to choose from: the stored choice waits for a mixer
    // The input level is still saved without a mixer.
    EXPECT_EQ(config.eingang, 3);
}

TEST_F(Dialog, ColourChangesReachTheDisplaysLcd)
{
    bilder = {};
    bilderinit();
    // The graphics are set up and connected before starten(), so the dialog's colour changes reach
    // bilder.skin.
    grafikanschliessen();
    starten();
    EXPECT_EQ(bilder.skin.pixel(100, 100), 0x789068u);
    qobject_cast<QGroupBox*>(d->widget(Teil::bgfarbe))->findChildren<QRadioButton*>()[2]->click();
    EXPECT_EQ(bilder.skin.pixel(100, 100), 0x0D6DD9u);
    w<QCheckBox>(Teil::lighton)->click();
    // The light adds 0x20 to each channel of the LCD pixel.
    EXPECT_EQ(bilder.skin.pixel(100, 100), 0x2D8DF9u);
}

} // namespace
