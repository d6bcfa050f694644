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

    // Once per request of n samples: the fill (samples waiting, capture's progress included)
    // just before the request is served.
    void messen(double fuellung, int n) noexcept;

    // A step of the sound server's (not drift) was left out of the fill at once; `neu`: the fill
    // now, minus the target.
    void versetzen(double neu) noexcept;

    bool umrechnen() const noexcept { return umrechnen_; }
    // Input samples read per played sample, minus one: positive reads faster (the capture
    // clock is ahead). 0 while one for one.
    double abweichung() const noexcept { return umrechnen_ ? rho_ : 0.0; }
    double fehler() const noexcept { return ef_; } // filtered fill minus target, samples
    double ziel() const noexcept { return ziel_; }

    static constexpr double grenze = 2000e-6;    // the ratio stays within 1 ± this
    static constexpr double anlauf = 2.0;        // s after a start that are not watched
    static constexpr double einschaetzen = 8.0;  // s of watching before a drift is acted on
    static constexpr double driftschwelle = 50e-6; // a drift this large leaves one-for-one
    // So does a fill off by half the reserve below the target or a whole reserve above it (at
    // least 48 samples): up to there a late block is still covered, and the sound is untouched.
    double fuellschwelle(bool unten) const noexcept { return unten ? unten_ : oben_; }
    static constexpr double aussenzeit = 1.5;     // s the fill stays off before that counts
    static constexpr double ruheppm = 15e-6;       // back to one-for-one below this ...
    static constexpr double ruhefuellung = 4;      // ... this close to the target ...
    static constexpr double ruhezeit = 10.0;       // ... for this long, s

private:
    void regressionneu() noexcept;

    double rate_ = 11025, ziel0_ = 0, ziel_ = 0, unten_ = 48, oben_ = 48;
    double kp_ = 0, ki_ = 0, tauf_ = 6.0;
    bool umrechnen_ = false, anfang_ = true;
    bool vondrift_ = false; // resampling started from a measured drift
    bool vonoben_ = false;  // ... or for a fill above the band
    double seit_ = 0;       // ... at this time
    double ef_ = 0, rho_ = 0, integral_ = 0, zeit_ = 0, ruhig_ = 0, aussen_ = 0;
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
    double werte_[groesst] = {};
    int fenster_ = 22, n_ = 0, fenster_gezaehlt_ = 0;
    double schwelle_ = 32;
    double heim_ = 0; // where the fill settled after the start, relative to its target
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
    void einstellen(double rate, int anfrage, int block = 1024);
    // The fill to hold before a request: a block (capture delivers whole blocks), two requests
    // (one read now, one in reserve against a late block) and what the resampler reads ahead.
    // In parts of a block, the reserve holds at the bottom of the loop's band too: a part comes
    // with every request, so a late one is far likelier, and the loop may keep the fill at that
    // bottom for minutes. (Whole blocks keep their delay; there a late block is rare.)
    static double zielfuer(int anfrage, int block = 1024) noexcept
    {
        return block + 2.0 * anfrage + halb + (block < 1024 ? Tgleichlaufregler::untenfuer(anfrage) : 0.0);
    }

    // Playback thread: n samples into `aus`. `wartend`: the samples in the queue plus those
    // the capture has taken since its last block reached it (0..1024), read together. False
    // when the queue ran dry: the rest is silence, and playback waits for a block again (the
    // caller's part).
    bool spielen(Tsamplefifo& fifo, double wartend, std::int16_t* aus, std::size_t n) noexcept;
    // The next request starts afresh: target fill first, then the loop from scratch.
    void neustart() noexcept { frisch_ = true; }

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
    std::atomic<double> ppm_{0}, fuellung_{0};
    std::atomic<std::uint64_t> spruenge_{0}, wechsel_{0};
    std::atomic<bool> umrechnend_{false};
};
