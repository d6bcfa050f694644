#pragma once
// Shared set-up of the display tests: a GUI application on the offscreen platform, a window
// double that records every copy and keeps what it was shown, and a fixture that starts from
// fresh pictures and settings.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <gtest/gtest.h>

#include "analyse/analyse.h"
#include "kern/config.h"
#include "kern/kopien.h"
#include "kern/settings.h"
#include "oberflaeche/grafik/grafik.h"

inline void guistart()
{
    static int argc = 1;
    static char name[] = "grafik_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // tests never need a display
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

struct Taufruf {
    int sx, sy, w, h, x, y;
    bool operator==(const Taufruf&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Taufruf& a)
{
    return o << "(" << a.sx << "," << a.sy << " " << a.w << "x" << a.h << " -> " << a.x << ","
             << a.y << ")";
}

class Tfensterdouble : public Tfenster {
public:
    Tfensterdouble()
    {
        bildschirm.create(skinbreite, skinhoehe);
        bildschirm.fuellfarbe(0xFF00FF); // a colour no picture uses: shows what never arrived
        bildschirm.fillrect(0, 0, skinbreite, skinhoehe);
    }
    void kopieren(const Tbitmap& bild, int sx, int sy, int w, int h, int x, int y) override
    {
        aufrufe.push_back({sx, sy, w, h, x, y});
        quellen.push_back(&bild);
        bitblt(bildschirm, x, y, w, h, bild, sx, sy);
    }
    void leeren()
    {
        aufrufe.clear();
        quellen.clear();
    }
    std::vector<Taufruf> aufrufe;
    std::vector<const Tbitmap*> quellen;
    Tbitmap bildschirm;
};

constexpr std::uint32_t lcdtest = 0x789068; // "LCDgrün"

class Grafiktest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guistart();
        bilder = {};
        grafik = {};
        settings = Tsettings{};
        kopien = Tkopien{};
        analyse = Tanalyse{};
        configstartwerte();
        settings.lcdfarbe = lcdtest;
        bilderinit();
        grafikinit();
        grafik.fenster = &fenster;
    }
    void TearDown() override { grafik.fenster = nullptr; }

    Tfensterdouble fenster;
};

// Folder for the PNGs a person looks at.
inline std::string ausgabe(const std::string& datei)
{
    std::filesystem::create_directories(GRAFIK_AUSGABE);
    return std::string(GRAFIK_AUSGABE) + "/" + datei;
}

inline void speichern(const Tbitmap& b, const std::string& datei)
{
    ASSERT_TRUE(b.bild().save(QString::fromStdString(ausgabe(datei))));
}

// Every pixel of the rectangle (l,t,r,b) of `b` has colour c.
inline ::testing::AssertionResult einfarbig(const Tbitmap& b, int l, int t, int r, int u, std::uint32_t c)
{
    for (int y = t; y < u; ++y)
        for (int x = l; x < r; ++x)
            if (b.pixel(x, y) != c)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << std::hex << b.pixel(x, y)
                       << ", expected " << c;
    return ::testing::AssertionSuccess();
}
