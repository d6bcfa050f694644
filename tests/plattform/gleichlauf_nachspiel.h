#pragma once
// A live run's device timing (OHRWALD_TAKTSPUR) played again through the clock loop exactly as
// the playback callback drives it: every block reaching the queue and every playback request at
// the moment it came. The loop is deterministic, so a replay shows what it did live and what a
// changed loop would have done on the same sound server's timing.
#include <cstdint>
#include <string>
#include <vector>

#include "plattform/audio_gleichlauf.h"

namespace gleichlaufspur {

struct Tereignis {
    std::int64_t ns = 0;
    std::uint32_t n = 0;
    int art = 0;       // 0 block, 1 request (others are ignored)
    double wert = 0;
};

// False when the file cannot be read. Blocks and requests only, by time.
bool lesen(const std::string& datei, std::vector<Tereignis>& ereignisse);

struct Tanfrage {
    double t = 0;       // s since the first event
    double ppm = 0;     // the loop's ratio after the request
    double fuellung = 0;
    bool leer = false;  // ran dry
    bool sprung = false;
    bool wechsel = false;
};

struct Tnachspiel {
    std::vector<Tanfrage> anfragen;
    std::uint64_t spruenge = 0, wechsel = 0, leerlaeufe = 0;
    // The samples truly queued before each request from 30 s on (no capture progress counted):
    // their mean, which with the server's share makes the delay, and the fewest.
    double schlangemittel = 0, schlangemin = 0;
    // The two clocks' rates against the steady clock, samples per second, over the whole run,
    // and the capture's ahead of the playback's in ppm.
    double aufnahmerate = 0, wiedergaberate = 0, abstandppm = 0;
};

// teil: samples the playback waits for before it starts (a block).
// roh: the fill reckoned from the blocks' moments as they came, as before the capture's clock
// (Tblockuhr), not from when they were due.
Tnachspiel nachspielen(const std::vector<Tereignis>& ereignisse, double rate = 11025, int teil = 1024, bool roh = false);

// The clocks' mismatch over [von, bis) s: capture's rate over playback's minus one, in ppm.
double abstand(const std::vector<Tereignis>& ereignisse, double von, double bis);

} // namespace gleichlaufspur
