#include "pegelfixture.h"

#include <atomic>
#include <cmath>
#include <thread>


namespace {

using Pegelkette = Pegel;

// The display reads the copies and levels (and writes levels back) while the audio thread
// runs the chain and the dialog moves the sliders: no data race, no torn value.
TEST_F(Pegelkette, DisplayAndDialogRunAlongsideTheChain)
{
    settings.tonaktiv = true;
    settings.tonfrequenz = 800;
    settings.dynverstaktiv = true;
    settings.levelmodus = effektiv;
    std::atomic<bool> fertig{false};
    std::thread anzeige([&] {
        std::int32_t roh[blocklen], work[blocklen];
        int takt = 0;
        while (!fertig.load()) {
            kopienlesen(roh, work);
            for (int n = 0; n < blocklen; ++n) {
                // Every copied sample is one the chain wrote: a whole value, in range.
                if (roh[n] < -2000 || roh[n] > 2000) ADD_FAILURE() << roh[n];
            }
            if (kopien.pegelein < 1.0) kopien.pegelein = 1.0;
            settings.rauschpegel = -50 + (takt % 40);
            settings.sperrpegel = -50 + (takt % 3);
            ++takt;
        }
    });
    auto signal = sinus(800.0, 2000.0);
    for (int b = 0; b < 300; ++b) laufen(1, signal);
    fertig = true;
    anzeige.join();
    EXPECT_NEAR(kopien.pegelein, 2000.0 / std::sqrt(2.0), 20.0);
}

// The click belongs to the output conversion: the chain leaves both the flag and the sound.
TEST_F(Pegelkette, LeavesTheClickToTheOutputConversion)
{
    blocks.clickflag = true;
    laufen(1, konstant(0));
    EXPECT_EQ(blocks.clickblock[0], 0);
    EXPECT_TRUE(blocks.clickflag);
}

} // namespace
