/*
 * Builds the radio page's only group: an address field, a line showing the connection's state, and
 * a grid of combo boxes that assign a memory to each mode. Each keystroke in the field goes to the
 * settings model. The connection hook is told only once editing ends. A Tfunkgruppe parented to
 * the page polls funkanschluss and funkbelegung every 300 ms and brings the state line, the memory
 * names and the combo selections up to date. Its zeigen method is the view that funkgruppe
 * returns. The combos write a user's choice straight into funkbelegung, and refreshes made in code
 * go through signal blockers.
 */
#include "oberflaeche/dialog/funkseite.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "kern/config.h"
#include "oberflaeche/dialog/optionen.h"

// Every hook starts empty, so each call through rufen yields a default value until the program
// assigns it.
Tfunkanschluss funkanschluss;

namespace {

// The context "Funkgeraet" matches every QT_TRANSLATE_NOOP marker in this file, so the marked
// strings find their translations.
QString tx(const char* s) { return QCoreApplication::translate("Funkgeraet", s); }
QString q(const std::string& s) { return QString::fromStdString(s); }

// The modes offered, then any other the settings file names.
std::vector<std::string> modusliste()
{
    // Keeps the order of funkmodi() and appends each mode from funkbelegung.speicher that is not
    // yet listed, found by linear search, so no mode appears twice.
    std::vector<std::string> m = funkmodi();
    for (const auto& [modus, n] : funkbelegung.speicher)
        if (std::find(m.begin(), m.end(), modus) == m.end()) m.push_back(modus);
    return m;
}

QStringList speicherwahl()
{
    // Index 0 is the dash for no memory, then entries 1 to 6 as "n:name". A combo index therefore
    // equals the number that funkbelegung.fuer returns and setzen receives; memory 3 named CW
    // shows "3:CW" at index 3.
    QStringList l{tx(QT_TRANSLATE_NOOP("Funkgeraet", "–"))};
    for (int n = 1; n <= 6; ++n) l << QStringLiteral("%1:%2").arg(n).arg(q(config.speicher[n].name.utf8()));
    return l;
}

class Tfunkgruppe : public QObject {
public:
    // gruppe_ must be set before zeilenergaenzen adds rows to it. The hint sits below the last
    // possible row, at 114 + 9 * 28 + 8 = 374.
    Tfunkgruppe(QWidget* seite, const std::function<void(Teil, QWidget*)>& anmelden) : QObject(seite)
    {
        auto* g = new QGroupBox(tx(QT_TRANSLATE_NOOP("Funkgeraet", "Funkgerät")), seite);
        g->setObjectName(QStringLiteral("funkgeraet"));
        g->setGeometry(4, 4, 524, 440);
        auto* l = new QLabel(tx(QT_TRANSLATE_NOOP("Funkgeraet", "rigctld-Adresse")), g);
        l->setGeometry(10, 24, 110, 18);
        adresse_ = new QLineEdit(g);
        adresse_->setObjectName(QStringLiteral("rigctld"));
        adresse_->setGeometry(120, 20, 200, 24);
        adresse_->setPlaceholderText(tx(QT_TRANSLATE_NOOP("Funkgeraet", "aus – etwa localhost:4532")));
        // Only the trimmed text reaches the model here; the connection is left alone until
        // uebernehmen.
        connect(adresse_, &QLineEdit::textEdited, this, [](const QString& s) { eintippen(Teil::rigctld, s.trimmed().toStdString()); });
        // Followed once the typing is done: every keystroke would be a new attempt.
        connect(adresse_, &QLineEdit::editingFinished, this, [this] { uebernehmen(); });
        if (anmelden) anmelden(Teil::rigctld, adresse_);
        zustand_ = new QLabel(g);
        zustand_->setObjectName(QStringLiteral("funkzustand"));
        zustand_->setGeometry(10, 52, 504, 32);
        zustand_->setWordWrap(true);
        zustand_->setTextInteractionFlags(Qt::TextSelectableByMouse);

        auto* kopf = new QLabel(tx(QT_TRANSLATE_NOOP("Funkgeraet", "Speicher je Betriebsart")), g);
        kopf->setGeometry(10, 92, 300, 18);
        gruppe_ = g;
        zeilenergaenzen();
        auto* hinweis = new QLabel(tx(QT_TRANSLATE_NOOP("Funkgeraet",
            "Wechselt der Empfänger die Betriebsart, ruft Ohrwald den Speicher ab, der ihr zugeordnet ist – wie ein "
            "Druck auf seine Taste. Eine Speichertaste von Hand gilt bis zum nächsten Wechsel. Ohrwald liest den "
            "Empfänger über rigctld aus hamlib (etwa: rigctld -m MODELL -r /dev/ttyUSB0).")), g);
        hinweis->setObjectName(QStringLiteral("funkhinweis"));
        hinweis->setGeometry(10, zeilenoben + zeilenzahl * zeilenhoehe + 8, 504, 56);
        hinweis->setWordWrap(true);

        // The field shows the address this run follows, which the hook may report instead of the
        // saved text. It is set before the first auffrischen so that field and state line start
        // out together.
        adresse_->setText(q(rufen(funkanschluss.adresse)));
        auffrischen();
        // The timer is parented to the group, so it goes away with it. Polling every 300 ms is how
        // changes reported through the hooks reach the page.
        auto* takt = new QTimer(this);
        takt->setInterval(300);
        connect(takt, &QTimer::timeout, this, [this] { auffrischen(); });
        takt->start();
    }

