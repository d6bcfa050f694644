#pragma once
// Playback following the capture's clock by resampling.
//
// Two sound devices never run at exactly one rate; the samples waiting for playback creep up
// or down. Tgleichlaufregler watches that fill once per playback request and decides, like the
// delay-locked loops of audio bridges, by how many parts per million the playback must read
// faster or slower; Tgleichlauf plays through a variable-ratio resampler at that ratio. While
// the clocks agree (no drift to be seen, the fill near its target) it plays the samples
// untouched, one for one, with no resampler in the path. A stall or a pile-up is handled once,
// with a short cross-fade, and the loop starts afresh.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Tsamplefifo;
class VResampler;

// Where the capture's clock stands, from below. A sound server hands captured sound over in
// pieces of its own, and a block reaches the queue only with the piece that holds its last
// sample: blocks come up to a piece late (here up to 28 ms, 80 or 100 ms apart), and a fill
// reckoned from their moments jitters by a hundred samples. The earliest blocks, though, keep
// to one line to half a millisecond: that line is the capture's clock, fitted to the last
// seconds' blocks from below (the edge of their lower hull across the middle). A block far
// before its line, every block of a second and a half far after it (the capture restarted, lost
// sound, or the server hands it over later now, as when another stream changes its pieces), or
// a second without a block starts the line afresh. The slope stays through that (the clock is
// the same), and until the points span some seconds: over a second or two the earliest blocks'
// scatter alone makes a slope of a thousand ppm, which the loop would follow.
//
// The earliest blocks do not lie on a line, though, but on a sawtooth: a block's lateness is
// where its end falls in the server's piece, and with blocks of 92.9 ms and pieces of 20 ms
// that phase creeps by a fixed step, so the earliest blocks come later and later for some six
// seconds (at about 250 ppm), then one comes on time again. The hull's edge joins two such
// bottoms a few seconds apart, and their scatter makes its slope wander by 40 ppm (rms), which
// moves the fill like a drift of the clocks. Once the points hold three whole stretches of eight
// seconds, the slope comes from a line through each stretch's earliest block, over the last
// minute and a half: each such stretch holds a bottom, and the line through many is good to a
// few ppm (live, 5 ppm rms where the hull's edge gave 40).
class Taufnahmeuhr {
public:
    // rate: samples per second; block: samples per block. Another device: no slope yet.
    void einstellen(double rate, int block) noexcept;
    void neustart() noexcept; // afresh from the next block, with the slope so far
    // As a block reaches the queue: ns on the steady clock. Its due time, ns: never after the
    // moment given.
    std::int64_t block(std::int64_t ns) noexcept;
    // The playback ran dry: the next two blocks, if both late on the line, start it afresh.
    void leergelaufen() noexcept { leer_ = true; }

    static constexpr int punktegroesst = 1024; // points kept: about 95 s of whole blocks
    static constexpr int huellegroesst = 256;  // the newest of them on the hull: about 24 s
    static constexpr double frueh = 0.005;     // s before the line that start it afresh
    static constexpr double spaet = 0.015;     // s after it, every block for ...
    static constexpr double spaetzeit = 1.5;   // ... this long (s), that start it afresh
    static constexpr double steigungszeit = 5; // s the points span before they give the slope
    static constexpr double stueckzeit = 8;    // s of points that hold a bottom of the sawtooth
    static constexpr int stueckemin = 3;       // whole such stretches before they give the slope

private:
    void gerade() noexcept; // the line through the points
    bool bodengerade(double& b) const noexcept; // the slope through the sawtooth's bottoms
    double soll(double k) const noexcept { return a_ + b_ * (k - k0_); }
    double spaetestes(double sek) const noexcept; // the latest point of the last sek, s after the line
    double periode_ = 1024 / 11025.0;
    int je_ = 1;              // blocks per point: a point is the earliest of about 1024 samples' blocks
    std::int64_t null_ = 0;   // ns of the first block: times count from there
    std::int64_t letzte_ = 0; // ns of the latest block
    std::int64_t k_ = 0;      // blocks since then
    // Per block, its moment minus k nominal periods: a capture on another clock drifts in it.
    double gmin_ = 0, gk_ = 0; // the point being gathered: its earliest, and that block
    int gn_ = 0;
    double pk_[punktegroesst] = {}, px_[punktegroesst] = {};
    int pn_ = 0, pa_ = 0; // points held, index of the oldest
    int spaet_ = 0;       // points in a row far after the line
    double a_ = 0, b_ = 0, k0_ = 0; // the line: its value at block k0_, its slope per block
    bool linie_ = false;
    bool steigung_ = false; // the slope measured on this device
    double versatz_ = 0;    // s the due times keep below the line: its lag before the slope came
    bool leer_ = false;     // the playback ran dry, and no block since said whether it came late
    bool verdacht_ = false; // ... one block did: the next one tells
    double bezug_ = 0;      // s after the line that counts as late then
};

