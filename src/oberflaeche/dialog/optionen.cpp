/*
 * Builds the settings dialog's five tab pages from controls at fixed positions. Each control is
 * stored in widgets_ under its Teil, so the settings model and the widgets meet by index. Input
 * runs from a control's signal into a model function (bewegen, klicken, waehlen, listewaehlen,
 * eintippen). The model reports changes back through anschluesse.geaendert, which calls zeigen to
 * redraw that control under a signal blocker. optionsinit runs once all pages exist; the
 * destructor saves through FormDestroy and then clears the hooks that point at this dialog.
 */
#include "oberflaeche/dialog/optionen.h"

#include <cmath>
#include <cstdio>

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>

#include "stufen/filter/bandbreite.h"
#include "einstellungen/einstellungsnamen.h"
#include "einstellungen/optionshandler.h"
#include "einstellungen/speicheraustausch.h"
#include "oberflaeche/grafik/marken.h"

// Static and assignable, so the program can put other handlers in place of the message box and the
// file dialogs.
std::function<void(QWidget*, const QString&)> Toptions::fehlermeldung = [](QWidget* eltern, const QString& text) {
    QMessageBox::critical(eltern, QStringLiteral("Ohrwald"), text);
};

// Saving proposes speicher.toml. A cancelled dialog returns an empty string, which both callers
// treat as nothing to do.
std::function<QString(QWidget*, bool)> Toptions::dateiwahl = [](QWidget* eltern, bool speichern) {
    const QString titel = QCoreApplication::translate("Toptions", "Filterspeicher");
    const QString filter = QCoreApplication::translate("Toptions", "TOML-Dateien (*.toml);;Alle Dateien (*)");
    return speichern ? QFileDialog::getSaveFileName(eltern, titel, QStringLiteral("speicher.toml"), filter)
                     : QFileDialog::getOpenFileName(eltern, titel, QString(), filter);
};

