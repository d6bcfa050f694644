#include "oberflaeche/dialog/audioseite.h"

#include <algorithm>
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
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

Taudioanschluss audioanschluss;

namespace {

// Texts are marked where they stand, so the translation tools find them.
QString tx(const char* s) { return QCoreApplication::translate("Audiogeraete", s); }
QString q(const std::string& s) { return QString::fromStdString(s); }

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
    Taudiogruppen(QWidget* seite, int y, const std::function<void(Teil, QWidget*)>& anmelden) : QObject(seite)
    {
        constexpr int hoehe = 148;
        auto melden = [&](Teil t, QWidget* w) {
            if (anmelden) anmelden(t, w);
        };
        auto* geraete = new QGroupBox(tx(QT_TRANSLATE_NOOP("Audiogeraete", "Audiogeräte")), seite);
        geraete->setObjectName(QStringLiteral("audiogeraete"));
        geraete->setGeometry(4, y, 258, hoehe); // its bottom edge just inside the page
        const char* titel[2] = {QT_TRANSLATE_NOOP("Audiogeraete", "Eingang"), QT_TRANSLATE_NOOP("Audiogeraete", "Ausgang")};
        for (int i = 0; i < 2; ++i) {
            auto* l = new QLabel(tx(titel[i]), geraete);
            l->setGeometry(8, 22 + i * 26, 60, 18);
            liste_[i] = new QComboBox(geraete);
            liste_[i]->setObjectName(i == 0 ? QStringLiteral("eingang") : QStringLiteral("ausgang"));
            liste_[i]->setGeometry(70, 18 + i * 26, 180, 24);
            connect(liste_[i], &QComboBox::activated, this, [this, i](int k) { gewaehlt(i == 0, k); });
            melden(geraeteteil(i == 0), liste_[i]);
        }
        // The filtered sound also as the sound server's device "Ohrwald", with that stream's delay.
        virtuell_ = new QCheckBox(tx(QT_TRANSLATE_NOOP("Audiogeraete", "Als Gerät „Ohrwald“")), geraete);
        virtuell_->setObjectName(QStringLiteral("virtuellesgeraet"));
        virtuell_->setGeometry(8, 68, 160, 18);
        connect(virtuell_, &QCheckBox::clicked, this, [this](bool an) { virtuellschalten(an); });
        melden(Teil::virtuellesgeraet, virtuell_);
        virtuelllatenz_ = new QLabel(geraete);
        virtuelllatenz_->setObjectName(QStringLiteral("virtuelllatenz"));
        virtuelllatenz_->setGeometry(170, 68, 82, 18);
        // The delay over the clock's ratio, two lines beside the choice of reserve.
        latenz_ = new QLabel(geraete);
        latenz_->setObjectName(QStringLiteral("latenz"));
        latenz_->setGeometry(8, 88, 140, 30);
        // The playback's reserve: a smaller one is quicker, a larger one rides out a busy machine.
        latenzwahl_ = new QComboBox(geraete);
        latenzwahl_->setObjectName(QStringLiteral("latenzwahl"));
        latenzwahl_->addItems({tx(QT_TRANSLATE_NOOP("Audiogeraete", "niedrig")), tx(QT_TRANSLATE_NOOP("Audiogeraete", "normal")), tx(QT_TRANSLATE_NOOP("Audiogeraete", "sicher")), tx(QT_TRANSLATE_NOOP("Audiogeraete", "minimal"))}); // the items of latenz
        latenzwahl_->setGeometry(150, 93, 100, 20);
        connect(latenzwahl_, &QComboBox::activated, this, [](int k) { waehlen(Teil::latenz, k); });
        melden(Teil::latenz, latenzwahl_);
        // Warnings (a missing device, feedback) at the bottom, in two lines of a smaller font; the
        // tooltip has them whole should they need more.
        hinweis_ = new QLabel(geraete);
        hinweis_->setObjectName(QStringLiteral("geraetehinweis"));
        hinweis_->setGeometry(8, 119, 244, 26);
        hinweis_->setWordWrap(true);
        hinweis_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont klein = hinweis_->font();
        klein.setPixelSize(10);
        hinweis_->setFont(klein);

        auto* aufnahme = new QGroupBox(tx(QT_TRANSLATE_NOOP("Audiogeraete", "Aufnahme")), seite);
        aufnahme->setGeometry(266, y, 262, hoehe);
        schalter_ = new QCheckBox(tx(QT_TRANSLATE_NOOP("Audiogeraete", "Aufnahme")), aufnahme);
        schalter_->setObjectName(QStringLiteral("aufnahme"));
        schalter_->setGeometry(8, 20, 90, 20);
        connect(schalter_, &QCheckBox::clicked, this, [this](bool an) { schalten(an); });
        art_ = new QComboBox(aufnahme);
        art_->setObjectName(QStringLiteral("aufnahmeart"));
        art_->addItems({tx(QT_TRANSLATE_NOOP("Audiogeraete", "Ausgang")), tx(QT_TRANSLATE_NOOP("Audiogeraete", "Eingang")), tx(QT_TRANSLATE_NOOP("Audiogeraete", "Beide"))}); // the items of aufnahmequelle
        art_->setGeometry(100, 18, 82, 24);
        connect(art_, &QComboBox::activated, this, [](int k) { waehlen(Teil::aufnahmequelle, k); });
        melden(Teil::aufnahmequelle, art_);
        format_ = new QComboBox(aufnahme);
        format_->setObjectName(QStringLiteral("aufnahmeformat"));
        format_->addItems({QStringLiteral("FLAC"), QStringLiteral("WAV")}); // the items of aufnahmeformat
        format_->setGeometry(186, 18, 68, 24);
        connect(format_, &QComboBox::activated, this, [](int k) { waehlen(Teil::aufnahmeformat, k); });
        melden(Teil::aufnahmeformat, format_);
        ordner_ = new QLineEdit(aufnahme);
        ordner_->setObjectName(QStringLiteral("aufnahmeordner"));
        ordner_->setGeometry(8, 46, 214, 24);
        connect(ordner_, &QLineEdit::textEdited, this, [](const QString& s) { eintippen(Teil::aufnahmeordner, s.toStdString()); });
        melden(Teil::aufnahmeordner, ordner_);
        auto* ordnerwahl = new QPushButton(QStringLiteral("…"), aufnahme);
        ordnerwahl->setObjectName(QStringLiteral("aufnahmeordnerwahl"));
        ordnerwahl->setGeometry(226, 46, 28, 24);
        ordnerwahl->setAutoDefault(false);
        connect(ordnerwahl, &QPushButton::clicked, this, [this, seite] {
            const QString d = QFileDialog::getExistingDirectory(seite, tx(QT_TRANSLATE_NOOP("Audiogeraete", "Aufnahmeordner")), ordner_->text());
            if (d.isEmpty()) return;
            ordner_->setText(d);
            eintippen(Teil::aufnahmeordner, d.toStdString());
        });
        status_ = new QLabel(aufnahme);
        status_->setObjectName(QStringLiteral("aufnahmestatus"));
        status_->setGeometry(8, 74, 246, 32);
        status_->setWordWrap(true);

        for (Teil t : {Teil::aufnahmequelle, Teil::aufnahmeformat, Teil::aufnahmeordner, Teil::latenz, Teil::virtuellesgeraet})
            zeigen(t);
        listenfuellen();
        auffrischen();
        auto* takt = new QTimer(this);
        takt->setInterval(500);
        connect(takt, &QTimer::timeout, this, [this] { auffrischen(); });
        takt->start();
    }