// The loop, free of devices and threads: fed the fill before each request, it says whether
// to resample and at which ratio. Time is counted in played samples.
class Tgleichlaufregler {
public:
    // rate: samples per second; anfrage: samples per request; ziel: the fill to hold.
    void einstellen(double rate, int anfrage, double ziel) noexcept;
    // How far below its target the loop leaves the fill alone, and may hold it for minutes.
    static double untenfuer(int anfrage) noexcept { return std::max(48.0, 0.5 * anfrage); }
    // Forgets what it learned: one for one, no drift known, the target as set.
    void neustart() noexcept;
    // After a dropout on the same two clocks: the fill starts afresh at its target, as a new
    // stretch of the drift's measure; a drift already measured stays, and the playback goes on
    // resampling at it instead of playing one for one for the seconds a new measure takes.
    // Without a measured drift, the same as neustart.
    void weiter() noexcept;

    // Once per request of n samples: the fill (samples waiting, capture's progress included)
    // just before the request is served.
    void messen(double fuellung, int n) noexcept;

    // A step of the sound server's (not drift) was left out of the fill at once; `neu`: the fill
    // now, minus the target.
    void versetzen(double neu) noexcept;
    // The fill stepped by `hoehe` (the server's silence, a dip, not drift), and samples may have
    // been left out: the drift's measure takes the fill after it as a new stretch. `delle`: a dip
    // or the way back from it, which neither the watch before resampling nor the pull of the
    // fill to its target takes in; a dip not back within a few seconds is a step down for good.
    void stufe(double hoehe, bool delle = false) noexcept;

    bool umrechnen() const noexcept { return umrechnen_; }
    // Input samples read per played sample, minus one: positive reads faster (the capture
    // clock is ahead). 0 while one for one.
    double abweichung() const noexcept { return umrechnen_ ? rho_ : 0.0; }
    double fehler() const noexcept { return ef_; } // filtered fill minus target, samples
    double ziel() const noexcept { return ziel_; }

    static constexpr double grenze = 2000e-6;    // the ratio stays within 1 ± this
    static constexpr double anlauf = 2.0;        // s after a start that are not watched
    // s after a start before the drift's measure begins: until its points span five seconds the
    // capture's clock has no slope, and a drifting capture's fill climbs in stairs meanwhile,
    // steeper than the drift (at +200 ppm, 280 ppm over the first seconds).
    static constexpr double messbeginn = 6.0;
    static constexpr double einschaetzen = 8.0;  // s of watching before a drift is acted on
    static constexpr double driftschwelle = 50e-6; // a drift this large leaves one-for-one ...
    static constexpr double fruehdrift = 3000e-6;  // ... and this large, over s measured (ppm s)
    // So does a fill off by half the reserve below the target or a whole reserve above it (at
    // least 48 samples): up to there a late block is still covered, and the sound is untouched.
    double fuellschwelle(bool unten) const noexcept { return unten ? unten_ : oben_; }
    static constexpr double aussenzeit = 1.5;     // s the fill stays off before that counts
    static constexpr double ruheppm = 15e-6;       // back to one-for-one with a drift below this ...
    static constexpr double ruhezeit = 10.0;       // ... and the fill well inside its band, for this long, s
    static constexpr double heimwandern = 100e-6;  // the target's way home with no drift

private:
    void regressionneu() noexcept;
    void fuellungneu() noexcept; // the fill's own state afresh, at the target as set
    void fensterneu() noexcept;  // the quarter-second windows afresh, none waiting

