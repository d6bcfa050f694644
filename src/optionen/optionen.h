#pragma once
// The settings dialog "Filtereinstellungen": three pages of widgets bound to the core's
// settings model (globvar/optionsmodell.h), which stays the one source of truth. A user's
// action goes to the model as the matching event; a change the model makes from code is
// shown in the widget with its signals blocked, so it raises nothing twice.
#include <array>
#include <functional>
#include <string>

#include <QDialog>

#include "globvar/optionsmodell.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QTabWidget;

class Toptions : public QDialog {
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

    std::string pfad_;
    bool gespeichert_ = false;
    bool speicherok_ = true;
    QTabWidget* seiten_ = nullptr;
    std::array<QWidget*, teilanzahl> widgets_{};
    std::array<QButtonGroup*, teilanzahl> knopfgruppen_{};
};