namespace {

// Windows colour values are 0x00BBGGRR.
QColor qfarbe(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
// Example: red 0x12, green 0x34, blue 0x56 give 0x563412.
std::int32_t bgrfarbe(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

QString qtext(const std::string& s) { return QString::fromStdString(s); }

} // namespace

Toptions::Toptions(QWidget* parent, std::string path) : QDialog(parent), pfad_(std::move(path))
{
    setWindowTitle(tr("Filtereinstellungen"));
    setModal(false);
    // Dialog and tab widget share one fixed size, because every page places its controls at
    // absolute coordinates.
    setFixedSize(536, 511);
    // A small dialog font, as the fixed positions of the pages expect.
    QFont schrift(QStringLiteral("DejaVu Sans"));
    schrift.setPixelSize(11);
    setFont(schrift);

    seiten_ = new QTabWidget(this);
    seiten_->setGeometry(0, 0, 536, 511);
    // The names are only marked here; tr translates them as each tab is added.
    const char* namen[] = {QT_TR_NOOP("Filter"), QT_TR_NOOP("Rauschen"), QT_TR_NOOP("Optionen"), QT_TR_NOOP("Stufen"), QT_TR_NOOP("Funkgerät")};
    QWidget* seite[5];
    for (int i = 0; i < 5; ++i) {
        seite[i] = new QWidget;
        seiten_->addTab(seite[i], tr(namen[i]));
    }
    // Every page must have registered its controls before hinweise sets tooltips through widget(t)
    // and before optionsinit shows values.
    seitefilter(seite[0]);
    seiterauschen(seite[1]);
    seiteoptionen(seite[2]);
    seitestufen(seite[3]);
    seitefunk(seite[4]);
    seiten_->setCurrentIndex(0);
    hinweise();

    optionsinit();
}

Toptions::~Toptions()
{
    // Saves while the hooks still point here, then clears them so the model cannot call into a
    // destroyed dialog.
    FormDestroy();
    anschluesse.geaendert = nullptr;
    anschluesse.farbdialog = nullptr;
}

void Toptions::optionsinit()
{
    // alleszeigen below shows every control after loading, whether or not loading reported any
    // change through this hook.
    anschluesse.geaendert = [this](Teil t) { zeigen(t); };
    anschluesse.farbdialog = [this](std::int32_t start) -> std::optional<std::int32_t> {
        const QColor c = QColorDialog::getColor(qfarbe(start), this);
        // A cancelled colour dialog gives an invalid colour, returned as no value.
        if (!c.isValid()) return std::nullopt;
        return bgrfarbe(c);
    };
    // The current locale's separator, used when frequencies are written as text.
    anschluesse.dezimaltrenner = QLocale().decimalPoint().toStdString();
    std::string fehler;
    optionsstart(pfad_, &fehler);
    // A failed load is reported only on the terminal, and the dialog still opens.
    if (!fehler.empty()) std::fprintf(stderr, "ohrwald: %s; starting from the defaults\n", fehler.c_str());
    alleszeigen();
}

bool Toptions::FormDestroy(bool nachfragen)
{
    // Saves at most once: any later call, such as the one in the destructor, returns the first
    // result without writing again.
    if (gespeichert_) return speicherok_;
    gespeichert_ = true;
    std::string fehler;
    speicherok_ = optionsende(fehler, pfad_);
    if (!speicherok_) {
        // On the terminal too, where it stays when no one is there to close a message box.
        std::fprintf(stderr, "ohrwald: the settings could not be saved: %s\n", fehler.c_str());
        if (nachfragen)
            fehlermeldung(this, tr("Die Einstellungen konnten nicht gespeichert werden:") + QLatin1Char('\n') + qtext(fehler));
    }
    return speicherok_;
}

QWidget* Toptions::regler(Teil t, QWidget* p, int x, int y, int w, int h, Qt::Orientation o)
{
    const Teilinfo& i = info(t);
    // The measuring progress is a bar, not a slider, in the same slot; zeigen tells the two apart
    // with qobject_cast.
    if (t == Teil::messfortschritt) {
        auto* bar = new QProgressBar(p);
        bar->setRange(i.min, i.max);
        bar->setTextVisible(false);
        bar->setGeometry(x, y, w, h);
        widgets_[static_cast<int>(t)] = bar;
        return bar;
    }
    auto* s = new QSlider(o, p);
    s->setRange(i.min, i.max);
    s->setSingleStep(i.linestep);
    s->setPageStep(i.pagestep);
    // The lowest position sits at the top, as the scale labels beside read.
    if (o == Qt::Vertical) s->setInvertedAppearance(true);
    if (i.tickstep > 0) {
        s->setTickInterval(i.tickstep);
        s->setTickPosition(t == Teil::sperrpegel ? QSlider::TicksAbove : QSlider::TicksBothSides);
    }
    s->setGeometry(x, y, w, h);
    // After each move every readout is redrawn, since one slider can change another's readout,
    // such as a centre frequency changing a bandwidth.
    QObject::connect(s, &QSlider::valueChanged, this, [this, t](int v) {
        bewegen(t, v);
        wertezeigen();
    });
    widgets_[static_cast<int>(t)] = s;
    return s;
}

QWidget* Toptions::kasten(Teil t, const QString& caption, QWidget* p, int x, int y, int w)
{
    auto* c = new QCheckBox(caption, p);
    c->setGeometry(x, y, w, 20);
    QObject::connect(c, &QCheckBox::clicked, this, [this, t](bool an) {
        // clicked has already toggled the box, so klicken is called only when the model disagrees
        // with it, and the two cannot drift apart.
        if (haken(t) != an) klicken(t);
        wertezeigen(); // a band-stop has another -3 dB width
    });
    widgets_[static_cast<int>(t)] = c;
    return c;
}

QWidget* Toptions::radiogruppe(Teil t, const QString& titel, QWidget* p, int x, int y, int w, int h)
{
    auto* g = new QGroupBox(titel, p);
    g->setGeometry(x, y, w, h);
    auto* knoepfe = new QButtonGroup(g);
    const auto& items = info(t).items;
    const int n = static_cast<int>(items.size());
    // Rows share the space below the title, capped at 20 pixels: h = 104 with four items gives 20,
    // with six gives 13. max(n, 1) avoids dividing by zero.
    const int zeile = std::min(20, (h - 24) / std::max(n, 1));
    for (int k = 0; k < n; ++k) {
        auto* r = new QRadioButton(QCoreApplication::translate("Teil", items[static_cast<std::size_t>(k)]), g);
        r->setGeometry(8, 20 + k * zeile, w - 14, 20);
        // The button id is the item index, which waehlen receives and wahl(t) returns to zeigen.
        knoepfe->addButton(r, k);
    }
    QObject::connect(knoepfe, &QButtonGroup::idClicked, this, [t](int id) { waehlen(t, id); });
    widgets_[static_cast<int>(t)] = g;
    knopfgruppen_[static_cast<int>(t)] = knoepfe;
    return g;
}

QWidget* Toptions::liste(Teil t, QWidget* p, int x, int y, int w)
{
    auto* c = new QComboBox(p);
    c->setEditable(false);
    c->setGeometry(x, y, w, 24);
    if (t == Teil::speichertaste) c->setMaxVisibleItems(6);
    // activated fires only for a user's choice, so zeigen's setCurrentIndex sends nothing to the
    // model.
    QObject::connect(c, &QComboBox::activated, this, [t](int i) { listewaehlen(t, i); });
    widgets_[static_cast<int>(t)] = c;
    return c;
}

QWidget* Toptions::feld(Teil t, QWidget* p, int x, int y, int w, bool nurlesen)
{
    auto* e = new QLineEdit(p);
    e->setGeometry(x, y, w, 24);
    e->setReadOnly(nurlesen);
    // The text is passed untrimmed here, unlike on the radio page's address field.
    QObject::connect(e, &QLineEdit::textEdited, this, [t](const QString& s) { eintippen(t, s.toStdString()); });
    widgets_[static_cast<int>(t)] = e;
    return e;
}

QWidget* Toptions::knopf(Teil t, const QString& caption, QWidget* p, int x, int y, int w, int h)
{
    auto* b = new QPushButton(caption, p);
    b->setGeometry(x, y, w, h);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, this, [t] { klicken(t); });
    widgets_[static_cast<int>(t)] = b;
    return b;
}

QLabel* Toptions::beschriftung(const QString& s, QWidget* p, int x, int y, int w, int h, Qt::Alignment a)
{
    auto* l = new QLabel(s, p);
    l->setGeometry(x, y, w, h);
    l->setAlignment(a);
    return l;
}

QLabel* Toptions::beschriftung(Teil t, QWidget* p, int x, int y, int w, int h)
{
    QLabel* l = beschriftung(QString(), p, x, y, w, h);
    widgets_[static_cast<int>(t)] = l;
    return l;
}

void Toptions::zeigen(Teil t)
{
    QWidget* w = widget(t);
    // Unregistered controls are skipped. The audio and radio views get the first say, and a view
    // that answers true skips everything below, wertezeigen included.
    if (!w || (audiozeigen_ && audiozeigen_(t)) || (funkzeigen_ && funkzeigen_(t))) return;
    // Blocked so that setting a value here does not come back as user input through the connected
    // signals.
    const QSignalBlocker sperre(w);
    w->setEnabled(enabled(t));
    switch (info(t).art) {
    case Art::regler:
        if (auto* s = qobject_cast<QSlider*>(w)) s->setValue(position(t));
        else if (auto* b = qobject_cast<QProgressBar*>(w)) b->setValue(position(t));
        break;
    case Art::haken: static_cast<QCheckBox*>(w)->setChecked(haken(t)); break;
    case Art::gruppe: {
        QButtonGroup* g = knopfgruppen_[static_cast<int>(t)];
        const QSignalBlocker gsperre(g);
        // A choice outside the buttons' ids yields no button, so the group is cleared instead.
        if (QAbstractButton* b = g->button(wahl(t))) {
            b->setChecked(true);
        } else {
            // No item selected: an exclusive group cannot uncheck its last button.
            g->setExclusive(false);
            for (QAbstractButton* k : g->buttons()) k->setChecked(false);
            g->setExclusive(true);
        }
        break;
    }
    case Art::liste: {
        auto* c = static_cast<QComboBox*>(w);
        QStringList neu;
        for (const auto& s : items(t)) neu << qtext(s);
        QStringList alt;
        for (int i = 0; i < c->count(); ++i) alt << c->itemText(i);
        // Items are rebuilt only when the list itself changed; the index is set either way, and -1
        // shows no entry.
        if (neu != alt) {
            c->clear();
            c->addItems(neu);
        }
        c->setCurrentIndex(wahl(t));
        break;
    }
    case Art::text:
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // setText only on a difference, since it would move the cursor to the end while the
            // user types.
            if (e->text() != qtext(text(t))) e->setText(qtext(text(t)));
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // Labels hold a source string from the model, translated in the context "Teil".
            l->setText(QCoreApplication::translate("Teil", text(t).c_str()));
        }
        break;
    case Art::knopf:
    case Art::ausloeser: break;
    }
    // Readouts depend on several controls, so all of them follow each redraw.
    wertezeigen();
}