    double rate_ = 11025, ziel0_ = 0, ziel_ = 0, unten_ = 48, oben_ = 48;
    double messab_ = 0;      // s: when the drift's measure began
    double liniendrift_ = 0; // the drift until that measure has its seconds
    double kp_ = 0, tauf_ = 6.0;
    bool umrechnen_ = false, anfang_ = true;
    bool vondrift_ = false; // resampling started from a measured drift
    bool vonoben_ = false;  // ... or for a fill above the band
    bool driftda_ = false;  // ... and the drift has since been measured
    double seit_ = 0;       // ... at this time
    double ef_ = 0, rho_ = 0, zeit_ = 0, ruhig_ = 0, aussen_ = 0;
    double delle_ = 0, dellezeit_ = 0; // how deep the fill dips now, and since when
    static constexpr double dellenzeit = 4.0; // s a dip may last
    // The drift, measured all along: least-squares lines through the fill as it would stand
    // without the resampler (the fill plus `zusatz_`), one slope for all, a level of its own
    // for each stretch between the server's steps and the capture's dips, the older seconds
    // weighing less. The resampler reads at that drift, plus a little to pull a fill more than a
    // few samples off its target back: the pitch then follows the clocks, not the fill's jitter. A step's height,
    // measured only to a few samples, never enters the slope.
    double zusatz_ = 0;
    // Early on, with few seconds in short stretches, the slope is uncertain, and it is taken in
    // only as far as it stands clear of its uncertainty: a start on a fill that just stepped
    // would otherwise read hundreds of ppm off for seconds.
    double w0_ = 0, k0_ = 0;                             // all windows and stretches, weighted
    double sxx_ = 0, sxy_ = 0, syy_ = 0;                 // the stretches closed, about their means
    double a0_ = 0, at_ = 0, au_ = 0, att_ = 0, atu_ = 0, auu_ = 0; // the stretch now, its time from `a0zeit_`
    double a0zeit_ = 0;
    void abschnittneu() noexcept;
    // Medians over quarter seconds, robust against single requests far off, taken in two
    // windows late: time and value of the windows waiting, and the window being gathered.
    static constexpr int fenstergroesst = 128;
    double warte_[2][2] = {};
    int wartend_ = 0, fn_ = 0;
    double fwerte_[fenstergroesst] = {}, fdauer_ = 0;
    void fenster(double u, double dt) noexcept;
    // A window far off the line is not taken in: the fill may rise or fall faster than any
    // drift of the clocks (a sound server's requests coming later or earlier from then on), and
    // a few seconds of that at the end of a short stretch would read as hundreds of ppm. So the
    // windows wait a second before they are taken in; a window off the line takes those before
    // it on its side with it (a rise starts within what counts as on the line). Back on the
    // line, such windows are forgotten; off it, on one side, for `versetztzeit`, the fill stands
    // at a new level: a new stretch from there, held where it stands.
    void pruefen(double t, double u, double vergessen) noexcept;
    void aufnehmen(double t, double u, double vergessen) noexcept;
    void vorneaufnehmen(double vergessen) noexcept; // the waiting windows into the stretch now
    bool abseits(double t, double u, double& ab) noexcept;
    static constexpr int vornegroesst = 4;
    double vorne_[vornegroesst][3] = {}; // time, value, distance from the line
    int vorn_ = 0;
    int abseits_ = 0;            // windows off the line in a row, on one side
    bool abseitsoben_ = false;   // ... above it
    bool versetzt_ = false;      // a new level was found by the latest window
    double fensterfuellung_ = 0; // the fill (without `zusatz_`) as the latest window saw it
    double skala_ = 0;           // the windows' mean distance from the line; 0: not known yet
    static constexpr double versetztzeit = 2.0; // s
    static constexpr double gedaechtnis = 60.0; // s
    static constexpr double zugzeit = 60.0;     // s: a fill off its target comes back in about this,
    static constexpr double zuggrenze = 10e-6;  // ... at this much beside the drift at the most
    // The pull of a fill `ab` samples off, as a ratio: a fill far off (below the band, as a
    // slower capture leaves it before the drift is known) comes back over minutes instead of
    // putting the pitch tens of ppm beside the clocks' mismatch for one.
    double zug(double ab) const noexcept { return std::clamp(kp_ * ab, -zuggrenze, zuggrenze); }
    static constexpr double freifuellung = 8.0; // samples off the target that are not pulled
    double gemessenedrift() const noexcept;     // input samples per played sample, minus one
    // Samples per second; false: too few yet.
    bool driftmass(double& b, double& sigma, bool mitwartenden = true) const noexcept;
    void driftneu() noexcept;
    // Least squares of the fill over time while one for one: its slope is the drift.
    double s0_ = 0, st_ = 0, se_ = 0, stt_ = 0, ste_ = 0, see_ = 0, t0_ = 0;
    // The same fill as means over seconds, for a second opinion: a small step of the server's
    // (too small to be left out) makes a line with a slope too, but one step fits it better.
    double sekunde_ = 0, sekundensumme_ = 0;
    int sekundenzahl_ = 0, punkte_ = 0;
    static constexpr int punktegroesst = 64;
    double punktzeit_[punktegroesst] = {}, punktwert_[punktegroesst] = {};
    bool eherstufe() const noexcept; // true also with fewer than four points
};

