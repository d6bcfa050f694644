// The UI thread redesigns while the audio thread filters: no lock, no data race (run under
// ThreadSanitizer), and the chain stays finite with a mixture of old and new coefficients.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "stufen/filter/filterdesign.h"
#include "stufen/filter/filterkette.h"
#include "filterhilfe.h"
#include "kern/settings.h"
#include "kern/denormals.h"

using namespace filterhilfe;

TEST(FilterThreads, RedesignWhileFiltering)
{
    allesnull();
    settings.tpaktiv = settings.hpaktiv = settings.bf1aktiv = settings.bf2aktiv = true;
    settings.bf1einrasten = settings.bf2einrasten = true;
    settings.bf2sperre = true;
    settings.bf1mittefrq = 1000;
    settings.bf2mittefrq = 2000;
    settings.bf1breite = settings.bf2breite = 0.1;
    filterupdate();

    std::atomic<bool> fertig{false};
    std::thread ui([&] {
        for (int i = 0; !fertig.load(); ++i) {
            settings.hptpcharakter = i % 2;
            settings.tpordnung = 1 + i % 5;
            settings.hpordnung = 1 + (i / 5) % 5;
            settings.tpgrenzfrq = 1000 + (i * 37) % 3000;
            settings.hpgrenzfrq = 20 + (i * 13) % 900;
            settings.bf1mittefrq = 800 + i % 400;
            settings.bf1einrasten = i % 3 != 0;
            filterupdate();
            std::this_thread::yield();
        }
    });
    // While the design changes under it, each change starts the sections' state on new
    // coefficients: a transient, up to 17 times the input on a loaded machine (a high order of
    // Chebyshev's taking over another's state), but never an overflow of the work block.
    std::int64_t groesste = 0;
    std::thread audio([&] {
        flushdenormals();
        for (int b = 0; b < 300; ++b) {
            sinusblock(std::int64_t(b) * blocklen, {{1000, 8000}, {1900, 4000}, {150, 4000}});
            filterkette();
            for (std::int32_t s : blocks.workblock) groesste = std::max<std::int64_t>(groesste, std::llabs(s));
        }
        fertig = true;
    });
    audio.join();
    ui.join();
    EXPECT_LT(groesste, std::int64_t{1} << 30);
    // Once the design stands, the chain settles: a mixture of old and new coefficients left
    // behind would keep it ringing or growing.
    std::int64_t danach = 0;
    for (int b = 300; b < 400; ++b) {
        sinusblock(std::int64_t(b) * blocklen, {{1000, 8000}, {1900, 4000}, {150, 4000}});
        filterkette();
        if (b < 350) continue;
        for (std::int32_t s : blocks.workblock) danach = std::max<std::int64_t>(danach, std::llabs(s));
    }
    EXPECT_LT(danach, 40000) << "still ringing after the design stood";
    EXPECT_TRUE(std::isfinite(settings.bf1mitteist.load()));
}