    // Control t from the model; false when it is none of these groups'.
    bool zeigen(Teil t)
    {
        switch (t) {
        case Teil::eingangsgeraet:
        case Teil::ausgangsgeraet: listenfuellen(); return true;
        case Teil::aufnahmequelle:
        case Teil::aufnahmeformat:
        case Teil::latenz: {
            QComboBox* c = t == Teil::aufnahmequelle ? art_ : (t == Teil::aufnahmeformat ? format_ : latenzwahl_);
            const QSignalBlocker sperre(c);
            c->setCurrentIndex(std::max(0, ::wahl(t)));
            return true;
        }
        case Teil::virtuellesgeraet: {
            const QSignalBlocker sperre(virtuell_);
            virtuell_->setChecked(::haken(t));
            return true;
        }
        case Teil::aufnahmeordner: {
            std::string ordner = text(t);
            if (ordner.empty()) ordner = rufen(audioanschluss.standardordner);
            const QSignalBlocker sperre(ordner_);
            if (ordner_->text() != q(ordner)) ordner_->setText(q(ordner));
            return true;
        }
        default: return false;
        }
    }

private:
    static Teil geraeteteil(bool aufnahme) { return aufnahme ? Teil::eingangsgeraet : Teil::ausgangsgeraet; }

    // The device in use: this run's, else the saved one.
    std::string inbenutzung(bool aufnahme) const
    {
        return audioanschluss.gewaehlt ? audioanschluss.gewaehlt(aufnahme) : text(geraeteteil(aufnahme));
    }