// Steps of the fill. A playback request that comes too late for the sound server leaves it
// playing silence, and from then on every sample waits that much longer: the fill steps up
// and stays there, on one clock as on two. Medians over quarter-second windows, compared half a
// second apart, tell such a step from the creep of two clocks (at the ratio's limit 11 samples
// in half a second) and from the jitter of single requests.
class Tstufenwaechter {
public:
    // rate: samples per second; anfrage: samples per request.
    void einstellen(double rate, int anfrage) noexcept;
    // The fill taken as sitting at its target.
    void neustart() noexcept;
    // Once per request: the fill minus its target. The samples to leave out now: a step up that
    // has settled, down to where the fill settled after the start; 0 for none.
    double messen(double abstand) noexcept;
    double schwelle() const noexcept { return schwelle_; }
    // The step the latest call saw, up or down, whether left out or not; 0 for none. A capture
    // that comes late for a second or two makes the fill dip and come back: both steps are seen,
    // so that the drift's measure, which takes them out, keeps neither.
    double gesehen() const noexcept { return gesehen_; }
    // That step is a dip or the way back from one.
    bool delle() const noexcept { return delle_; }
    // The fill minus its target, as the latest window saw it (after a step left out: where it
    // went back to).
    double stand() const noexcept { return vorher_[2]; }
    // A step was left out by `mehr` samples more than measured (negative: fewer).
    void nachgesprungen(double mehr) noexcept
    {
        for (double& v : vorher_) v -= mehr;
    }

private:
    static constexpr int groesst = 128;
    static constexpr int anfangsfenster = 32;         // windows (8 s) after a start ...
    static constexpr double anfangsschwelle = 32.0;   // ... in which a step up must be this high
    double werte_[groesst] = {};
    int fenster_ = 22, n_ = 0, fenster_gezaehlt_ = 0;
    double schwelle_ = 32, gesehen_ = 0;
    double heim_ = 0; // where the fill settled after the start, relative to its target
    // Where the fill stood before its latest step down, and for how many windows more a step
    // up counts as its way back, which is left out only as far as it goes beyond that.
    double vordip_ = 0;
    int dipfenster_ = 0;
    bool delle_ = false;
    double vorher_[3] = {}; // medians of the last three windows, the oldest first
};

class Tgleichlauf {
public:
    Tgleichlauf();
    ~Tgleichlauf();
    Tgleichlauf(const Tgleichlauf&) = delete;
    Tgleichlauf& operator=(const Tgleichlauf&) = delete;

    // Outside the audio thread, with playback stopped: everything the sound path will need
    // is allocated here. anfrage: samples per playback request; block: samples the capture
    // delivers at once (a block, or a part of one in the low-delay mode).
    // reserve: samples kept beyond the request read now against a late block; negative: one
    // request, as a device that plays silence when the queue runs dry needs. A playback that
    // waits for the block instead (the sound server's own buffer covering the wait) keeps none.
    void einstellen(double rate, int anfrage, int block = 1024, int reserve = -1);
    // The fill to hold before a request: a block (capture delivers whole blocks), two requests
    // (one read now, one in reserve against a late block) and what the resampler reads ahead.
    // In parts of a block, the reserve holds at the bottom of the loop's band too: a part comes
    // with every request, so a late one is far likelier, and the loop may keep the fill at that
    // bottom for minutes. (Whole blocks keep their delay; there a late block is rare.)
    static double zielfuer(int anfrage, int block = 1024) noexcept
    {
        return block + 2.0 * anfrage + halb + (block < 1024 ? Tgleichlaufregler::untenfuer(anfrage) : 0.0);
    }