void Toptions::alleszeigen()
{
    for (int i = 0; i < teilanzahl; ++i) zeigen(static_cast<Teil>(i));
}

QLabel* Toptions::wert(Teil t, QWidget* p, int x, int y, int w, Qt::Alignment a)
{
    QLabel* l = beschriftung(QString(), p, x, y, w, 16, a);
    // The object name is "wert_" followed by the control's name from teilname.
    l->setObjectName(QStringLiteral("wert_") + QString::fromLatin1(teilname(t)));
    werte_[static_cast<int>(t)] = l;
    return l;
}

void Toptions::wertezeigen()
{
    for (int i = 0; i < teilanzahl; ++i)
        if (werte_[i]) werte_[i]->setText(werttext(static_cast<Teil>(i)));
    // Slot b holds the readout of band filter b + 1.
    for (int b = 0; b < 2; ++b)
        if (bandbreiten_[b]) bandbreiten_[b]->setText(bandbreitetext(b + 1));
}

QString werttext(Teil t)
{
    const std::int32_t p = position(t);
    // A row with a readout: the setting's value in its unit.
    if (const Teilinfo& i = info(t); i.anzeige && i.einstellung)
        if (const Teinstellung* e = einstellungsuchen(i.einstellung)) {
            const double v = einstellungswert(*e);
            const bool ganzzahlig = v == std::round(v);
            return Toptions::tr(i.anzeige).arg(ganzzahlig ? QString::number(static_cast<long long>(v)) : QLocale().toString(v, 'f', 2));
        }
    switch (t) {
    case Teil::bf1breite:
    // The slider counts hundredths: position 150 reads 1.50.
    case Teil::bf2breite: return Toptions::tr("%1 rel.").arg(QLocale().toString(p * 0.01, 'f', 2));
    case Teil::hpordnung:
    // Each step of the slider is two orders: position 3 reads 6.
    case Teil::tpordnung: return QString::number(2 * p); // the filter order
    case Teil::eingangspegel:
    case Teil::summeein:
    case Teil::summeaus:
    // Position 0 reads 100 % and 10 reads 0 %; position 3 reads 70 %.
    case Teil::waveaus: return Toptions::tr("%1 %").arg((10 - p) * 10); // top = full volume
    case Teil::digaus: {
        // Positive values carry a plus sign; zero and negative values do not.
        const std::int32_t db = stufendb(10 - p);
        return Toptions::tr("%1 dB").arg((db > 0 ? QStringLiteral("+") : QString()) + QString::number(db));
    }
    default: return {};
    }
}