    bool zeigen(Teil t)
    {
        // Memory names are refreshed for the two memory controls, yet the call still returns false
        // for them because only rigctld belongs to this page.
        if (t == Teil::speichertaste || t == Teil::speichername) namenauffrischen();
        if (t != Teil::rigctld) return false;
        zeilenergaenzen(); // the settings file may name modes of its own
        auffrischen();
        // What this run follows (--rig may stand in), unless the user is typing.
        if (!adresse_->hasFocus()) {
            const QSignalBlocker sperre(adresse_);
            adresse_->setText(q(rufen(funkanschluss.adresse)));
        }
        return true;
    }

private:
    // Calls the hook when it is set, and otherwise returns a value-initialized result: an empty
    // string for adresse, a default Tfunkstand for stand.
    template <class F>
    static auto rufen(const F& f) -> decltype(f())
    {
        return f ? f() : decltype(f()){};
    }

    void uebernehmen()
    {
        const std::string neu = adresse_->text().trimmed().toStdString();
        // Leaving the field without changing the address therefore starts no new connection
        // attempt.
        if (neu == rufen(funkanschluss.adresse)) return;
        eintippen(Teil::rigctld, neu);
        // An empty address is passed on as well, which the hook takes as switching off.
        if (funkanschluss.verbinden) funkanschluss.verbinden(neu);
        auffrischen();
    }

    // Two columns of nine rows give room for at most 18 modes; any mode beyond that gets no row.
    static constexpr int zeilenoben = 114, zeilenhoehe = 28, zeilenzahl = 9; // two columns

    // A memory choice for every mode offered or named in the settings file, as room allows.
    void zeilenergaenzen()
    {
        const QStringList wahl = speicherwahl();
        for (const auto& modus : modusliste()) {
            // Rows are only ever added. A mode already listed keeps its combo, and a later call
            // adds just the modes that are new.
            if (std::any_of(listen_.begin(), listen_.end(), [&](const auto& z) { return z.first == modus; })) continue;
            const int i = static_cast<int>(listen_.size());
            if (i >= 2 * zeilenzahl) break;
            // Example: the eleventh row, i = 10, lands in column 1 at x = 266 and row 1 at y =
            // 142.
            const int x = 10 + (i / zeilenzahl) * 256, y = zeilenoben + (i % zeilenzahl) * zeilenhoehe;
            auto* name = new QLabel(q(modus), gruppe_);
            name->setGeometry(x, y + 3, 70, 18);
            // Widgets created after their parent is visible stay hidden until shown, and rows may
            // be added while the page is on screen.
            name->show();
            auto* c = new QComboBox(gruppe_);
            c->setObjectName(QStringLiteral("funkspeicher_") + q(modus));
            c->setGeometry(x + 72, y, 160, 24);
            c->addItems(wahl);
            c->setCurrentIndex(funkbelegung.fuer(modus));
            c->show();
            // activated fires only on a user's choice, not on setCurrentIndex, so refreshes never
            // write back. The mode is captured by value.
            connect(c, &QComboBox::activated, this, [modus](int k) { funkbelegung.setzen(modus, k); });
            listen_.push_back({modus, c});
        }
    }

