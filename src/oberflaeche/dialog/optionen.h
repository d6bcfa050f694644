#pragma once
// The settings dialog "Filtereinstellungen": three pages of widgets bound to the core's
// settings model (einstellungen/optionsmodell.h), which stays the one source of truth. A user's
// action goes to the model as the matching event; a change the model makes from code is
// shown in the widget with its signals blocked, so it raises nothing twice.
#include <array>
#include <functional>
#include <string>

#include <QCoreApplication>
#include <QDialog>

#include "einstellungen/optionsmodell.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QTabWidget;

class Toptions : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(Toptions)

public:
    // Creation runs the start sequence (optionsinit) on the record at `path`. Fill the
    // model's other hooks (panel, mixer) before creating the dialog.
    explicit Toptions(QWidget* parent = nullptr, std::string path = "config.dat");
    ~Toptions() override;

    // The save at program end: the record written to `path`, the mixer put back. Runs once;
    // the destructor runs it when nobody did. A failed write is reported through
    // `fehlermeldung` (a message box naming the file, unless `nachfragen` is false) and on
    // stderr, and the program still ends. Returns whether the settings were saved.
    bool FormDestroy(bool nachfragen = true);

    QWidget* widget(Teil t) const { return widgets_[static_cast<int>(t)]; }
    // The value with its unit beside a slider; for the band widths also the -3 dB width in Hz
    // (bandbreitelabel). Null for controls without one.
    QLabel* wertlabel(Teil t) const { return werte_[static_cast<int>(t)]; }
    QLabel* bandbreitelabel(int bandfilter) const { return bandbreiten_[bandfilter == 2 ? 1 : 0]; }
    QTabWidget* seiten() const { return seiten_; }

    // The "Spektrum…" button: opens the spectrum window, which lives outside the dialog.
    std::function<void()> spektrumzeigen;

    // How a failed save is reported; replaceable for tests.
    static std::function<void(QWidget*, const QString&)> fehlermeldung;
    // Asks for a file to write (`speichern`) or to read; empty: cancelled. Replaceable for tests.
    static std::function<QString(QWidget*, bool speichern)> dateiwahl;

    // "Exportieren…" and "Importieren…": the six memories to or from a TOML file.
    void speicherexport();
    void speicherimport();

private:
    void optionsinit();
    void seitefilter(QWidget* seite);
    void seiterauschen(QWidget* seite);
    void seiteoptionen(QWidget* seite);
    void seitestufen(QWidget* seite); // the newer stages, each a group built from its rows
    void seitefunk(QWidget* seite); // funkseite.cpp

    // Widget builders: each registers the widget for its control and binds it.
    QWidget* regler(Teil t, QWidget* p, int x, int y, int w, int h, Qt::Orientation o);
    QWidget* kasten(Teil t, const QString& caption, QWidget* p, int x, int y, int w = 100);
    QWidget* radiogruppe(Teil t, const QString& titel, QWidget* p, int x, int y, int w, int h);
    QWidget* liste(Teil t, QWidget* p, int x, int y, int w);
    QWidget* feld(Teil t, QWidget* p, int x, int y, int w, bool nurlesen = false);
    QWidget* knopf(Teil t, const QString& caption, QWidget* p, int x, int y, int w, int h = 25);
    QLabel* beschriftung(const QString& s, QWidget* p, int x, int y, int w = 80, int h = 16,
                         Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter);
    QLabel* beschriftung(Teil t, QWidget* p, int x, int y, int w = 80, int h = 16);

    void zeigen(Teil t); // model -> widget, without events
    void alleszeigen();
    QLabel* wert(Teil t, QWidget* p, int x, int y, int w, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter);
    void wertezeigen(); // every value label from the model
    void hinweise();    // a tooltip on every control

    std::string pfad_;
    bool gespeichert_ = false;
    bool speicherok_ = true;
    QTabWidget* seiten_ = nullptr;
    std::array<QWidget*, teilanzahl> widgets_{};
    std::array<QButtonGroup*, teilanzahl> knopfgruppen_{};
    std::array<QLabel*, teilanzahl> werte_{};
    QLabel* bandbreiten_[2] = {};
    std::function<bool(Teil)> audiozeigen_; // the sound groups show their own controls
    std::function<bool(Teil)> funkzeigen_;  // so does the receiver's page
};

// The value of a slider as its label shows it, with the unit ("1000 Hz", "-40 dB", "0,05 rel.");
// empty for controls without a value label. Decimals by the current locale.
QString werttext(Teil t);
// The -3 dB width of band filter 1 or 2 at its current centre and kind, "= 9,4 Hz (-3 dB)".
QString bandbreitetext(int bandfilter);
