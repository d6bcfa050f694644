/*
 * Builds the spectrum window: a toolbar for waterfall source, colour range and mouse readout,
 * above the drawing surface. A timer runs only while the window is shown, and each tick drains new
 * blocks from the ring into fein_ and adds waterfall rows. The surface is repainted when blocks
 * arrived or when the filter fingerprint changed since the last tick. fein_ and wasser_ belong to
 * this window and are handed to the surface by reference. uebernehmen and zustand carry the
 * window's state to and from Tspektrumzustand.
 */
#include "oberflaeche/panel/spektrumfenster.h"

#include <array>
#include <cmath>
#include <cstring>

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "oberflaeche/panel/spektrumanschluss.h"
#include "oberflaeche/panel/spektrumflaeche.h"
#include "einstellungen/optionsmodell.h"
#include "kern/settings.h"
#include "stufen/zusatz/autonotch.h"

namespace {
constexpr int taktms = 50; // well under a block (93 ms), so each block is shown when it comes
} // namespace

Tspektrumfenster::Tspektrumfenster(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("Spektrum"));
    setObjectName(QStringLiteral("Spektrum"));
    // This is only the starting size; uebernehmen later applies the saved or fitted geometry.
    resize(spektrumbreite, spektrumhoehe);

    auto* leiste = new QHBoxLayout;
    leiste->setContentsMargins(8, 4, 8, 0);
    leiste->addWidget(new QLabel(tr("Wasserfall:"), this));
    quelle_ = new QComboBox(this);
    quelle_->addItems({tr("Ausgang"), tr("Eingang")});
    leiste->addWidget(quelle_);
    leiste->addSpacing(16);
    leiste->addWidget(new QLabel(tr("Bereich:"), this));
    unten_ = new QSpinBox(this);
    // The spinboxes take their limits from the settings model's controls, so they accept the same
    // range those controls can hold.
    unten_->setRange(info(Teil::spektrumunten).min, info(Teil::spektrumunten).max);
    unten_->setSingleStep(5);
    unten_->setSuffix(QStringLiteral(" dB"));
    // Starting values come from the waterfall's own range until uebernehmen sets the saved ones.
    unten_->setValue(static_cast<int>(wasser_.unten()));
    leiste->addWidget(unten_);
    leiste->addWidget(new QLabel(tr("bis"), this));
    oben_ = new QSpinBox(this);
    oben_->setRange(info(Teil::spektrumoben).min, info(Teil::spektrumoben).max);
    oben_->setSingleStep(5);
    oben_->setSuffix(QStringLiteral(" dB"));
    oben_->setValue(static_cast<int>(wasser_.oben()));
    leiste->addWidget(oben_);
    leiste->addStretch(1);
    auskunft_ = new QLabel(this);
    auskunft_->setMinimumWidth(240);
    auskunft_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    leiste->addWidget(auskunft_);

    flaeche_ = new Tspektrumflaeche(fein_, wasser_, this);
    // An empty text means the mouse is outside the plot, and the label then shows the short usage
    // hint instead.
    flaeche_->anzeige = [this](const QString& s) {
        auskunft_->setText(s.isEmpty() ? tr("Links: Bandfilter 1, rechts: Bandfilter 2, Rad: Breite") : s);
    };
    // Called once here so the hint is visible before the mouse first moves.
    flaeche_->anzeige(QString());
    auskunft_->setToolTip(Tspektrumflaeche::maushilfe());
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(2);
    spalte->addLayout(leiste);
    spalte->addWidget(flaeche_, 1);

    // Switching the source clears the waterfall, so rows of the previous signal do not stay above
    // rows of the new one.
    connect(quelle_, &QComboBox::currentIndexChanged, this, [this] {
        wasser_.leeren();
        flaeche_->update();
    });
    connect(unten_, &QSpinBox::valueChanged, this, [this] { bereichgeaendert(false); });
    connect(oben_, &QSpinBox::valueChanged, this, [this] { bereichgeaendert(true); });

    timer_.setInterval(taktms);
    // The fingerprint is compared with the one from the last tick, so a filter changed elsewhere
    // is redrawn even when no sound arrives.
    connect(&timer_, &QTimer::timeout, this, [this] {
        const std::uint64_t stand = filterstand();
        if (takt() || stand != filterstand_) flaeche_->update();
        filterstand_ = stand;
    });
}

