#include "stufen/zusatz/regelung.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "kern/rnd.h"
#include "stufen/pegel/rauschreduktion.h"

Tregelungsstufe regelungsstufe;

namespace {

constexpr double fs = samplerate;

double proschritt(double tau) { return std::exp(-1.0 / (fs * tau)); }

constexpr double haltezeit = 0.1;          // s the envelope holds after a peak
constexpr double abfalldbs = 40.0;         // dB/s the envelope falls after that
constexpr double anstiegdbs = 60.0;        // dB/s the gain may rise at most
constexpr double abstanddb = 10.0;        // signal this far above the floor lets the gain rise
constexpr long bodenfenster = samplerate / 2; // floor: minimum over 4 windows of 0.5 s
constexpr double vollaussteuerung = 32767.0;
constexpr long anlaufzeit = samplerate / 10; // 0.1 s

} // namespace

void Tregelungsstufe::regeln(std::int32_t* block, int laenge) noexcept
{
    Tregelung& r = r_;
    if (!an_) {
        r.lief = false;
        return;
    }
    if (!r.lief) {
        zuruecksetzen();
        r.lief = true;
    }
    const double ziel = vollaussteuerung * std::pow(10.0, std::clamp<std::int32_t>(ziel_, agczielmin, agczielmax) / 20.0);
    const double abfall = std::pow(10.0, -abfalldbs / 20.0 / fs);
    const double kurzglatt = proschritt(0.03);
    const double angriff = proschritt(regelungvorlauf / 5.0 / fs); // within the look-ahead
    const double anstieg = anstiegdbs / fs;
    const double schwelle = std::pow(10.0, abstanddb / 10.0);

    for (int n = 0; n < laenge; ++n) {
        const double x = block[n];
        const double ax = std::abs(x);

        // Peak envelope with hang, from the newest sample: it sees a peak regelungvorlauf
        // samples before the peak is played.
        if (ax >= r.spitze) {
            r.spitze = ax;
            r.halten = static_cast<long>(haltezeit * fs);
        } else if (r.halten > 0) {
            --r.halten;
        } else {
            r.spitze *= abfall;
        }

        // Noise floor: the least short-term power of the last two seconds, times two (the
        // least of a noise's power lies below its mean).
        r.kurz = kurzglatt * r.kurz + (1 - kurzglatt) * x * x;
        // The squelch's own fall is no floor: a floor taken while it is closed, or before the
        // short-term power has risen again after it opened, would make the noise look like
        // signal. Taken only when it has been open for a while.
        r.offen = rausch.sperrfaktor[n] > 0.9 ? std::min(r.offen + 1, anlaufzeit) : 0;
        if (r.anlauf < anlaufzeit) ++r.anlauf; // the short-term power settles first
        else if (r.offen >= anlaufzeit) r.aktboden = std::min(r.aktboden, r.kurz);
        if (++r.unterzaehler >= bodenfenster) {
            r.unterzaehler = 0;
            r.unterboden[r.unterindex] = r.aktboden;
            r.unterindex = (r.unterindex + 1) % 4;
            r.aktboden = 1e300; // the new window starts empty
        }
        r.boden = std::min({r.aktboden, r.unterboden[0], r.unterboden[1], r.unterboden[2], r.unterboden[3]});
        const bool signal = r.kurz > schwelle * std::max(2 * r.boden, 1.0);

        // The gain the envelope asks for; down at once (spread over the look-ahead), up
        // slowly and only on signal.
        const double wunschdb = std::min(regelunghoechstdb, 20 * std::log10(ziel / std::max(r.spitze, 1.0)));
        if (wunschdb < r.gewinndb) r.gewinndb = wunschdb + angriff * (r.gewinndb - wunschdb);
        else if (signal) r.gewinndb = std::min(wunschdb, r.gewinndb + anstieg);

        // Out goes the sample that entered regelungvorlauf samples ago; never past full scale.
        const double raus = r.verlauf[r.pos];
        r.verlauf[r.pos] = x;
        r.pos = (r.pos + 1) % regelungvorlauf;
        double g = std::pow(10.0, r.gewinndb / 20.0);
        if (std::abs(raus) * g > vollaussteuerung) g = vollaussteuerung / std::abs(raus);
        r.faktor[n] = g;
        block[n] = rnd(raus * g);
    }
}

void Tregelungsstufe::zuruecksetzen() noexcept
{
    std::construct_at(&r_); // in place: no block-sized temporary on the audio thread
    r_.aktboden = 1e300;
    for (double& b : r_.unterboden) b = 1e300;
}