    // "Standard", the devices there are, and a chosen one that is missing at the end.
    void listenfuellen()
    {
        stand_ = rufen(audioanschluss.stand);
        for (int i = 0; i < 2; ++i) {
            const bool aufnahme = i == 0;
            QComboBox* c = liste_[i];
            const QSignalBlocker sperre(c);
            c->clear();
            c->addItem(tx(QT_TRANSLATE_NOOP("Audiogeraete", "Standard")));
            for (const auto& n : rufen(audioanschluss.geraete, aufnahme)) c->addItem(q(n));
            const std::string w = inbenutzung(aufnahme);
            gezeigt_[i] = w;
            int k = w.empty() ? 0 : c->findText(q(w), Qt::MatchExactly);
            if (k < 0) {
                c->addItem(q(w));
                k = c->count() - 1;
            }
            c->setCurrentIndex(k);
        }
        // Asked of the server only when devices or choices change, not every refresh.
        rueckkopplung_ = !rufen(audioanschluss.rueckkopplung).empty();
    }

    // A choice in the dialog is the user's own: it is saved, and stands in for this run too.
    void gewaehlt(bool aufnahme, int k)
    {
        const std::string name = k <= 0 ? std::string() : liste_[aufnahme ? 0 : 1]->itemText(k).toStdString();
        eintippen(geraeteteil(aufnahme), name);
        rufen(audioanschluss.waehlen, aufnahme, name);
        auffrischen();
    }

    // The user's own choice: saved, and the sink comes or goes at once, the sound running on.
    void virtuellschalten(bool an)
    {
        sethaken(Teil::virtuellesgeraet, an);
        rufen(audioanschluss.virtuellschalten, an);
        auffrischen();
    }

    void schalten(bool an)
    {
        if (!an) {
            rufen(audioanschluss.aufnahmestoppen);
            if (!datei_.isEmpty()) status_->setText(tx(QT_TRANSLATE_NOOP("Audiogeraete", "Gespeichert: %1")).arg(datei_));
            return;
        }
        std::string ordner = ordner_->text().trimmed().toStdString();
        if (ordner.empty()) ordner = rufen(audioanschluss.standardordner);
        std::string fehler;
        const std::string datei = rufen(audioanschluss.aufnahmestarten, ordner, std::max(0, wahl(Teil::aufnahmequelle)),
                                        std::max(0, wahl(Teil::aufnahmeformat)), fehler);
        datei_ = q(datei);
        status_->setText(datei.empty() ? q(fehler) : tx(QT_TRANSLATE_NOOP("Audiogeraete", "Nimmt auf: %1")).arg(datei_));
        auffrischen();
    }

