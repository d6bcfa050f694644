/*
 * Each test gets its own temporary folder, named after the process id and the test, with a
 * config.dat path inside it, and fresh global options, settings and hooks. The hooks count filter
 * and surface updates, log each mixer volume and collect error messages. A test sets up the config
 * and the hooks first and then calls starten, which builds a Toptions over that file. The helpers
 * w, texte and readfile then inspect the dialog's widgets and the bytes of the file.
 */
#pragma once
// The settings dialog on the offscreen platform with a settings file of its own, the panel
// and mixer hooks recording what reaches them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>

#include "kern/config.h"
#include "einstellungen/optionshandler.h"
#include "kern/settings.h"
#include "oberflaeche/dialog/optionen.h"

namespace fs = std::filesystem;

class Dialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "optionen_test";
        static char* argv[] = {name, nullptr};
        // The application is made once per process and kept in the static app. It is never
        // deleted, so later suites find it through QApplication::instance(). setenv runs before it
        // so the offscreen platform applies.
        if (!QApplication::instance()) app = new QApplication(argc, argv);
    }

    void SetUp() override
    {
        // The pid and the test name keep parallel runs and separate tests apart. remove_all clears
        // whatever an earlier aborted run left under the same name.
        dir = fs::temp_directory_path() / ("ohrwald-dialog-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "config.dat").string();
        optionen = Toptionen{};
        settings = Tsettings{};
        anschluesse = Toptionsanschluesse{};
        configstartwerte();
        anschluesse.filterupdate = [this] { ++filterupdates; };
        anschluesse.oberflupdate = [this] { ++oberflupdates; };
        anschluesse.mixerinputnames = [] { return std::vector<std::string>{"Mic", "Line", "CD"}; };
        anschluesse.mixervolume = [this](std::int32_t k, std::int32_t v) { volumen.push_back({k, v}); };
        meldungen.clear();
        // Messages end up in meldungen for the test to check, and dateiwahl answers every file
        // choice with an empty QString.
        Toptions::fehlermeldung = [this](QWidget*, const QString& s) { meldungen.push_back(s); };
        Toptions::dateiwahl = [](QWidget*, bool) { return QString(); };
    }
    void TearDown() override
    {
        // The dialog is destroyed before its folder is removed. The default locale goes back to C
        // because a test may have changed it.
        d.reset();
        fs::remove_all(dir);
        QLocale::setDefault(QLocale::c());
    }

    void starten()
    {
        d = std::make_unique<Toptions>(nullptr, file);
    }
    void writeconfig() const
    {
        // Writes the Tconfig struct's bytes as they lie in memory, sizeof(Tconfig) of them, with
        // nothing around them.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(&config), sizeof(Tconfig));
    }
    std::vector<char> readfile() const
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    template <class W>
    W* w(Teil t) const
    {
        // A widget of another type, or no widget at all, gives null. The EXPECT reports it by
        // teilname, and the test goes on with that null.
        auto* x = qobject_cast<W*>(d->widget(t));
        EXPECT_NE(x, nullptr) << teilname(t);
        return x;
    }
    QStringList texte() const
    {
        QStringList l;
        // Label texts come first, then group box titles, then button texts.
        for (auto* x : d->findChildren<QLabel*>()) l << x->text();
        for (auto* x : d->findChildren<QGroupBox*>()) l << x->title();
        for (auto* x : d->findChildren<QAbstractButton*>()) l << x->text();
        return l;
    }

    static inline QApplication* app = nullptr;
    fs::path dir;
    std::string file;
    std::unique_ptr<Toptions> d;
    int filterupdates = 0, oberflupdates = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> volumen;
    std::vector<QString> meldungen;
};