    // The fill this playback holds: as zielfuer, with its own reserve.
    double sollfuellung() const noexcept
    {
        return block_ + anfrage_ + reserve_ + halb + (block_ < 1024 ? Tgleichlaufregler::untenfuer(anfrage_) : 0.0);
    }
    // Playback thread: whether n samples can be played now without running dry (with the
    // resampler's look-ahead at the ratio's limit), so a caller that may wait for the next block
    // asks before it plays.
    bool reicht(const Tsamplefifo& fifo, std::size_t n) const noexcept;

    // Playback thread: n samples into `aus`. `wartend`: the samples in the queue plus those
    // the capture has taken since its last block reached it (0..1024), read together. False
    // when the queue ran dry: the rest is silence, and playback waits for a block again (the
    // caller's part).
    bool spielen(Tsamplefifo& fifo, double wartend, std::int16_t* aus, std::size_t n) noexcept;
    // The next request starts afresh: target fill first, then the loop from scratch, or, after
    // this one's own dropout, with the drift it measured (the clocks are still the same two).
    void neustart() noexcept { frisch_ = true; }
    // Any thread: the clocks may no longer be the ones measured (another capture device): the
    // next fresh start forgets the drift even after a dropout.
    void vergessen() noexcept { vergessen_.store(true, std::memory_order_relaxed); }

    // For any thread: the ratio in use (ppm, 0 while one for one), the fill measured before the
    // latest request, and counts of cross-faded jumps and of switches between the two paths.
    double ppm() const noexcept { return ppm_.load(std::memory_order_relaxed); }
    double fuellung() const noexcept { return fuellung_.load(std::memory_order_relaxed); }
    std::uint64_t spruenge() const noexcept { return spruenge_.load(std::memory_order_relaxed); }
    std::uint64_t wechsel() const noexcept { return wechsel_.load(std::memory_order_relaxed); }
    bool umrechnend() const noexcept { return umrechnend_.load(std::memory_order_relaxed); }

    const Tgleichlaufregler& regler() const noexcept { return regler_; }

private:
    std::size_t holen(Tsamplefifo& fifo, std::size_t bis) noexcept; // input up to position bis
    double vorrat() const noexcept; // samples read but not yet played (centre of the resampler)
    void direkt(std::int16_t* aus, std::size_t n) noexcept;
    void resampeln(std::int16_t* aus, std::size_t n) noexcept;
    void anfangen(Tsamplefifo& fifo) noexcept;
    void einsteigen() noexcept; // one for one -> resampling
    void aussteigen(std::int16_t* aus, std::size_t n) noexcept; // resampling -> one for one
    // Leaves out about `zuviel` samples with a cross-fade; what it left out beyond `zuviel`
    // (negative: short of it), as the far side's start was chosen to match the near side.
    double springen(Tsamplefifo& fifo, std::int16_t* aus, std::size_t n, double zuviel) noexcept;
    std::uint64_t anschluss(std::uint64_t von, std::uint64_t ab, std::uint64_t ziel, std::size_t n) const noexcept;
    // How far from its measure a cross-fade's far side may start: half the period of a 345 Hz
    // tone (a CW note's pitch and above), and a delay of 1.5 ms at the most.
    static constexpr std::uint64_t anschlussweite = 16;
    std::int16_t an(std::uint64_t pos) const noexcept { return ring_[pos & maske]; }

    static constexpr std::size_t ringgroesse = 8192, maske = ringgroesse - 1;
    double rate_ = 11025;
    int anfrage_ = 256;
    int block_ = 1024;
    int reserve_ = 256;
    Tgleichlaufregler regler_;
    Tstufenwaechter stufen_;
    std::unique_ptr<VResampler> resampler_;
    static constexpr int halb = 32; // the resampler's half length: it reads this far ahead of its centre
    std::vector<std::int16_t> ring_;  // what was taken from the queue, by position
    std::vector<float> ein_, aus_;    // resampler buffers
    std::uint64_t geholt_ = 0;        // ring_ holds positions up to here (exclusive)
    std::uint64_t direkt_ = 0;        // next sample to play one for one
    std::uint64_t gelesen_ = 0;       // next sample for the resampler
    bool umrechnen_ = false, frisch_ = true;
    bool behalten_ = false; // the next fresh start follows a dropout of ours: the drift stays
    std::atomic<bool> vergessen_{false};
    std::atomic<double> ppm_{0}, fuellung_{0};
    std::atomic<std::uint64_t> spruenge_{0}, wechsel_{0};
    std::atomic<bool> umrechnend_{false};
};
