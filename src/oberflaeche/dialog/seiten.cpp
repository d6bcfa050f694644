// The pages of the settings dialog: fixed positions, as a fixed-size dialog has them.
// Beside every slider a label shows its value with the unit.
#include <algorithm>
#include <cstring>
#include <vector>

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "oberflaeche/dialog/audioseite.h"
#include "oberflaeche/dialog/optionen.h"
#include "stufen/kette.h"

namespace {
// Wraps a UTF-8 literal without translating it; used for scale numbers and the program name, which
// are not passed through tr.
QString u(const char* s) { return QString::fromUtf8(s); }

// Returns the label it was given, so it can wrap a beschriftung call directly.
QLabel* fett(QLabel* l)
{
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
} // namespace

// Lays out the filter page: high-pass and low-pass columns, two band filter columns, then the
// character choice and the program name underneath.
void Toptions::seitefilter(QWidget* s)
{
    const auto rechts = Qt::AlignLeft | Qt::AlignVCenter;
    // Three scale labels beside a vertical slider: top, middle, bottom.
    auto skala = [&](QWidget* p, int x, int y, int h, const QString& oben, const QString& mitte, const QString& unten) {
        // The 14-px labels sit at the slider's top, centre and bottom; with oben 44 and hoehe 116
        // they land at y 42, 95 and 148.
        beschriftung(oben, p, x, y - 2, 36, 14, rechts);
        beschriftung(mitte, p, x, y + h / 2 - 7, 36, 14, rechts);
        beschriftung(unten, p, x, y + h - 12, 36, 14, rechts);
    };
    // Sliders end above their value line at y = 162.
    constexpr int oben = 44, hoehe = 116, wertzeile = 162;

    // High-pass and low-pass: cut-off slider, order slider, switch.
    struct Spalte { int x; const char* kopf; Teil grenz, ord, ein; const char *s1, *s2, *s3; };
    // The column captions are only marked here and translated by tr(c.kopf) in the loop; the scale
    // numbers stay untranslated.
    const Spalte hptp[] = {
        {4, QT_TR_NOOP("Hochpaß"), Teil::hpgrenzfrq, Teil::hpordnung, Teil::hpaktiv, "20", "500", "1000"},
        {110, QT_TR_NOOP("Tiefpaß"), Teil::tpgrenzfrq, Teil::tpordnung, Teil::tpaktiv, "1000", "2500", "4000"},
    };
    // Every element is placed relative to c.x, so the two columns, 106 px apart, are laid out the
    // same way.
    for (const auto& c : hptp) {
        fett(beschriftung(tr(c.kopf), s, c.x, 6, 100, 16));
        beschriftung(tr("Grenzfrequenz:"), s, c.x, 24, 100, 16);
        regler(c.grenz, s, c.x + 10, oben, 30, hoehe, Qt::Vertical);
        skala(s, c.x + 42, oben, hoehe, u(c.s1), u(c.s2), u(c.s3));
        // The value line sits at y 162, just under the slider's bottom edge at 44 + 116 = 160.
        wert(c.grenz, s, c.x + 4, wertzeile, 96);
        beschriftung(tr("Ordnung:"), s, c.x, 190, 60, 16);
        // The order value is right-aligned on the same line as its caption, so it ends at the
        // column's right edge, c.x + 100.
        wert(c.ord, s, c.x + 60, 190, 40, Qt::AlignRight | Qt::AlignVCenter);
        regler(c.ord, s, c.x, 206, 100, 26, Qt::Horizontal);
        // Scale text under the order slider, which spans y 206 to 232.
        beschriftung(u("2  4   6  8  10"), s, c.x + 4, 232, 96, 14);
        kasten(c.ein, tr("aktiv"), s, c.x, 250, 100);
    }

    // Band filters: centre and width sliders, three switches.
    struct Band { int x; const char *kopf, *mitte; Teil mittet, breit, ein, pll, sperr; };
    // Each band filter has five controls: the centre and width sliders and three switches.
    const Band baender[] = {
        {218, QT_TR_NOOP("Bandfilter1"), QT_TR_NOOP("Mittenfrequenz"), Teil::bf1mittefrq, Teil::bf1breite, Teil::bf1aktiv,
         Teil::bf1einrasten, Teil::bf1sperre},
        {374, QT_TR_NOOP("Bandfilter2"), QT_TR_NOOP("Mittenfrequenz:"), Teil::bf2mittefrq, Teil::bf2breite, Teil::bf2aktiv,
         Teil::bf2einrasten, Teil::bf2sperre},
    };
    // An index loop because i also picks the bandbreiten_ slot and names it; bandbreitelabel(2)
    // reads slot 1 and any other argument reads slot 0.
    for (int i = 0; i < 2; ++i) {
        const Band& b = baender[i];
        fett(beschriftung(tr(b.kopf), s, b.x, 6, 130, 16));
        beschriftung(tr(b.mitte), s, b.x, 24, 88, 16);
        regler(b.mittet, s, b.x + 4, oben, 30, hoehe, Qt::Vertical);
        skala(s, b.x + 34, oben, hoehe, u("100"), u("2000"), u("4000"));
        wert(b.mittet, s, b.x, wertzeile, 70);
        beschriftung(tr("Bandbreite:"), s, b.x + 90, 24, 64, 16);
        regler(b.breit, s, b.x + 88, oben, 30, hoehe, Qt::Vertical);
        skala(s, b.x + 118, oben, hoehe, u("0.01"), tr("rel."), u("0.2"));
        wert(b.breit, s, b.x + 72, wertzeile, 84);
        // Created empty, one line under the width's value label (162 + 16 = 178); bandbreitelabel
        // gives access to it.
        bandbreiten_[i] = beschriftung(QString(), s, b.x + 72, wertzeile + 16, 84, 16);
        bandbreiten_[i]->setObjectName(QStringLiteral("bandbreite%1").arg(i + 1));
        // The three switches follow each other 20 px apart.
        kasten(b.ein, tr("aktiv"), s, b.x, 194, 120);
        kasten(b.pll, tr("einrasten"), s, b.x, 214, 120);
        kasten(b.sperr, tr("Bandsperre"), s, b.x, 234, 120);
    }

    // Spans both the high-pass and low-pass columns: x 4 to 210.
    radiogruppe(Teil::hptpcharakter, tr("Hp/Tp-Charackter"), s, 4, 276, 206, 58);
    // The font is set with a pixel size, so the name does not follow the dialog font; the object
    // name makes the label findable.
    auto* name = beschriftung(u("Ohrwald"), s, 218, 268, 310, 64, Qt::AlignCenter);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(40);
    f.setWeight(QFont::Black);
    name->setFont(f);
    name->setObjectName(QStringLiteral("programmname"));
}

// Lays out the noise page: noise reduction and tone reduction on the left, receiver and modulation
// with the calibration controls on the right.
void Toptions::seiterauschen(QWidget* s)
{
    const auto rechtsbuendig = Qt::AlignRight | Qt::AlignVCenter;
    // Everything created with the group box as parent is positioned relative to it.
    auto* rausch = new QGroupBox(tr("Rauschredudtion"), s);
    rausch->setGeometry(6, 4, 250, 168);
    kasten(Teil::dynverstaktiv, tr("aktiv"), rausch, 10, 20, 100);
    kasten(Teil::dynvauto, tr("automatisch"), rausch, 120, 20, 120);
    beschriftung(tr("Rauschpegel"), rausch, 10, 44, 150);
    // The value label runs from x 160 to 240, ending where the slider ends (10 + 230).
    wert(Teil::rauschpegel, rausch, 160, 44, 80, rechtsbuendig);
    regler(Teil::rauschpegel, rausch, 10, 60, 230, 26, Qt::Horizontal);
    // Scale at the left end, the middle and the right end: the centred label's middle at 125 is
    // the slider's middle.
    beschriftung(u("-50"), rausch, 10, 86, 30, 14);
    beschriftung(u("-30"), rausch, 110, 86, 30, 14, Qt::AlignCenter);
    beschriftung(u("-10"), rausch, 210, 86, 30, 14, Qt::AlignRight | Qt::AlignVCenter);
    beschriftung(tr("Rauschsperrepegel"), rausch, 10, 104, 150);
    wert(Teil::sperrpegel, rausch, 160, 104, 80, rechtsbuendig);
    regler(Teil::sperrpegel, rausch, 10, 120, 230, 26, Qt::Horizontal);
    beschriftung(u("-50"), rausch, 10, 148, 30, 14);
    beschriftung(u("-30"), rausch, 110, 148, 30, 14, Qt::AlignCenter);
    beschriftung(u("-10"), rausch, 210, 148, 30, 14, Qt::AlignRight | Qt::AlignVCenter);

    auto* ton = new QGroupBox(tr("Tonreduktion"), s);
    ton->setGeometry(6, 178, 250, 150);
    beschriftung(tr("Tonefrequenz"), ton, 10, 22, 150);
    wert(Teil::tonfrequenz, ton, 160, 22, 80, rechtsbuendig);
    regler(Teil::tonfrequenz, ton, 10, 40, 230, 24, Qt::Horizontal);
    beschriftung(u("1"), ton, 10, 64, 40, 14);
    beschriftung(u("2000"), ton, 105, 64, 40, 14, Qt::AlignCenter);
    beschriftung(u("4000"), ton, 200, 64, 40, 14, Qt::AlignRight | Qt::AlignVCenter);
    kasten(Teil::tonaktiv, tr("aktiv"), ton, 10, 84, 100);
    kasten(Teil::spitzenreduktion, tr("Sp.Spitzenred."), ton, 10, 106, 150);
    // Both labels start hidden; Labelhilf2 has no Teil and is not stored, so its object name is
    // the only way to reach it.
    beschriftung(Teil::messhinweis, ton, 170, 84, 70)->setVisible(false);
    auto* hilf2 = beschriftung(QString(), ton, 170, 106, 70);
    hilf2->setObjectName(QStringLiteral("Labelhilf2"));
    hilf2->setVisible(false);

    auto* zf = new QGroupBox(tr("ZF-/NF-Filter/Modulationstyp"), s);
    zf->setGeometry(262, 4, 264, 266);
    beschriftung(tr("Empfängername"), zf, 10, 20, 240);
    // Each list has a name field of the same width beside it, at x 10 and 136.
    liste(Teil::empfaenger, zf, 10, 38, 118);
    feld(Teil::empfaengername, zf, 136, 38, 118);
    beschriftung(tr("Modulationsart"), zf, 10, 68, 240);
    liste(Teil::modulation, zf, 10, 86, 118);
    feld(Teil::modulationsname, zf, 136, 86, 118);
    beschriftung(tr("12 dB Leistungsbandbreite:"), zf, 10, 120, 240);
    beschriftung(tr("untere Grenzfrq."), zf, 10, 140, 118);
    beschriftung(tr("obere Grenzfreq."), zf, 136, 140, 118);
    // Read-only: the limits are shown from the model and cannot be typed.
    feld(Teil::untergrenze, zf, 10, 158, 118, true);
    feld(Teil::obergrenze, zf, 136, 158, 118, true);
    regler(Teil::messfortschritt, zf, 10, 198, 244, 20, Qt::Horizontal);
    knopf(Teil::einmessen, tr("Einmessen"), zf, 10, 232, 118, 28);
    knopf(Teil::messunguebernehmen, tr("Übernehmen"), zf, 136, 232, 118, 28);
}

// One group per stage of the chain that has a caption, in the chain's order, holding the rows
// whose ohrwald.toml table is the stage's name: a switch, sliders with their readouts, labels.
// A new stage's controls come from its rows alone.
void Toptions::seitestufen(QWidget* s)
{
    int y = 6;
    // Groups are stacked in the chain's order; a stage without a caption, or with no visible row
    // in its table, gets no group.
    for (const Tstufe* st : kette()) {
        if (!st->titel()) continue;
        std::vector<Teil> zeilen;
        for (int i = 0; i < teilanzahl; ++i) {
            const Teil t = static_cast<Teil>(i);
            // Rows are gathered in Teil order; a control whose datei is null belongs to no stage.
            if (info(t).datei && std::strcmp(info(t).datei, st->name()) == 0 && !verborgen(t)) zeilen.push_back(t);
        }
        if (zeilen.empty()) continue;
        // The panel's key for it beside the caption.
        const QString titel = st->taste() ? tr("%1 (Taste %2)").arg(tr(st->titel())).arg(QChar(st->taste())) : tr(st->titel());
        auto* g = new QGroupBox(titel, s);
        g->setObjectName(QStringLiteral("stufe_") + QString::fromLatin1(st->name()));
        // The switch on the left of the first line; each slider or label a line of its own.
        int zeile = 20;
        for (const Teil t : zeilen) {
            switch (info(t).art) {
            case Art::haken: kasten(t, tr("aktiv"), g, 10, 20, 96); break;
            case Art::regler:
                regler(t, g, 110, zeile - 2, 280, 26, Qt::Horizontal);
                wert(t, g, 396, zeile + 2, 110, Qt::AlignRight | Qt::AlignVCenter);
                zeile += 28;
                break;
            case Art::text:
                beschriftung(t, g, 110, zeile + 2, 396, 16);
                zeile += 28;
                break;
            default: break;
            }
        }
        // Minimum 48 keeps a group with only a switch readable: switch only 48 + 6 = 54, one
        // slider 48 + 6 = 54, two sliders 76 + 6 = 82.
        const int hoehe = std::max(zeile, 48) + 6;
        g->setGeometry(6, y, 520, hoehe);
        // The next group starts 6 px below this one.
        y += hoehe + 6;
    }
    // The hint goes below the last group, wherever the stacking ended.
    auto* ab = beschriftung(tr("Taste A: alles umgehen und zurück (A/B), um mit und ohne Filter zu vergleichen."), s, 10, y + 4, 510, 16);
    ab->setObjectName(QStringLiteral("umgehungstaste"));
}

// Lays out the options page: display settings, the settings folder, mixer levels, memory keys and
// the sound groups at the bottom.
void Toptions::seiteoptionen(QWidget* s)
{
    auto* anzeige = new QGroupBox(tr("Anzeige"), s);
    anzeige->setGeometry(4, 4, 214, 272);
    radiogruppe(Teil::fftglaettung, tr("FFT-Glättung"), anzeige, 6, 20, 96, 108);
    radiogruppe(Teil::bgfarbe, tr("Hintergrundfarbe"), anzeige, 108, 20, 100, 108);
    kasten(Teil::lighton, tr("Hell"), anzeige, 114, 134, 90);
    knopf(Teil::farbwahl, tr("WähleFarbe"), anzeige, 110, 158, 96, 26);
    radiogruppe(Teil::levelmodus, tr("Levelmeter"), anzeige, 6, 136, 96, 88);
    // Not bound to a Teil, so it is wired by hand; without auto-default, Enter in the dialog does
    // not trigger it.
    auto* spektrum = new QPushButton(QCoreApplication::translate("Toptions", "Spektrum…"), anzeige);
    spektrum->setObjectName(QStringLiteral("spektrumknopf"));
    spektrum->setGeometry(110, 192, 96, 26);
    spektrum->setAutoDefault(false);
    QObject::connect(spektrum, &QPushButton::clicked, this, [this] {
        // An empty spektrumzeigen makes the click do nothing.
        if (spektrumzeigen) spektrumzeigen();
    });

    // Where config.dat and ohrwald.toml are, shortened in the middle; the tooltip has it whole.
    auto* ordner = new QGroupBox(tr("Einstellungsordner"), s);
    ordner->setGeometry(4, 280, 214, 48);
    // The folder of the settings file; a relative pfad_ such as the default "config.dat" resolves
    // against the current directory.
    const QString pfad = QFileInfo(QString::fromStdString(pfad_)).absolutePath();
    auto* ordnertext = new QLabel(ordner);
    ordnertext->setObjectName(QStringLiteral("einstellungsordner"));
    ordnertext->setGeometry(8, 20, 198, 18);
    // Elided to the label's 198 px width.
    ordnertext->setText(ordnertext->fontMetrics().elidedText(pfad, Qt::ElideMiddle, 198));
    ordnertext->setToolTip(pfad);
    ordnertext->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* speichern = new QGroupBox(tr("Speichern/Mixer"), s);
    speichern->setGeometry(224, 4, 304, 222);
    auto* mix = new QGroupBox(tr("Mixerlautstärke"), speichern);
    mix->setGeometry(6, 18, 292, 198);
    beschriftung(tr("Eingang"), mix, 8, 20, 60);
    liste(Teil::mixereingang, mix, 68, 18, 216);
    struct Schieber { Teil regler, label; };
    const Schieber schieber[] = {
        {Teil::eingangspegel, Teil::eingangsname},   {Teil::summeein, Teil::summeeinname},
        {Teil::summeaus, Teil::summeausname}, {Teil::waveaus, Teil::waveausname},
        {Teil::digaus, Teil::digausname},
    };
    // Five columns 57 px wide at x 4, 61, 118, 175, 232; the last ends at 289, inside the 292 px
    // group; each 24 px slider sits at x + 16.
    for (int i = 0; i < 5; ++i) {
        const int x = 4 + i * 57;
        QLabel* l = beschriftung(schieber[i].label, mix, x, 48, 57, 16);
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setPixelSize(10);
        l->setFont(f);
        regler(schieber[i].regler, mix, x + 16, 64, 24, 112, Qt::Vertical);
        wert(schieber[i].regler, mix, x, 176, 57, Qt::AlignCenter);
    }

    auto* tasten = new QGroupBox(tr("Tastenbelegungen"), s);
    tasten->setGeometry(224, 230, 304, 98);
    liste(Teil::speichertaste, tasten, 10, 22, 138);
    feld(Teil::speichername, tasten, 156, 22, 138);
    knopf(Teil::speicherbelegen, tr("Speichern"), tasten, 156, 58, 138, 28);
    // Sharing all six memories through a file; not part of the settings model.
    const auto austausch = [&](const char* text, int x, void (Toptions::*was)()) {
        auto* b = new QPushButton(QCoreApplication::translate("Toptions", text), tasten);
        b->setObjectName(QString::fromUtf8(text));
        b->setGeometry(x, 58, 74, 28); // "Exportieren…" keeps a few pixels either side
        QFont f = b->font(); // a size smaller, so the caption fits beside the memory list
        f.setPixelSize(10);
        b->setFont(f);
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, this, was);
    };
    // Export at x 5 and import at x 80 fill the space left of the name column, which starts at
    // 156.
    austausch(QT_TR_NOOP("Exportieren…"), 5, &Toptions::speicherexport);
    austausch(QT_TR_NOOP("Importieren…"), 80, &Toptions::speicherimport);

    // Placed under the folder group, which ends at 280 + 48 = 328; the callback records each
    // widget in widgets_ so widget(t) finds it, and the returned function goes to audiozeigen_.
    audiozeigen_ = audiogruppen(s, 332, [this](Teil t, QWidget* w) { widgets_[static_cast<int>(t)] = w; });
}
