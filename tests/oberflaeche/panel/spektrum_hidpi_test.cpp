// The spectrum window on a screen of twice the pixel density: the waterfall is drawn at the
// device resolution, one picture pixel per screen pixel, and clicks tune where they land.
#include "formfixture.h"

#include <cmath>

#include <QDir>

#include "oberflaeche/panel/spektrumanschluss.h"
#include "oberflaeche/panel/spektrumflaeche.h"
#include "kern/blockring.h"
#include "kern/settings.h"

namespace {

class SpektrumHidpi : public Form {
protected:
    void SetUp() override
    {
        qputenv("QT_SCALE_FACTOR", "2"); // before the application exists
        Form::SetUp();
        blockring = {};
    }
    void TearDown() override
    {
        spektrumende();
        Form::TearDown();
    }
};

TEST_F(SpektrumHidpi, WaterfallHasOnePicturePixelPerScreenPixelAndClicksHitTheirFrequency)
{
    starten();
    spektrumoeffnen();
    Tspektrumfenster& f = *spektrumfenster();
    f.resize(1000, 600);
    ASSERT_EQ(f.devicePixelRatio(), 2.0);

    f.takt(); // the window's reader takes its place in the ring before the tone comes
    // A steady tone, block after block, as the audio thread hands them over.
    std::int32_t ein[blocklen], aus[blocklen];
    const double ton = 2000.0;
    for (int k = 0; k < 12; ++k) {
        for (int i = 0; i < blocklen; ++i) {
            ein[i] = aus[i] = static_cast<std::int32_t>(std::lround(
                10000 * std::sin(2 * 3.141592653589793 * ton * double(k * blocklen + i) / samplerate)));
        }
        blockringschreiben(ein, aus);
    }
    ASSERT_TRUE(f.takt());
    const QImage bild = f.flaeche()->grab().toImage();
    ASSERT_EQ(bild.devicePixelRatio(), 2.0);
    const Tplot& p = f.flaeche()->plot();
    const QImage& wasser = f.wasser().bild();
    EXPECT_EQ(wasser.width(), static_cast<int>(p.wasser.width() * 2));
    EXPECT_EQ(wasser.height(), static_cast<int>(p.wasser.height() * 2));
    // The screen shows the waterfall's pixels unchanged: no smoothing between them.
    const QImage schirm = bild.convertToFormat(QImage::Format_RGB32);
    const int x0 = static_cast<int>(p.wasser.left() * 2), y0 = static_cast<int>(p.wasser.top() * 2);
    int abweichungen = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < wasser.width(); ++x)
            if (schirm.pixel(x0 + x, y0 + y) != wasser.pixel(x, y)) ++abweichungen;
    EXPECT_EQ(abweichungen, 0);
    // The tone's line is there, at its frequency's screen pixel.
    const int spalte = static_cast<int>(ton / nyquist * wasser.width());
    EXPECT_GT(qGreen(wasser.pixel(spalte, 0)), 200);
    EXPECT_LT(qGreen(wasser.pixel(spalte - 60, 0)), 50);

    const QPointF pos(p.x(1234.0), p.spektrum.center().y());
    QMouseEvent druck(QEvent::MouseButtonPress, pos, f.flaeche()->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.flaeche(), &druck);
    QMouseEvent los(QEvent::MouseButtonRelease, pos, f.flaeche()->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.flaeche(), &los);
    EXPECT_NEAR(position(Teil::bf1mittefrq), 1234, nyquist / p.spektrum.width() / 2 + 0.5);
    EXPECT_TRUE(settings.bf1aktiv);
    QDir().mkpath(QStringLiteral(SPEKTRUM_AUSGABE));
    f.grab().save(QStringLiteral(SPEKTRUM_AUSGABE "/hidpi.png"));
}

} // namespace