    void auffrischen()
    {
        // Devices came or went, or another choice is in use (the saved one, handed over after
        // the settings were read).
        if (rufen(audioanschluss.stand) != stand_ || inbenutzung(true) != gezeigt_[0] || inbenutzung(false) != gezeigt_[1])
            listenfuellen();
        QStringList fehlt;
        for (int i = 0; i < 2; ++i)
            if (rufen(audioanschluss.ersatz, i == 0)) fehlt << liste_[i]->currentText();
        QStringList hinweis;
        if (!fehlt.isEmpty())
            hinweis << tx(QT_TRANSLATE_NOOP("Audiogeraete", "Nicht da, Standard benutzt: %1")).arg(fehlt.join(QStringLiteral(", ")));
        if (rueckkopplung_)
            hinweis << tx(QT_TRANSLATE_NOOP("Audiogeraete", "Rückkopplung: Die Wiedergabe spielt in das Gerät, das die Aufnahme abhört."));
        const std::string virtuellfehler = rufen(audioanschluss.virtuellfehler);
        if (!virtuellfehler.empty())
            hinweis << tx(QT_TRANSLATE_NOOP("Audiogeraete", "Kein Gerät „Ohrwald“: Der Soundserver lädt keine Module."));
        hinweis_->setText(hinweis.join(QStringLiteral("\n")));
        hinweis_->setToolTip(hinweis_->text());
        const double vms = audioanschluss.virtuelllatenzms ? audioanschluss.virtuelllatenzms() : -1.0;
        virtuelllatenz_->setText(vms > 0 ? tx(QT_TRANSLATE_NOOP("Audiogeraete", "%1 ms")).arg(std::lround(vms)) : QString());
        const double ms = rufen(audioanschluss.latenzms);
        QString latenz = ms > 0 ? tx(QT_TRANSLATE_NOOP("Audiogeraete", "Verzögerung: %1 ms")).arg(std::lround(ms)) : QString();
        // The playback's ratio to the capture's clock: one for one, or the correction in ppm.
        const double ppm = audioanschluss.taktppm ? audioanschluss.taktppm() : std::nan("");
        if (!latenz.isEmpty() && std::isfinite(ppm)) {
            const long p = std::lround(ppm);
            latenz += QStringLiteral("\n");
            latenz += p == 0 ? tx(QT_TRANSLATE_NOOP("Audiogeraete", "Takt 1:1"))
                             : tx(QT_TRANSLATE_NOOP("Audiogeraete", "Takt %1 ppm"))
                                   .arg(p > 0 ? QStringLiteral("+%1").arg(p) : QString::number(p));
        }
        latenz_->setText(latenz);

        const std::string fehler = rufen(audioanschluss.aufnahmefehler);
        if (!fehler.empty()) {
            status_->setText(q(fehler));
            // With the dialog closed nobody would see it: a recording that stopped by itself
            // (a full disk) says so over the panel, without stopping anything.
            if (!status_->isVisible()) {
                auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Ohrwald"), q(fehler));
                box->setObjectName(QStringLiteral("aufnahmehinweis"));
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->setModal(false);
                box->show();
            }
        }
        const bool laeuft = rufen(audioanschluss.aufnahmelaeuft);
        if (schalter_->isChecked() != laeuft) {
            const QSignalBlocker sperre(schalter_);
            schalter_->setChecked(laeuft);
        }
    }

    QComboBox* liste_[2] = {};
    QLabel *hinweis_ = nullptr, *latenz_ = nullptr, *status_ = nullptr;
    QCheckBox *schalter_ = nullptr, *virtuell_ = nullptr;
    QLabel* virtuelllatenz_ = nullptr;
    QComboBox *art_ = nullptr, *format_ = nullptr, *latenzwahl_ = nullptr;
    QLineEdit* ordner_ = nullptr;
    QString datei_;
    std::uint64_t stand_ = 0;
    std::string gezeigt_[2]; // the choices the lists show
    bool rueckkopplung_ = false; // the playback feeds the capture
};

} // namespace

std::function<bool(Teil)> audiogruppen(QWidget* seite, int y, const std::function<void(Teil, QWidget*)>& anmelden)
{
    QPointer<Taudiogruppen> g = new Taudiogruppen(seite, y, anmelden);
    return [g](Teil t) { return g && g->zeigen(t); };
}
