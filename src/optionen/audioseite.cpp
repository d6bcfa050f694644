/*
 * Builds the sound page's two groups and keeps them in step with the sound layer through the
 * audioanschluss hooks, any of which may be empty. Taudiogruppen, a child of the page, creates the
 * widgets and writes each user choice straight into audioeinstellungen. On a 500 ms timer it
 * re-reads the device generation, fallback state, latency, recording errors and whether a
 * recording runs. The device lists are refilled only when the hook's stand value changes, and
 * signals are blocked while widgets are set from code.
 */
#include "optionen/audioseite.h"

#include <cmath>
#include <type_traits>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

Taudioanschluss audioanschluss;
Taudioeinstellungen audioeinstellungen;

namespace {

// Every text of the page is translated in the context "Audiogeraete".
QString tx(const char* s) { return QCoreApplication::translate("Audiogeraete", s); }
QString q(const std::string& s) { return QString::fromStdString(s); }

// Calls a hook only when it is set; an empty hook does nothing for void results and returns a
// value-initialised R otherwise: an empty string, zero or false.
template <class F, class... A>
auto rufen(const F& f, A&&... a) -> decltype(f(std::forward<A>(a)...))
{
    using R = decltype(f(std::forward<A>(a)...));
    if constexpr (std::is_void_v<R>) {
        if (f) f(std::forward<A>(a)...);
    } else {
        if (f) return f(std::forward<A>(a)...);
        return R{};
    }
}

// The widgets of both groups and their refresh, owned by the page.
class Taudiogruppen : public QObject {
public:
    // A child of the page, so it goes when the page is deleted.
    Taudiogruppen(QWidget* seite, int y) : QObject(seite)
    {
        auto* geraete = new QGroupBox(tx("Audiogeräte"), seite);
        geraete->setObjectName(QStringLiteral("audiogeraete"));
        geraete->setGeometry(4, y, 258, 112);
        const char* titel[2] = {"Eingang", "Ausgang"};
        for (int i = 0; i < 2; ++i) {
            auto* l = new QLabel(tx(titel[i]), geraete);
            l->setGeometry(8, 22 + i * 28, 60, 18);
            liste_[i] = new QComboBox(geraete);
            liste_[i]->setObjectName(i == 0 ? QStringLiteral("eingang") : QStringLiteral("ausgang"));
            liste_[i]->setGeometry(70, 18 + i * 28, 180, 24);
            // activated fires only on a user's choice, so filling the list from code chooses
            // nothing.
            connect(liste_[i], &QComboBox::activated, this, [this, i](int k) { gewaehlt(i == 0, k); });
        }
        hinweis_ = new QLabel(geraete);
        hinweis_->setObjectName(QStringLiteral("geraetehinweis"));
        hinweis_->setGeometry(8, 72, 244, 16);
        latenz_ = new QLabel(geraete);
        latenz_->setObjectName(QStringLiteral("latenz"));
        latenz_->setGeometry(8, 90, 244, 16);

        auto* aufnahme = new QGroupBox(tx("Aufnahme"), seite);
        aufnahme->setGeometry(266, y, 262, 112);
        schalter_ = new QCheckBox(tx("Aufnahme"), aufnahme);
        schalter_->setObjectName(QStringLiteral("aufnahme"));
        schalter_->setGeometry(8, 20, 90, 20);
        // clicked, not toggled: the timer's setChecked never starts or stops a recording.
        connect(schalter_, &QCheckBox::clicked, this, [this](bool an) { schalten(an); });
        art_ = new QComboBox(aufnahme);
        art_->setObjectName(QStringLiteral("aufnahmeart"));
        art_->addItems({tx("Ausgang"), tx("Eingang"), tx("Beide")});
        art_->setGeometry(100, 18, 82, 24);
        // The index is stored as is; the item order matches art 0 Ausgang, 1 Eingang, 2 Beide.
        connect(art_, &QComboBox::activated, this, [](int k) { audioeinstellungen.art = k; });
        format_ = new QComboBox(aufnahme);
        format_->setObjectName(QStringLiteral("aufnahmeformat"));
        format_->addItems({QStringLiteral("FLAC"), QStringLiteral("WAV")});
        format_->setGeometry(186, 18, 68, 24);
        connect(format_, &QComboBox::activated, this, [](int k) { audioeinstellungen.format = k; });
        ordner_ = new QLineEdit(aufnahme);
        ordner_->setObjectName(QStringLiteral("aufnahmeordner"));
        ordner_->setGeometry(8, 46, 214, 24);
        // textEdited fires only on typing; text set by zeigen or the folder dialog does not pass
        // here, so the dialog stores its choice itself.
        connect(ordner_, &QLineEdit::textEdited, this, [](const QString& s) { audioeinstellungen.ordner = s.toStdString(); });
        auto* waehlen = new QPushButton(QStringLiteral("…"), aufnahme);
        waehlen->setGeometry(226, 46, 28, 24);
        waehlen->setAutoDefault(false);
        connect(waehlen, &QPushButton::clicked, this, [this, seite] {
            const QString d = QFileDialog::getExistingDirectory(seite, tx("Aufnahmeordner"), ordner_->text());
            // A cancelled dialog leaves the folder as it was.
            if (d.isEmpty()) return;
            ordner_->setText(d);
            audioeinstellungen.ordner = d.toStdString();
        });
        status_ = new QLabel(aufnahme);
        status_->setObjectName(QStringLiteral("aufnahmestatus"));
        status_->setGeometry(8, 74, 246, 32);
        status_->setWordWrap(true);

        // Filled once now, then refreshed every 500 ms for devices that come or go and recordings
        // that stop by themselves.
        zeigen();
        auto* takt = new QTimer(this);
        takt->setInterval(500);
        connect(takt, &QTimer::timeout, this, [this] { auffrischen(); });
        takt->start();
    }

