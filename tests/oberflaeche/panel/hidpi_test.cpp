// The main window on a screen of twice the pixel density: the skin is shown at twice its
// size without blur, and the spots are hit where they are drawn.
#include "formfixture.h"

#include "kern/settings.h"

namespace {

class Hidpi : public Form {
protected:
    void SetUp() override
    {
        qputenv("QT_SCALE_FACTOR", "2"); // before the application exists
        Form::SetUp();
    }
};

TEST_F(Hidpi, SkinIsShownScaledByAWholeFactorPixelForPixel)
{
    starten();
    const QImage bild = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(form->devicePixelRatio(), 2.0);
    ASSERT_EQ(bild.size(), QSize(1080, 368));
    const QImage& skin = form->flaeche();
    // Every skin pixel becomes a 2 x 2 block of exactly its colour: no smoothing at any edge.
    int abweichungen = 0;
    for (int y = 0; y < 184; ++y)
        for (int x = 0; x < 540; ++x) {
            const QRgb c = skin.pixel(x, y);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    if (bild.pixel(2 * x + dx, 2 * y + dy) != c) ++abweichungen;
        }
    EXPECT_EQ(abweichungen, 0);
}

TEST_F(Hidpi, ClicksMapBackToSkinPixels)
{
    starten();
    EXPECT_EQ(form->size(), QSize(540, 184)) << "the window keeps the skin's size in its own units";
    EXPECT_EQ(form->skinpunkt({430.75, 44.5}), QPoint(430, 44));
    klick({430.75, 44.5}); // device pixel 861: still skin column 430, outside the spot
    EXPECT_EQ(settings.aktivetaste, 0);
    klick({431.25, 44.5});
    EXPECT_EQ(settings.aktivetaste, 1);
    klick({517.5, 123.5});
    EXPECT_EQ(settings.anzeigemodus, 1);
}

} // namespace