// Example: with the lower limit at −60 and the upper moved down to −60, the lower becomes −70.
// Signals are blocked during the correction so it does not call this method again.
void Tspektrumfenster::bereichgeaendert(bool obenbewegt)
{
    // The upper limit stays above the lower one whichever was moved.
    if (oben_->value() <= unten_->value()) {
        const QSignalBlocker a(oben_), b(unten_);
        if (obenbewegt) unten_->setValue(oben_->value() - 10);
        else oben_->setValue(unten_->value() + 10);
    }
    // The waterfall gets the pair only after the correction above.
    wasser_.bereich(static_cast<float>(unten_->value()), static_cast<float>(oben_->value()));
    flaeche_->update();
}

// Reads every block waiting in the ring within one tick, so a late tick catches up. Every block
// goes into the transform, but waterfall rows start only once fein_.bloecke() reaches feinvoll.
bool Tspektrumfenster::takt()
{
    bool neu = false;
    while (blockringlesen(leser_, ein_.data(), aus_.data())) {
        fein_.block(ein_.data(), aus_.data());
        // A transform that still holds the silence it started from would draw the sound's
        // sudden start as a line across the waterfall.
        if (fein_.bloecke() >= feinvoll) wasser_.zeile(quelle_->currentIndex() == 1 ? fein_.ein() : fein_.aus());
        neu = true;
    }
    return neu;
}

// Folds each drawn filter setting into one 64-bit value with an xor and a multiply per value.
// Tracked centres and notch frequencies are multiplied by 10 and rounded first, so changes smaller
// than a tenth cause no repaint.
std::uint64_t Tspektrumfenster::filterstand() const
{
    const double werte[] = {
        double(settings.hpaktiv), double(settings.hpgrenzfrq), double(settings.tpaktiv), double(settings.tpgrenzfrq),
        double(settings.bf1aktiv), double(settings.bf1sperre), double(settings.bf1mittefrq), settings.bf1breite,
        std::round(settings.bf1mitteist * 10), double(settings.bf2aktiv), double(settings.bf2sperre),
        double(settings.bf2mittefrq), settings.bf2breite, std::round(settings.bf2mitteist * 10),
        double(settings.tonaktiv), double(settings.tonfrequenz),
    };
    std::uint64_t h = 1469598103934665603ull;
    auto mischen = [&h](double w) {
        std::uint64_t bits;
        // memcpy takes the double's exact bit pattern without breaking aliasing rules.
        std::memcpy(&bits, &w, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (double w : werte) mischen(w);
    // The notch on/off state is mixed in before its frequencies, so switching it off changes the
    // value even when it held no tones.
    mischen(autonotchstufe.an() ? 1.0 : 0.0);
    if (autonotchstufe.an()) {
        const Tnotchbild b = autonotchstufe.bild();
        for (int i = 0; i < b.anzahl; ++i) mischen(std::round(b.frequenz[i] * 10));
    }
    return h;
}

void Tspektrumfenster::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only sound from now on: what played while the window was closed is not caught up, and
    // what played before it is gone too, or the first transforms would join old and new sound
    // and the waterfall would show a line where they meet.
    leser_ = {};
    fein_.leeren();
    wasser_.leeren();
    // The timer starts only after the reset, so the first tick reads fresh blocks into an empty
    // transform.
    timer_.start();
}

void Tspektrumfenster::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // With the timer stopped, nothing is read or drawn until the next show, whose reset discards
    // what came meanwhile.
    timer_.stop();
}

void Tspektrumfenster::uebernehmen(const Tspektrumzustand& z)
{
    QList<QRect> flaechen;
    // availableGeometry leaves out the areas the system reserves, such as taskbars.
    for (const QScreen* s : QGuiApplication::screens()) flaechen.push_back(s->availableGeometry());
    const QRect lage = spektrumlage(z.lage, flaechen);
    move(lage.topLeft());
    resize(lage.size());
    quelle_->setCurrentIndex(z.wasserquelle == 1 ? 1 : 0);
    {
        // Both values are set with signals blocked, so the stored pair is not corrected against
        // the other box's old value partway through. bereichgeaendert then checks the pair once
        // and passes it to the waterfall.
        const QSignalBlocker a(oben_), b(unten_);
        unten_->setValue(z.unten);
        oben_->setValue(z.oben);
    }
    bereichgeaendert(false);
    if (z.offen) show();
    else hide();
}

Tspektrumzustand Tspektrumfenster::zustand() const
{
    Tspektrumzustand z;
    z.offen = isVisible();
    // For a top-level widget, x() and y() give the frame's corner while width() and height() give
    // the inner size. move and resize in uebernehmen take the same pair, so a save and restore
    // keeps the window in place.
    z.lage = QRect(x(), y(), width(), height());
    z.wasserquelle = quelle_->currentIndex();
    z.unten = unten_->value();
    z.oben = oben_->value();
    return z;
}
