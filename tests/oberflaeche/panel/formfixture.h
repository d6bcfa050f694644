#pragma once
// The real main window and settings dialog on Qt's offscreen platform, wired like the program,
// in a fresh directory of its own (the settings file is looked up in the current directory).
// No sound device and no mixer device is attached, so no test touches the machine's sound card.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>

#include "oberflaeche/panel/dialoganschluss.h"
#include "oberflaeche/panel/form1.h"
#include "oberflaeche/panel/panel.h"
#include "oberflaeche/panel/verdrahtung.h"
#include "kern/blocks.h"
#include "einstellungen/optionshandler.h"
#include "oberflaeche/grafik/grafik.h"
#include "lauf/waveio.h"

inline QApplication& testapp()
{
    static int argc = 1;
    static char name[] = "form_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // tests never need a display
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
        return new QApplication(argc, argv);
    }();
    return *app;
}

class Form : public ::testing::Test {
protected:
    void SetUp() override
    {
        testapp();
        namespace fs = std::filesystem;
        alt = fs::current_path();
        dir = fs::temp_directory_path() /
              ("ohrwald-form-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);

        panel = {};
        panelanschluss = {};
        anschluesse = {};
        bilder = {};
        grafik = {};
        waveio.geraet = nullptr;
        blocks.clickflag = false;
        bilderinit();
        form = std::make_unique<TForm1>();
        panelverdrahten(*form);
    }
    void TearDown() override
    {
        if (panelton()) panelanschluss.wavestop();
        dialogende();
        form.reset();
        panel = {};
        panelanschluss = {};
        anschluesse = {};
        grafik.fenster = nullptr;
        std::filesystem::current_path(alt);
        std::filesystem::remove_all(dir);
    }

    // The program's start up to the running panel: dialog created, window shown, start-up tick.
    void starten()
    {
        dialogstart();
        form->show();
        Timer2Timer();
    }

    void maus(QEvent::Type typ, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPointF global = form->mapToGlobal(pos);
        QMouseEvent e(typ, pos, global, button, buttons, mods);
        QApplication::sendEvent(form.get(), &e);
    }
    void klick(QPointF pos)
    {
        maus(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        maus(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }

    // A pixel of what the window shows on screen, at skin coordinates (x, y).
    QColor bildschirm(int x, int y)
    {
        const QImage bild = form->grab().toImage();
        const double f = bild.devicePixelRatio();
        return bild.pixelColor(static_cast<int>(x * f), static_cast<int>(y * f));
    }

    std::filesystem::path alt, dir;
    std::unique_ptr<TForm1> form;
};