QString bandbreitetext(int bandfilter)
{
    // Any number other than 2 means filter 1.
    const bool eins = bandfilter != 2;
    const double mitte = position(eins ? Teil::bf1mittefrq : Teil::bf2mittefrq);
    const double breite = position(eins ? Teil::bf1breite : Teil::bf2breite) * 0.01;
    const double hz = bandbreite3db(mitte, breite, haken(eins ? Teil::bf1sperre : Teil::bf2sperre));
    // Below 100 Hz one decimal is shown, so 87.34 reads 87.3 while 1234.6 reads 1235.
    const QString zahl = QLocale().toString(hz, 'f', hz < 100.0 ? 1 : 0);
    return Toptions::tr("−3 dB: %1 Hz").arg(zahl);
}

void Toptions::speicherexport()
{
    const QString pfad = dateiwahl(this, true);
    // A cancelled dialog gives an empty path, and nothing is written.
    if (pfad.isEmpty()) return;
    std::string fehler;
    if (!speicherexportieren(pfad.toStdString(), fehler))
        fehlermeldung(this, QCoreApplication::translate("Toptions", "Die Speicher konnten nicht exportiert werden:\n") +
                                qtext(fehler));
}

void Toptions::speicherimport()
{
    const QString pfad = dateiwahl(this, false);
    if (pfad.isEmpty()) return;
    std::string fehler;
    // A failure shows the model's reason beneath a fixed sentence in the error box.
    if (!speicherimportieren(pfad.toStdString(), fehler))
        fehlermeldung(this, QCoreApplication::translate("Toptions", "Die Speicher wurden nicht importiert:\n") +
                                qtext(fehler));
}