    // Everything from the choices, as at the start.
    void zeigen()
    {
        art_->setCurrentIndex(audioeinstellungen.art);
        format_->setCurrentIndex(audioeinstellungen.format);
        std::string ordner = audioeinstellungen.ordner;
        // An empty saved folder shows the hook's default, while audioeinstellungen.ordner itself
        // stays empty.
        if (ordner.empty()) ordner = rufen(audioanschluss.standardordner);
        ordner_->setText(q(ordner));
        listenfuellen();
        auffrischen();
    }

private:
    // A reference into the settings, so assigning through it changes the saved choice.
    std::string& wahl(bool aufnahme) { return aufnahme ? audioeinstellungen.eingang : audioeinstellungen.ausgang; }

    // "Standard", the devices there are, and a chosen one that is missing at the end.
    void listenfuellen()
    {
        // The generation is noted before filling, so auffrischen refills only after a later
        // change.
        stand_ = rufen(audioanschluss.stand);
        for (int i = 0; i < 2; ++i) {
            const bool aufnahme = i == 0;
            QComboBox* c = liste_[i];
            const QSignalBlocker sperre(c);
            c->clear();
            c->addItem(tx("Standard"));
            for (const auto& n : rufen(audioanschluss.geraete, aufnahme)) c->addItem(q(n));
            const std::string& w = wahl(aufnahme);
            // An empty choice selects "Standard" at 0; a saved name no longer listed is appended
            // so the choice is still shown. E.g. saved "USB" with devices A, B gives Standard, A,
            // B, USB and index 3.
            int k = w.empty() ? 0 : c->findText(q(w), Qt::MatchExactly);
            if (k < 0) {
                c->addItem(q(w));
                k = c->count() - 1;
            }
            c->setCurrentIndex(k);
        }
    }

    void gewaehlt(bool aufnahme, int k)
    {
        // Index 0 is "Standard", stored as the empty name; any other entry stores its text, an
        // appended missing device included.
        wahl(aufnahme) = k <= 0 ? std::string() : liste_[aufnahme ? 0 : 1]->itemText(k).toStdString();
        rufen(audioanschluss.waehlen, aufnahme, wahl(aufnahme));
        auffrischen();
    }

    void schalten(bool an)
    {
        if (!an) {
            rufen(audioanschluss.aufnahmestoppen);
            // Reports the last started file; after a failed start datei_ is empty and the status
            // keeps the error.
            if (!datei_.isEmpty()) status_->setText(tx("Gespeichert: %1").arg(datei_));
            return;
        }
        // Spaces around the typed folder are trimmed, and an empty field falls back to the default
        // folder, as zeigen shows it.
        std::string ordner = ordner_->text().trimmed().toStdString();
        if (ordner.empty()) ordner = rufen(audioanschluss.standardordner);
        std::string fehler;
        const std::string datei =
            rufen(audioanschluss.aufnahmestarten, ordner, audioeinstellungen.art, audioeinstellungen.format, fehler);
        datei_ = q(datei);
        // An empty file name means the start failed, and the hook's fehler is shown.
        status_->setText(datei.empty() ? q(fehler) : tx("Nimmt auf: %1").arg(datei_));
        auffrischen();
    }

    void auffrischen()
    {
        if (rufen(audioanschluss.stand) != stand_) listenfuellen();
        QStringList fehlt;
        for (int i = 0; i < 2; ++i)
            if (rufen(audioanschluss.ersatz, i == 0)) fehlt << liste_[i]->currentText();
        hinweis_->setText(fehlt.isEmpty() ? QString() : tx("Nicht da, Standard benutzt: %1").arg(fehlt.join(QStringLiteral(", "))));
        const double ms = rufen(audioanschluss.latenzms);
        // The line is hidden unless the delay is positive, so both unknown (negative) and 0 show
        // nothing.
        latenz_->setText(ms > 0 ? tx("Verzögerung Eingang–Ausgang: %1 ms").arg(std::lround(ms)) : QString());

        // The hook gives a reason once, so the error stays on the status line until the next
        // status text replaces it.
        const std::string fehler = rufen(audioanschluss.aufnahmefehler);
        if (!fehler.empty()) status_->setText(q(fehler));
        const bool laeuft = rufen(audioanschluss.aufnahmelaeuft);
        // The checkbox follows the real state, e.g. unchecked after a recording stopped by itself,
        // set with signals blocked.
        if (schalter_->isChecked() != laeuft) {
            const QSignalBlocker sperre(schalter_);
            schalter_->setChecked(laeuft);
        }
    }

    QComboBox* liste_[2] = {};
    QLabel *hinweis_ = nullptr, *latenz_ = nullptr, *status_ = nullptr;
    QCheckBox* schalter_ = nullptr;
    QComboBox *art_ = nullptr, *format_ = nullptr;
    QLineEdit* ordner_ = nullptr;
    QString datei_;
    // 0 until the first fill; compared with the hook's stand on each tick.
    std::uint64_t stand_ = 0;
};

} // namespace

void audiogruppen(QWidget* seite, int y)
{
    // Not kept here: as a child of seite it lives as long as the page.
    new Taudiogruppen(seite, y);
}