    void namenauffrischen()
    {
        const QStringList wahl = speicherwahl();
        // Only items 1 to 6 are rewritten, and only where their text differs; the dash and the
        // current index stay as they are.
        for (auto& [modus, c] : listen_)
            for (int k = 1; k < c->count() && k < wahl.size(); ++k)
                if (c->itemText(k) != wahl[k]) c->setItemText(k, wahl[k]);
    }

    void auffrischen()
    {
        // Setting the text only when it changed keeps a mouse selection in the label across polls.
        const QString t = q(funkzustandtext(rufen(funkanschluss.stand)));
        if (zustand_->text() != t) zustand_->setText(t);
        namenauffrischen();
        for (auto& [modus, c] : listen_) {
            // Picks up assignments changed elsewhere, with the combo's signals blocked while it
            // moves.
            const int k = funkbelegung.fuer(modus);
            if (c->currentIndex() != k) {
                const QSignalBlocker sperre(c);
                c->setCurrentIndex(k);
            }
        }
    }

    QGroupBox* gruppe_ = nullptr;
    QLineEdit* adresse_ = nullptr;
    QLabel* zustand_ = nullptr;
    std::vector<std::pair<std::string, QComboBox*>> listen_;
};

} // namespace

// For getrennt the wait is rounded up to whole seconds: 3001 ms shows 4 s, 3000 ms shows 3 s, 0
// shows 0 s. A bandwidth is appended only when passband is positive.
std::string funkzustandtext(const Tfunkstand& s)
{
    QString t;
    switch (s.zustand) {
    case Funkzustand::aus: t = tx(QT_TRANSLATE_NOOP("Funkgeraet", "Aus: keine Adresse")); break;
    case Funkzustand::verbindet: t = tx(QT_TRANSLATE_NOOP("Funkgeraet", "Verbinde mit %1 …")).arg(q(s.adresse)); break;
    case Funkzustand::verbunden: {
        // The frequency uses the locale's decimal separator, which optionsinit stores in
        // anschluesse.
        t = tx(QT_TRANSLATE_NOOP("Funkgeraet", "Verbunden mit %1: %2 kHz, %3"))
                .arg(q(s.adresse), q(funkkhz(s.frequenz, anschluesse.dezimaltrenner)), q(s.modus));
        if (s.passband > 0) t += tx(QT_TRANSLATE_NOOP("Funkgeraet", ", Bandbreite %1 Hz")).arg(s.passband);
        break;
    }
    case Funkzustand::getrennt:
        t = tx(QT_TRANSLATE_NOOP("Funkgeraet", "Getrennt von %1: %2 – neuer Versuch in %3 s"))
                .arg(q(s.adresse), q(s.meldung))
                .arg((s.wartems + 999) / 1000);
        break;
    case Funkzustand::ungueltig: t = tx(QT_TRANSLATE_NOOP("Funkgeraet", "Adresse ungültig: %1")).arg(q(s.meldung)); break;
    }
    return t.toStdString();
}

void Toptions::seitefunk(QWidget* s)
{
    // The address widget is stored under its Teil in widgets_ so that zeigen and hinweise find it.
    // The view is kept in funkzeigen_, which zeigen asks before its own handling.
    funkzeigen_ = funkgruppe(s, [this](Teil t, QWidget* w) { widgets_[static_cast<int>(t)] = w; });
}

std::function<bool(Teil)> funkgruppe(QWidget* seite, const std::function<void(Teil, QWidget*)>& anmelden)
{
    // The group is parented to seite, so the page owns it. The returned view holds a raw pointer,
    // so it must not be called once the page is gone.
    auto* g = new Tfunkgruppe(seite, anmelden);
    return [g](Teil t) { return g->zeigen(t); };
}
