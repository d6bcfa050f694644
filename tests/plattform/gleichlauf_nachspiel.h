#pragma once
// A live run's device timing (OHRWALD_TAKTSPUR) played again through the clock loop exactly as
// the playback callback drives it: every block reaching the queue and every playback request at
// the moment it came. The loop is deterministic, so a replay shows what it did live and what a
// changed loop would have done on the same sound server's timing.
#include <cstdint>
#include <string>
#include <vector>

namespace gleichlaufspur {

// When the capture's blocks are due. A sound server hands captured sound over in fragments of
// its own, and a block is complete only with the fragment that holds its last sample: blocks
// reach the queue up to a fragment late, and a fill reckoned from those moments (samples queued
// plus the capture's progress since its latest block) jumps by a hundred samples and more from
// block to block. A delay-locked loop on the blocks' moments, as audio bridges filter the period
// times of their devices, gives where the capture's clock stands instead: smooth to a sample or
// two, following the capture's true rate. A block far off its due time (a stall, blocks handed
// over in a burst, a restart) starts it afresh from that block.
// Tried in the live path: on a ten-minute run across two sinks it held the ratio far steadier,
// but with it the delay of some runs on one clock came out 7 to 30 ms longer: it follows the
// blocks' middle, whose phase wobbles by milliseconds. The live path counts from the line of the
// earliest blocks instead (Taufnahmeuhr); this stays for comparison.
class Tblockuhr {
public:
    // rate: samples per second; block: samples per block.
    void einstellen(double rate, int block) noexcept;
    void neustart() noexcept { n_ = 0; }
    // Capture thread, as a block reaches the queue: ns on the steady clock. The due time of this
    // block, ns.
    std::int64_t block(std::int64_t ns) noexcept;
    // Samples the capture has taken since the block due at `faellig` (0: none yet): negative
    // while a block that came early is not yet due.
    static double fortschritt(std::int64_t jetzt, std::int64_t faellig, double rate, int block) noexcept;

    static constexpr double bandbreite = 0.05; // Hz

private:
    double periode_ = 0.0929; // s per block, nominal
    double t0_ = 0, t1_ = 0, e2_ = 0; // s: this block's due time, the next one's, the period
    std::int64_t null_ = 0;           // ns the times count from
    int n_ = 0;                       // blocks since the start
    int seit_ = 0;                    // ... since the latest block far off
};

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

// Where the fill counts the capture's progress from: the capture's clock, as the live path
// (Taufnahmeuhr); the blocks' due times on a loop through their moments (Tblockuhr); the blocks'
// moments themselves, as the live path with OHRWALD_AUFNAHMEUHR=0.
enum class Tuhrart { huelle, mittel, roh };

// teil: samples the playback waits for before it starts (a block). reserve: as
// Tgleichlauf::einstellen (negative: one request; playing straight into the server, the live
// path keeps 128).
Tnachspiel nachspielen(const std::vector<Tereignis>& ereignisse, double rate = 11025, int teil = 1024,
                       Tuhrart uhr = Tuhrart::huelle, int reserve = -1);

// The clocks' mismatch over [von, bis) s: capture's rate over playback's minus one, in ppm.
double abstand(const std::vector<Tereignis>& ereignisse, double von, double bis);

} // namespace gleichlaufspur
