#pragma once
// "Spektrum": a separate, resizable window with a finer spectrum of input and output than
// the panel's, the filters over it, and a waterfall. It takes every block from the block ring
// on a timer of its own while it is shown and costs nothing while it is closed.
#include <array>
#include <cstdint>
#include <optional>

#include <QRect>
#include <QTimer>
#include <QCoreApplication>
#include <QWidget>

#include "oberflaeche/panel/feinspektrum.h"
#include "oberflaeche/panel/wasserfall.h"
#include "kern/blockring.h"

class QComboBox;
class QLabel;
class QSpinBox;
class Tspektrumflaeche;

constexpr int spektrumbreite = 1000, spektrumhoehe = 600; // size when none is saved

// What the window remembers between runs.
struct Tspektrumzustand {
    bool offen = false;
    std::optional<QRect> lage;    // frame position and size; none: placed anew
    int wasserquelle = 0;         // 0 output, 1 input
    int unten = -120, oben = -20; // colour scale range, dBFS
};

class Tspektrumfenster final : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(Tspektrumfenster)

public:
    explicit Tspektrumfenster(QWidget* parent = nullptr);

    // Takes the state (geometry, source, range) into the window; opens it when `offen` says so.
    // A geometry that lies on no screen there is now gives way to the default place.
    void uebernehmen(const Tspektrumzustand& z);
    Tspektrumzustand zustand() const;

    // New blocks from the ring into the analysis and the waterfall; false when there were none.
    bool takt();

    Tspektrumflaeche* flaeche() const noexcept { return flaeche_; }
    const Tfeinspektrum& fein() const noexcept { return fein_; }
    const Twasserfall& wasser() const noexcept { return wasser_; }
    QComboBox* quelle() const noexcept { return quelle_; }
    QSpinBox* untergrenze() const noexcept { return unten_; }
    QSpinBox* obergrenze() const noexcept { return oben_; }
    QLabel* auskunft() const noexcept { return auskunft_; }
    QTimer& timer() noexcept { return timer_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void bereichgeaendert(bool obenbewegt);
    std::uint64_t filterstand() const; // changes whenever a drawn filter changes

    Tfeinspektrum fein_;
    Twasserfall wasser_;
    Tringleser leser_;
    std::array<std::int32_t, blocklen> ein_{}, aus_{};
    QTimer timer_;
    Tspektrumflaeche* flaeche_ = nullptr;
    QComboBox* quelle_ = nullptr;
    QSpinBox *unten_ = nullptr, *oben_ = nullptr;
    QLabel* auskunft_ = nullptr;
    std::uint64_t filterstand_ = 0;
};
