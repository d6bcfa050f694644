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

// A weak station never stands 10 dB above its noise for 30 ms, but over a syllable's time its
// speech lifts the mean power clearly above that mean's own floor, which a steady noise, white
// or pink, does not: there the gain rises too, at half the pace.
constexpr double mitteltau = 0.2;         // s, the syllable-time mean power
constexpr double schwachdb = 6.0;         // that mean this far above its floor lets the gain rise,
constexpr double kurzschwachdb = 3.0;     // while the short-term power, too, stands above it: the
                                          // mean still holds the speech for a while into a pause
constexpr double schwachanstiegdbs = 30.0; // dB/s
// The mean power needs three time constants to settle after a fresh start or the squelch
// opening; a floor taken before would be too low.
constexpr long mittelanlauf = std::max(anlaufzeit, long(3 * mitteltau * fs));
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
    const double schwelle = std::pow(10.0, abstanddb / 10.0);
    const double mittelglatt = proschritt(mitteltau);
    const double schwach = std::pow(10.0, schwachdb / 10.0);
    const double kurzschwach = std::pow(10.0, kurzschwachdb / 10.0);
    // The gain is kept as a factor: rising is a fixed factor per sample, and only the fall
    // towards a new peak needs a logarithm.
    const double anstiegfaktor = std::pow(10.0, anstiegdbs / 20.0 / fs);
    const double schwachfaktor = std::pow(10.0, schwachanstiegdbs / 20.0 / fs);
    const double hoechst = std::pow(10.0, regelunghoechstdb / 20.0);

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
        r.mittel = mittelglatt * r.mittel + (1 - mittelglatt) * x * x;
        // The squelch's own fall is no floor: a floor taken while it is closed, or before the
        // short-term power has risen again after it opened, would make the noise look like
        // signal. Taken only when it has been open for a while.
        r.offen = rausch.sperrfaktor[n] > 0.9 ? std::min(r.offen + 1, mittelanlauf) : 0;
        if (r.anlauf < mittelanlauf) ++r.anlauf; // the powers settle first
        if (r.anlauf >= anlaufzeit && r.offen >= anlaufzeit) {
            r.aktboden = std::min(r.aktboden, r.kurz);
            if (r.anlauf >= mittelanlauf && r.offen >= mittelanlauf) r.aktmittel = std::min(r.aktmittel, r.mittel);
        }
        if (++r.unterzaehler >= bodenfenster) {
            r.unterzaehler = 0;
            r.unterboden[r.unterindex] = r.aktboden;
            r.unterindex = (r.unterindex + 1) % 4;
            r.aktboden = 1e300; // the new window starts empty
            r.untermittel[(r.unterindex + 3) % 4] = r.aktmittel;
            r.aktmittel = 1e300;
            r.altboden = std::min({r.unterboden[0], r.unterboden[1], r.unterboden[2], r.unterboden[3]});
            r.altmittel = std::min({r.untermittel[0], r.untermittel[1], r.untermittel[2], r.untermittel[3]});
        }
        r.mittelboden = std::min(r.aktmittel, r.altmittel);
        r.boden = std::min(r.aktboden, r.altboden);

        // The gain the envelope asks for; down at once (spread over the look-ahead, evenly in
        // dB), up slowly and only on signal.
        const double wunsch = std::min(hoechst, ziel / std::max(r.spitze, 1.0));
        if (wunsch < r.gewinn) {
            // (gewinn / wunsch)^angriff; close to the wish, where the gain spends most of its
            // fall, two terms of the series do (within 1e-8).
            const double d = r.gewinn / wunsch - 1.0;
            r.gewinn = wunsch * (d < 0.01 ? 1.0 + angriff * d * (1.0 + 0.5 * (angriff - 1.0) * d)
                                          : std::exp(angriff * std::log1p(d)));
        }
        else if (r.kurz > schwelle * std::max(2 * r.boden, 1.0)) r.gewinn = std::min(wunsch, r.gewinn * anstiegfaktor);
        else if (const double mb = std::max(r.mittelboden, 1.0); r.mittel > schwach * mb && r.kurz > kurzschwach * mb)
            r.gewinn = std::min(wunsch, r.gewinn * schwachfaktor);

        // Out goes the sample that entered regelungvorlauf samples ago; never past full scale.
        const double raus = r.verlauf[r.pos];
        r.verlauf[r.pos] = x;
        if (++r.pos == regelungvorlauf) r.pos = 0;
        double g = r.gewinn;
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
    r_.aktmittel = 1e300;
    for (double& b : r_.untermittel) b = 1e300;
    r_.altboden = r_.altmittel = 1e300;
}
