#include "plattform/audio_gleichlauf.h"

#include <zita-resampler/vresampler.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plattform/audio_warteschlangen.h"

// --- the capture's clock ---------------------------------------------------------------------

void Taufnahmeuhr::einstellen(double rate, int block) noexcept
{
    const int b = block > 0 ? block : 1024;
    periode_ = b / (rate > 0 ? rate : 11025);
    je_ = std::max(1, 1024 / b);
    b_ = 0;
    steigung_ = false;
    neustart();
}

void Taufnahmeuhr::neustart() noexcept
{
    leer_ = verdacht_ = false;
    k_ = 0;
    gn_ = pn_ = pa_ = spaet_ = 0;
    linie_ = false;
    a_ = k0_ = versatz_ = 0;
}

void Taufnahmeuhr::gerade() noexcept
{
    // Over a few seconds the earliest blocks' scatter still makes hundreds of ppm: until the
    // points span more, the slope so far stands (none on a new device: one clock).
    double b = b_;
    const int erst = std::max(0, pn_ - huellegroesst); // the newest points, on the hull
    const int neueste = (pa_ + pn_ - 1) % punktegroesst;
    const bool lang = (pk_[neueste] - pk_[(pa_ + erst) % punktegroesst]) * periode_ >= steigungszeit;
    const bool boden = lang && bodengerade(b);
    if (boden) steigung_ = true;
    else if (lang) {
        // Till then, the points' lower hull, oldest first; the line is its edge across the
        // points' middle: it lies below every point, through the earliest blocks on either side
        // of the middle.
        int huelle[huellegroesst];
        int h = 0;
        double kmitte = 0;
        for (int n = erst; n < pn_; ++n) {
            const int i = (pa_ + n) % punktegroesst;
            kmitte += pk_[i];
            while (h >= 2) {
                const int o = huelle[h - 2], a = huelle[h - 1];
                const double kreuz = (pk_[a] - pk_[o]) * (px_[i] - px_[o]) - (px_[a] - px_[o]) * (pk_[i] - pk_[o]);
                if (kreuz > 0) break;
                --h;
            }
            huelle[h++] = i;
        }
        kmitte /= pn_ - erst;
        for (int e = 0; e + 1 < h; ++e) {
            const int l = huelle[e];
            const int r = huelle[e + 1];
            if (pk_[r] >= kmitte || e + 2 == h) {
                b = (px_[r] - px_[l]) / (pk_[r] - pk_[l]);
                steigung_ = true;
                break;
            }
        }
    }
    // No clock the loop follows is further off than its limit; a slope beyond that is the
    // few points of a start.
    const double grenze = 2.5e-3 * periode_;
    b_ = std::clamp(b, -grenze, grenze);
    // Down to the last few seconds' earliest block: a slope a little off then errs over those
    // seconds only, not over the half minute back to the middle. With no slope measured yet,
    // the last two seconds': over five, a slower capture's blocks would stay on the old level,
    // and the fill would hide the drift, then show it all at once when the slope comes.
    // With the slope through the sawtooth's bottoms, down to the earliest block of two of its
    // stretches: the last five seconds may hold no bottom, and the line would ride up the teeth.
    const double fenster = boden ? 2 * stueckzeit : steigung_ ? 5.0 : 2.0;
    k0_ = pk_[neueste];
    a_ = px_[neueste];
    for (int n = 0; n < pn_; ++n)
        if (pk_[neueste] - pk_[n] <= fenster / periode_) a_ = std::min(a_, px_[n] - b_ * (pk_[n] - k0_));
    linie_ = true;
}

bool Taufnahmeuhr::bodengerade(double& b) const noexcept
{
    // The earliest point of each whole stretch, as the slope so far sees it, then least squares
    // through those points as they are.
    const double je = stueckzeit / periode_;
    const double kalt = pk_[pa_], kneu = pk_[(pa_ + pn_ - 1) % punktegroesst];
    double s0 = 0, sk = 0, sx = 0, skk = 0, skx = 0;
    double stueck = -1, mk = 0, mx = 0, tief = 0;
    auto nehmen = [&] {
        if (stueck < 0 || stueck * je < kalt || (stueck + 1) * je > kneu) return; // not whole
        const double k = mk - kalt;
        s0 += 1;
        sk += k;
        sx += mx;
        skk += k * k;
        skx += k * mx;
    };
    for (int n = 0; n < pn_; ++n) {
        const int i = (pa_ + n) % punktegroesst;
        const double s = std::floor(pk_[i] / je);
        const double w = px_[i] - b_ * pk_[i];
        if (s != stueck) {
            nehmen();
            stueck = s;
            tief = w;
            mk = pk_[i];
            mx = px_[i];
        } else if (w < tief) {
            tief = w;
            mk = pk_[i];
            mx = px_[i];
        }
    }
    nehmen();
    const double sxx = s0 > 0 ? skk - sk * sk / s0 : 0;
    if (s0 < stueckemin || sxx <= 0) return false;
    b = (skx - sk * sx / s0) / sxx;
    return true;
}

double Taufnahmeuhr::spaetestes(double sek) const noexcept
{
    if (pn_ == 0) return 0.0;
    const double kneu = pk_[(pa_ + pn_ - 1) % punktegroesst];
    double h = -1e9;
    for (int n = pn_ - 1; n >= 0; --n) {
        const int i = (pa_ + n) % punktegroesst;
        if ((kneu - pk_[i]) * periode_ > sek) break;
        h = std::max(h, px_[i] - soll(pk_[i]));
    }
    return h;
}

std::int64_t Taufnahmeuhr::block(std::int64_t ns) noexcept
{
    if (k_ > 0 && ns - letzte_ > 1'000'000'000) neustart(); // the capture stopped and started
    letzte_ = ns;
    if (k_ == 0) null_ = ns;
    const double k = double(k_);
    const double x = double(ns - null_) * 1e-9 - k * periode_;
    // Far before its line: no block comes before its sound is there, so the line is wrong (a
    // restart, another device): afresh from this block.
    if (linie_ && x < soll(k) - frueh) {
        neustart();
        return block(ns);
    }
    // The playback ran dry and the blocks since come later on the line than any of the last
    // seconds, by far: the capture comes later now (a stall of the server's moved it by a
    // block). Held to the line for the while that proves it otherwise, the fill counts a block
    // that is not there: the playback runs dry at every block meanwhile, and each new start
    // leaves out what came late. Two such blocks in a row tell it: a single late block is
    // followed by one soon after, on the line again. (Blocks on time come up to a piece of the
    // server's after the line, and creep there over seconds.)
    if (leer_) {
        if (!verdacht_) bezug_ = spaetestes(spaetzeit) + spaet; // before this block's own point
        const bool spaeter = linie_ && x - soll(k) > bezug_;
        if (spaeter && verdacht_) {
            pn_ = pa_ = spaet_ = gn_ = 0;
            a_ = x;
            k0_ = k;
        }
        verdacht_ = spaeter && !verdacht_;
        leer_ = verdacht_;
    }
    if (gn_ == 0 || x < gmin_) {
        gmin_ = x;
        gk_ = k;
    }
    if (++gn_ >= je_) {
        // Every point far after the line for a while: the capture lost sound, restarted late,
        // or comes later now; the line starts afresh from here, with the slope it had (the
        // clock is the same).
        spaet_ = linie_ && gmin_ > soll(gk_) + spaet ? spaet_ + 1 : 0;
        if (spaet_ * je_ * periode_ >= spaetzeit) pn_ = pa_ = spaet_ = 0;
        int i = pn_;
        if (pn_ < punktegroesst) ++pn_;
        else { // the oldest point goes
            i = pa_;
            pa_ = (pa_ + 1) % punktegroesst;
        }
        pk_[i] = gk_;
        px_[i] = gmin_;
        gn_ = 0;
        // Before its slope, the line lags a slower capture by what it drifts in two seconds;
        // the slope's coming would take that lag away at once, a step the loop's first measure
        // of the drift would read as hundreds of ppm. The due times keep the lag instead: a
        // constant offset is no drift.
        const bool ohne = !steigung_;
        const double vorher = linie_ ? std::min(a_, gmin_) : gmin_;
        gerade();
        if (ohne && steigung_) versatz_ = std::min(0.0, vorher - soll(k));
    }
    ++k_;
    if (!linie_) return ns;
    const double faellig = std::min(soll(k) + versatz_, x) + k * periode_;
    return null_ + static_cast<std::int64_t>(std::llround(faellig * 1e9));
}

// --- the loop --------------------------------------------------------------------------------

void Tgleichlaufregler::einstellen(double rate, int anfrage, double ziel) noexcept
{
    rate_ = rate > 0 ? rate : 11025;
    unten_ = untenfuer(anfrage);
    oben_ = std::max(48.0, 1.0 * anfrage);
    ziel0_ = ziel;
    kp_ = 1.0 / (zugzeit * rate_);
    neustart();
}

void Tgleichlaufregler::neustart() noexcept
{
    umrechnen_ = false;
    rho_ = zeit_ = 0;
    fuellungneu();
    driftneu();
}

void Tgleichlaufregler::weiter() noexcept
{
    if (!umrechnen_ || !driftda_) {
        neustart();
        return;
    }
    fuellungneu();
    // The windows still waiting saw the dropout: they go, and the fill after it is a stretch
    // of its own, with its own level; the slope stays.
    fensterneu();
    abschnittneu();
}

void Tgleichlaufregler::fuellungneu() noexcept
{
    anfang_ = true;
    ef_ = ruhig_ = aussen_ = delle_ = dellezeit_ = 0;
    ziel_ = ziel0_;
    regressionneu();
}

void Tgleichlaufregler::fensterneu() noexcept
{
    wartend_ = fn_ = 0;
    fdauer_ = 0;
    abseits_ = vorn_ = 0;
    versetzt_ = false;
}

void Tgleichlaufregler::driftneu() noexcept
{
    zusatz_ = liniendrift_ = 0;
    w0_ = k0_ = sxx_ = sxy_ = syy_ = 0;
    a0_ = 0;
    abschnittneu();
    fensterneu();
    skala_ = 0;
}

void Tgleichlaufregler::abschnittneu() noexcept
{
    if (a0_ > 0) {
        sxx_ += att_ - at_ * at_ / a0_;
        sxy_ += atu_ - at_ * au_ / a0_;
        syy_ += auu_ - au_ * au_ / a0_;
        k0_ += 1;
    }
    a0_ = at_ = au_ = att_ = atu_ = auu_ = 0;
    a0zeit_ = zeit_;
}

bool Tgleichlaufregler::driftmass(double& b, double& sigma, bool mitwartenden) const noexcept
{
    // The windows waiting to be taken in count as taken in, unless the line is to judge them.
    double a0 = a0_, at = at_, au = au_, att = att_, atu = atu_, auu = auu_, w0 = w0_;
    for (int i = 0; mitwartenden && i < vorn_; ++i) {
        const double tw = vorne_[i][0] - a0zeit_, u = vorne_[i][1];
        a0 += 1;
        w0 += 1;
        at += tw;
        au += u;
        att += tw * tw;
        atu += tw * u;
        auu += u * u;
    }
    double xx = sxx_, xy = sxy_, yy = syy_, k = k0_;
    if (a0 > 0) {
        xx += att - at * at / a0;
        xy += atu - at * au / a0;
        yy += auu - au * au / a0;
        k += 1;
    }
    // At least two seconds of windows, and some seconds' spread of time within the stretches.
    b = sigma = 0;
    if (w0 < 8 || xx < 10.0) return false;
    b = xy / xx;
    // The slope's uncertainty from the scatter about the lines; the windows' errors hang
    // together over a second or so, hence half as much again.
    const double rest = std::max(0.0, yy - b * xy) / std::max(1.0, w0 - k - 1);
    sigma = 1.5 * std::sqrt(rest / xx);
    return true;
}

double Tgleichlaufregler::gemessenedrift() const noexcept
{
    double b = 0, sigma = 0;
    if (!driftmass(b, sigma)) return liniendrift_;
    // Taken in as far as it stands clear of its uncertainty.
    return b * (b * b / (b * b + sigma * sigma + 1e-30)) / rate_;
}

void Tgleichlaufregler::stufe(double hoehe, bool delle) noexcept
{
    if (delle && hoehe < 0) {
        delle_ -= hoehe;
        dellezeit_ = zeit_;
    } else if (hoehe > 0) {
        // Back (and perhaps beyond, left out): what the way back lacks of the dip is the fill's
        // creep meanwhile, not dip.
        delle_ = 0;
    }
    // The windows still waiting may hold the step in part; those before them belong to the
    // stretch before it.
    wartend_ = fn_ = 0;
    fdauer_ = 0;
    abseits_ = 0;
    vorneaufnehmen(std::exp(-0.25 / gedaechtnis));
    abschnittneu();
    // While resampling, the fill is held at the level it stepped to, as at a new level.
    if (umrechnen_ && !delle) versetzt_ = true;
    if (!umrechnen_ && !delle) {
        regressionneu();
        aussen_ = 0;
    }
}

bool Tgleichlaufregler::abseits(double t, double uw, double& ab) noexcept
{
    const double tw = t - a0zeit_;
    // Only against a line that stands: some seconds of windows, and a level for this stretch
    // (right after a step, a single window gives it: the rest of a rise must not pass).
    if (a0_ <= 0) return false;
    double b = 0, sigma = 0;
    if (!driftmass(b, sigma, false)) return false;
    const double dt = tw - at_ / a0_;
    ab = uw - (au_ / a0_ + b * dt);
    // The windows' scatter about the line, as the windows taken in show it: a mean of their
    // distances, each counted at most at three times that, so that the first windows of a rise
    // do not widen what counts as on the line.
    if (skala_ <= 0) {
        double xx = sxx_ + att_ - at_ * at_ / a0_, xy = sxy_ + atu_ - at_ * au_ / a0_;
        const double yy = syy_ + auu_ - au_ * au_ / a0_;
        skala_ = 0.8 * std::sqrt(std::max(0.0, yy - xy / xx * xy) / std::max(1.0, w0_ - k0_ - 2));
        skala_ = std::max(skala_, 0.5);
    }
    // Four times that (about three standard deviations), and what the slope's uncertainty
    // allows that far from the stretch's middle. Clocks hold their drift: a window off the line
    // by that much is something else.
    const double grenzweit = std::max(6.0, 4 * skala_ + 3 * sigma * std::abs(dt));
    if (std::abs(ab) > grenzweit) return true;
    skala_ += (std::min(std::abs(ab), 3 * skala_) - skala_) / 40;
    return false;
}

void Tgleichlaufregler::fenster(double u, double dt) noexcept
{
    if (zeit_ < anlauf) return;
    if (fn_ < fenstergroesst) fwerte_[fn_++] = u;
    fdauer_ += dt;
    if (fdauer_ < 0.25) return;
    std::nth_element(fwerte_, fwerte_ + fn_ / 2, fwerte_ + fn_);
    const double m = fwerte_[fn_ / 2];
    const double t = zeit_ - 0.5 * fdauer_;
    fensterfuellung_ = m - zusatz_;
    // Two windows late: a step is seen only once the window after it agrees, and the windows
    // that hold it in part are dropped (stufe).
    if (wartend_ == 2) {
        pruefen(warte_[0][0], warte_[0][1], std::exp(-fdauer_ / gedaechtnis));
        warte_[0][0] = warte_[1][0];
        warte_[0][1] = warte_[1][1];
        wartend_ = 1;
    }
    warte_[wartend_][0] = t;
    warte_[wartend_][1] = m;
    ++wartend_;
    fn_ = 0;
    fdauer_ = 0;
}

void Tgleichlaufregler::pruefen(double t, double u, double vergessen) noexcept
{
    // The first window of a stretch gives its level.
    if (a0_ <= 0 && vorn_ == 0) {
        aufnehmen(t, u, vergessen);
        return;
    }
    double ab = 0;
    if (abseits(t, u, ab)) {
        const bool oben = ab > 0;
        abseits_ = abseits_ > 0 && oben == abseitsoben_ ? abseits_ + 1 : 1;
        abseitsoben_ = oben;
        // The windows just before it on the same side were its start: a rise begins within
        // what counts as on the line.
        int k = 0;
        for (int i = 0; i < vorn_; ++i)
            if ((vorne_[i][2] > 0) != oben) {
                vorne_[k][0] = vorne_[i][0];
                vorne_[k][1] = vorne_[i][1];
                vorne_[k][2] = vorne_[i][2];
                ++k;
            }
        vorn_ = k;
        if (abseits_ * 0.25 < versetztzeit) return;
        // Off for long enough: a new level, and this window the first of its stretch.
        vorneaufnehmen(vergessen);
        abschnittneu();
        aufnehmen(t, u, vergessen);
        abseits_ = 0;
        versetzt_ = true;
        return;
    }
    abseits_ = 0;
    vorne_[vorn_][0] = t;
    vorne_[vorn_][1] = u;
    vorne_[vorn_][2] = ab;
    ++vorn_;
    // While one for one, the drift's measure decides when to start resampling, and a second's
    // wait would start it later, the fill further off: no wait then.
    const int warten = umrechnen_ ? vornegroesst - 1 : 0;
    int k = 0;
    while (vorn_ - k > warten) {
        aufnehmen(vorne_[k][0], vorne_[k][1], vergessen);
        ++k;
    }
    if (k > 0) {
        for (int i = k; i < vorn_; ++i)
            for (int j = 0; j < 3; ++j) vorne_[i - k][j] = vorne_[i][j];
        vorn_ -= k;
    }
}

void Tgleichlaufregler::vorneaufnehmen(double vergessen) noexcept
{
    for (int i = 0; i < vorn_; ++i) aufnehmen(vorne_[i][0], vorne_[i][1], vergessen);
    vorn_ = 0;
}

void Tgleichlaufregler::aufnehmen(double t, double u, double vergessen) noexcept
{
    const double tw = t - a0zeit_;
    w0_ = w0_ * vergessen + 1;
    sxx_ *= vergessen;
    sxy_ *= vergessen;
    a0_ = a0_ * vergessen + 1;
    at_ = at_ * vergessen + tw;
    au_ = au_ * vergessen + u;
    att_ = att_ * vergessen + tw * tw;
    atu_ = atu_ * vergessen + tw * u;
    auu_ = auu_ * vergessen + u * u;
    k0_ *= vergessen;
    syy_ *= vergessen;
}

void Tgleichlaufregler::regressionneu() noexcept
{
    s0_ = st_ = se_ = stt_ = ste_ = see_ = 0;
    t0_ = zeit_;
    sekunde_ = sekundensumme_ = 0;
    sekundenzahl_ = punkte_ = 0;
}

bool Tgleichlaufregler::eherstufe() const noexcept
{
    const int n = punkte_;
    if (n < 4) return true;
    // The line's squared residual over the points ...
    double st = 0, sw = 0, stt = 0, stw = 0, sww = 0;
    for (int i = 0; i < n; ++i) {
        st += punktzeit_[i];
        sw += punktwert_[i];
        stt += punktzeit_[i] * punktzeit_[i];
        stw += punktzeit_[i] * punktwert_[i];
        sww += punktwert_[i] * punktwert_[i];
    }
    const double sxx = stt - st * st / n, sxy = stw - st * sw / n, syy = sww - sw * sw / n;
    const double linie = sxx > 0 ? syy - sxy * sxy / sxx : syy;
    // ... against the best single step's: a level before, another after.
    double stufe = syy, links = 0, linksqq = 0;
    for (int k = 1; k < n; ++k) {
        links += punktwert_[k - 1];
        linksqq += punktwert_[k - 1] * punktwert_[k - 1];
        const double rechts = sw - links, rechtsqq = sww - linksqq;
        const double r = (linksqq - links * links / k) + (rechtsqq - rechts * rechts / (n - k));
        stufe = std::min(stufe, r);
    }
    return stufe < linie;
}

void Tgleichlaufregler::messen(double fuellung, int n) noexcept
{
    const double dt = n / rate_;
    zeit_ += dt;
    // A dip that does not come back is the fill's new level: the watch takes it as a step.
    if (delle_ > 0 && zeit_ - dellezeit_ > dellenzeit) {
        delle_ = 0;
        if (!umrechnen_) {
            regressionneu();
            aussen_ = 0;
        }
    }
    const double e = fuellung + delle_ - ziel_;
    if (anfang_) {
        ef_ = e;
        anfang_ = false;
    } else {
        ef_ += (e - ef_) * std::min(1.0, dt / tauf_);
    }

    // The measure starts afresh once the capture's clock has its slope. Resampling that began
    // before goes on at the drift measured so far until the new measure has its seconds.
    if (zeit_ < anlauf || (zeit_ - dt < messbeginn && zeit_ >= messbeginn)) {
        const double bisher = umrechnen_ ? gemessenedrift() : 0.0;
        driftneu();
        liniendrift_ = bisher;
        messab_ = zeit_;
    }
    fenster(fuellung + zusatz_, dt);
    if (versetzt_) {
        // The fill stands at a new level: held there while resampling, as after a step. While
        // one for one the watch goes on: it tells a step from a line itself, and restarted
        // now and then by the jitter of a busy server it would never finish.
        versetzt_ = false;
        if (umrechnen_) {
            const double f = fensterfuellung_ + delle_;
            ziel_ = std::clamp(f, ziel0_ - unten_, ziel0_ + oben_);
            ef_ = f - ziel_;
        }
    }

    if (!umrechnen_) {
        // A sound server settles for a few seconds after a stream starts (its buffers fill in
        // bursts); what the fill does then says nothing about the clocks.
        if (zeit_ < anlauf) {
            regressionneu();
            return;
        }
        const double t = zeit_ - t0_;
        sekundensumme_ += e;
        ++sekundenzahl_;
        sekunde_ += dt;
        if (sekunde_ >= 1.0) {
            if (punkte_ == punktegroesst) { // the oldest half goes
                const int h = punktegroesst / 2;
                for (int i = 0; i < h; ++i) {
                    punktzeit_[i] = punktzeit_[2 * i + 1];
                    punktwert_[i] = punktwert_[2 * i + 1];
                }
                punkte_ = h;
            }
            punktzeit_[punkte_] = t - 0.5 * sekunde_;
            punktwert_[punkte_] = sekundensumme_ / sekundenzahl_;
            ++punkte_;
            sekunde_ = sekundensumme_ = 0;
            sekundenzahl_ = 0;
        }
        s0_ += 1;
        st_ += t;
        se_ += e;
        stt_ += t * t;
        ste_ += t * e;
        see_ += e * e;
        // The fill's line over the window: its slope is the drift, its end the fill now.
        // Nothing is decided on the first two seconds: a sound server's callbacks come in
        // bursts, and single measures stray by hundreds of samples.
        // A drift must stand out the more, the shorter it was measured: for the first half
        // minute the capture's clock is itself known only to tens of ppm (its slope comes from
        // few of its earliest blocks), and the fill wanders with it as if the clocks drifted.
        const double spanne = zeit_ - messab_;
        auto schwelle = [](double s) { return std::max(driftschwelle, fruehdrift / std::max(s, 1.0)); };
        double drift = 0, jetzt = 0;
        bool gemessen = false, bekannt = false, genau = false;
        if (t >= 2.0 && s0_ >= 10) {
            const double sxx = stt_ - st_ * st_ / s0_;
            const double sxy = ste_ - st_ * se_ / s0_;
            const double syy = see_ - se_ * se_ / s0_;
            if (sxx > 0) {
                const double b = sxy / sxx; // samples per second
                const double rest = std::max(0.0, (syy - b * sxy) / (s0_ - 2));
                const double sigma = std::sqrt(rest / sxx);
                drift = b / rate_;
                jetzt = (se_ - b * st_) / s0_ + b * t;
                gemessen = true;
                // Believed only when well clear of what the jitter alone could show, and when
                // the seconds' means lie on a line better than on a step: a small step makes a
                // line too.
                bekannt = std::abs(b) > 5 * sigma && std::abs(drift) > schwelle(t) && !eherstufe();
                // Good to a few ppm: acted on at once. Else only after a longer watch: on one
                // clock a sound server's timing now and then makes a line of its own for a while.
                genau = sigma / rate_ < 4e-6;
            }
        }
        // A drift clear of the jitter, watched for a while, or the fill far off: below at once,
        // above for longer than a step of the server's takes to be left out (Tstufenwaechter).
        // The drift's measure goes on while resampling and grows more exact by the second.
        aussen_ = gemessen && jetzt > oben_ ? aussen_ + dt : 0;
        // Or the drift's measure, which bears the server's steps and the capture's dips that
        // restart the watch above, tells as clearly.
        double bw = 0, sw = 0;
        const bool wgemessen = driftmass(bw, sw);
        const bool wbekannt = wgemessen && spanne >= einschaetzen && std::abs(bw) > 8 * sw &&
                              std::abs(bw) / rate_ > schwelle(spanne);
        // Once that measure has some seconds and stands to a few ppm, it alone tells: the fill's
        // line over the last seconds follows the server's wander as well, which on one clock
        // makes a line of 50 to 100 ppm every few minutes.
        if (wgemessen && spanne >= 2.5 * einschaetzen && sw / rate_ < 10e-6) bekannt = false;
        if (gemessen && ((bekannt && t >= einschaetzen && (genau || t >= 2.5 * einschaetzen)) || wbekannt ||
                         jetzt < -unten_ || aussen_ >= aussenzeit)) {
            umrechnen_ = true;
            vondrift_ = bekannt || wbekannt;
            driftda_ = vondrift_;
            vonoben_ = jetzt > oben_;
            seit_ = zeit_;
            // Hold the fill where it is now, up to the band's edge, and walk the target back
            // slowly: pulling it back at once would be a pitch step of hundreds of ppm.
            const double rand = std::clamp(jetzt, -unten_, oben_);
            ziel_ += rand;
            ef_ = jetzt - rand;
            ruhig_ = 0;
            // A fill far off soon after the start, with the drift's measure begun afresh: the
            // fill's line gives the drift until that measure has its seconds.
            if (!wgemessen && bekannt) liniendrift_ = drift;
            rho_ = std::clamp(gemessenedrift() + zug(ef_), -grenze, grenze);
            zusatz_ += rho_ * n;
            return;
        }
        // A fresh window now and then, so that a drift starting late is still seen.
        if (t > 60) regressionneu();
        return;
    }

    // Resampling began for a fill off its band before the drift was known, and the fill went
    // on creeping meanwhile; once the drift is known, the fill is held where it stands now, as
    // at a start from the drift: pulled from where it stood then, the pitch would stay tens of
    // ppm off for a minute.
    if (!driftda_) {
        double b = 0, sigma = 0;
        if (driftmass(b, sigma) && (std::abs(b) > 3 * sigma || zeit_ - messab_ >= einschaetzen)) {
            driftda_ = true;
            const double fuellungjetzt = ziel_ + ef_;
            ziel_ = std::clamp(fuellungjetzt, ziel0_ - unten_, ziel0_ + oben_);
            ef_ = fuellungjetzt - ziel_;
        }
    }

    // Following a drift, the target stays where resampling found the fill: walked home, even at
    // 2 ppm, the delay would creep by a millisecond in ten minutes, and the band it stays in
    // keeps at least half the reserve. With no drift to follow (one clock, and the fill fell
    // below its band: the reserve against a late block to win back) it walks home at 100 ppm,
    // far below hearing, and then the path goes one for one again.
    const double drift = gemessenedrift();
    const bool eintakt = driftda_ && std::abs(drift) < ruheppm;
    const double wandern = eintakt ? heimwandern : 0.0;
    const double schritt = wandern * rate_ * dt;
    const double richtung = ziel_ > ziel0_ ? 1.0 : ziel_ < ziel0_ ? -1.0 : 0.0;
    if (ziel_ > ziel0_) ziel_ = std::max(ziel0_, ziel_ - schritt);
    else ziel_ = std::min(ziel0_, ziel_ + schritt);

    // A fill within a few samples of its target is not pulled: pulled at once, a fill ten
    // samples off would be a pitch off by 15 ppm for a minute. The drift's measure, which takes
    // the fill as it would stand without the resampler, keeps it there. Further off (the
    // measure's error early on) it is pulled back, so the delay stays within a millisecond or
    // so; where the server moved it (a step, a new level), the target moved with it.
    const double aussen = ef_ - std::clamp(ef_, -freifuellung, freifuellung);
    rho_ = std::clamp(drift + zug(aussen) + richtung * wandern, -grenze, grenze);
    zusatz_ += rho_ * n;
    // With no drift, one for one again once the fill stands well inside its band: there it
    // keeps the reserve, and one for one leaves it alone. (The fill follows the walking target
    // only slowly; waiting for it to come home too would take minutes more.)
    const double stand = ziel_ + ef_ - ziel0_;
    const bool ruhe = eintakt && stand > -0.5 * unten_ && stand < 0.5 * oben_;
    ruhig_ = ruhe ? ruhig_ + dt : 0;
    if (ruhig_ >= ruhezeit) {
        umrechnen_ = false;
        ruhig_ = 0;
        ziel_ = ziel0_;
        regressionneu();
    }
}

void Tgleichlaufregler::versetzen(double neu) noexcept
{
    versetzt_ = false; // held here, where the step was left out

    // The filtered fill has taken in only part of the step; where the fill stands now is known
    // better from the window that saw the step. While resampling, the fill is held where it is
    // now, as at the start of resampling: the step was left out down to where the fill settled
    // after the start, which may lie apart from the loop's target, and pulling it there at once
    // would be a pitch step.
    ef_ = neu;
    if (umrechnen_) {
        const double fuellung = ziel_ + neu;
        ziel_ = std::clamp(fuellung, ziel0_ - unten_, ziel0_ + oben_);
        ef_ = fuellung - ziel_;
    }
    // Resampling just now for no measured drift, only because the fill stood high: that was the
    // step, and it is gone. Back to one for one.
    if (umrechnen_ && !vondrift_ && vonoben_ && zeit_ - seit_ < 3.0) {
        umrechnen_ = false;
        rho_ = ruhig_ = 0;
        ziel_ = ziel0_;
        ef_ = 0;
    }
    // The fill's line would take the step for drift.
    if (!umrechnen_) {
        regressionneu();
        aussen_ = 0;
    }
}

// --- steps of the fill -----------------------------------------------------------------------

void Tstufenwaechter::einstellen(double rate, int anfrage) noexcept
{
    const double r = rate > 0 ? rate : 11025;
    const int a = anfrage > 0 ? anfrage : 256;
    fenster_ = std::clamp(static_cast<int>(std::lround(0.25 * r / a)), 4, groesst);
    // Above what the ratio's limit moves the fill between two windows (11 samples), well below
    // what a late request leaves, and little delay (1.5 ms at the least).
    schwelle_ = std::max(16.0, a / 8.0);
    neustart();
}

void Tstufenwaechter::neustart() noexcept
{
    n_ = fenster_gezaehlt_ = dipfenster_ = 0;
    heim_ = vordip_ = 0;
    for (double& v : vorher_) v = 0;
}

double Tstufenwaechter::messen(double abstand) noexcept
{
    gesehen_ = 0;
    delle_ = false;
    werte_[n_++] = abstand;
    if (n_ < fenster_) return 0;
    std::nth_element(werte_, werte_ + n_ / 2, werte_ + n_);
    const double m = werte_[n_ / 2];
    n_ = 0;
    ++fenster_gezaehlt_;
    // Up by more than the threshold from two windows back, and the window since agrees: a step
    // that has settled, not a passing burst. The fill goes back to where it settled after the
    // start, so that errors of the estimates do not add up; only if it stood well above that
    // before the step (two clocks creeping apart), back to there: the creep is the loop's.
    // Never below that: a burst taken for a step would otherwise walk the fill down.
    // A step down (a capture come late, or the server taking more into its buffer) leaves
    // nothing out; the way back up after it is no step of the server's either.
    const double vor = vorher_[0], zwischen = vorher_[2];
    double weg = 0;
    double boden = vor - heim_ > schwelle_ ? vor : heim_;
    if (dipfenster_ > 0) {
        --dipfenster_;
        boden = std::max(boden, vordip_);
    }
    // For the first seconds after a start the capture's clock has no slope yet, and a drifting
    // capture's fill climbs in stairs: flat between its earliest blocks, then up by what it
    // drifted meanwhile; at 1000 ppm two stairs made 19 samples in half a second. Only higher
    // steps count then.
    const double hoch = fenster_gezaehlt_ <= anfangsfenster ? std::max(schwelle_, anfangsschwelle) : schwelle_;
    const bool stufe = zwischen - vor > hoch && std::abs(m - zwischen) < schwelle_ / 2;
    const bool runter = vor - zwischen > schwelle_ && std::abs(m - zwischen) < schwelle_ / 2;
    if (stufe && m - boden > hoch) weg = std::floor(m - boden);
    // A start sets the fill by a single measure; where its windows settle is the delay to keep,
    // unless that is a step above the target already.
    if (fenster_gezaehlt_ == 2 && weg < 1) heim_ = std::min(m, schwelle_);
    vorher_[0] = vorher_[1];
    vorher_[1] = vorher_[2];
    vorher_[2] = m;
    if (stufe) {
        // Seen once: the windows before it are not compared with those after it again.
        gesehen_ = m - vor;
        delle_ = dipfenster_ > 0 && weg < 1;
        for (double& v : vorher_) v = m - std::max(weg, 0.0);
        dipfenster_ = 0;
    } else if (runter) {
        gesehen_ = m - vor;
        delle_ = true;
        // A dip lasts a few seconds at most; after that the fill stands where it went.
        if (dipfenster_ == 0) vordip_ = vor;
        dipfenster_ = 16;
        for (double& v : vorher_) v = m;
    }
    return weg >= 1 ? weg : 0;
}

// --- the sound path --------------------------------------------------------------------------

namespace {

constexpr std::size_t groesste = 2048; // larger requests are played one for one, unwatched
constexpr std::size_t puffer = 2 * groesste + 256;

std::int16_t runden(float v) noexcept
{
    const float r = std::nearbyint(v);
    return static_cast<std::int16_t>(std::clamp(r, -32768.0f, 32767.0f));
}

// From a into b over n samples; the first sample is a's, the last b's.
void blenden(const std::int16_t* a, const std::int16_t* b, std::int16_t* aus, std::size_t n) noexcept
{
    for (std::size_t j = 0; j < n; ++j) {
        const double w = n > 1 ? double(j) / double(n - 1) : 1.0;
        aus[j] = static_cast<std::int16_t>(std::lround(a[j] + w * (b[j] - a[j])));
    }
}

} // namespace

Tgleichlauf::Tgleichlauf() = default;
Tgleichlauf::~Tgleichlauf() = default;

void Tgleichlauf::einstellen(double rate, int anfrage, int block, int reserve)
{
    rate_ = rate > 0 ? rate : 11025;
    anfrage_ = anfrage > 0 ? anfrage : 256;
    block_ = block > 0 ? block : 1024;
    reserve_ = reserve >= 0 ? reserve : anfrage_;
    regler_.einstellen(rate_, anfrage_, sollfuellung());
    stufen_.einstellen(rate_, anfrage_);
    if (!resampler_) {
        resampler_ = std::make_unique<VResampler>();
        resampler_->setup(1.0, 1, static_cast<unsigned>(halb));
        ring_.assign(ringgroesse, 0);
        ein_.assign(puffer, 0.0f);
        aus_.assign(puffer, 0.0f);
    }
    resampler_->reset();
    std::fill(ring_.begin(), ring_.end(), std::int16_t{0});
    geholt_ = direkt_ = gelesen_ = 0;
    umrechnen_ = false;
    frisch_ = true;
    behalten_ = false;
    vergessen_.store(false, std::memory_order_relaxed);
    ppm_.store(0, std::memory_order_relaxed);
    umrechnend_.store(false, std::memory_order_relaxed);
}

std::size_t Tgleichlauf::holen(Tsamplefifo& fifo, std::size_t bis) noexcept
{
    while (geholt_ < bis) {
        const std::size_t at = geholt_ & maske;
        const std::size_t k = std::min<std::size_t>(bis - geholt_, ringgroesse - at);
        const std::size_t da = fifo.lesen(ring_.data() + at, k);
        geholt_ += da;
        if (da < k) break;
    }
    return geholt_;
}

double Tgleichlauf::vorrat() const noexcept
{
    if (!umrechnen_) return double(geholt_ - direkt_);
    return double(geholt_) - (double(gelesen_) - resampler_->inpdist());
}

void Tgleichlauf::direkt(std::int16_t* aus, std::size_t n) noexcept
{
    for (std::size_t j = 0; j < n; ++j) aus[j] = an(direkt_ + j);
    direkt_ += n;
}

// The resampler starts where one-for-one stopped: primed with the samples just played, so its
// next output is centred on the next sample to play.
void Tgleichlauf::einsteigen() noexcept
{
    resampler_->reset();
    const std::uint64_t k = static_cast<std::uint64_t>(resampler_->inpsize() / 2 - 1);
    for (std::uint64_t i = 0; i < k; ++i) {
        const std::uint64_t pos = direkt_ + i;
        ein_[i] = pos >= k && pos - k + ringgroesse > geholt_ ? float(an(pos - k)) : 0.0f;
    }
    resampler_->inp_data = ein_.data();
    resampler_->inp_count = static_cast<unsigned>(k);
    resampler_->out_data = aus_.data();
    resampler_->out_count = 1;
    resampler_->process();
    gelesen_ = direkt_;
    umrechnen_ = true;
}

// n samples through the resampler at the loop's ratio; what it did not take stays in the ring.
void Tgleichlauf::resampeln(std::int16_t* aus, std::size_t n) noexcept
{
    resampler_->set_rratio(1.0 / (1.0 + regler_.abweichung()));
    std::size_t fertig = 0;
    for (int runde = 0; runde < 4 && fertig < n; ++runde) {
        const std::size_t m = std::min<std::size_t>(geholt_ - gelesen_, puffer);
        for (std::size_t i = 0; i < m; ++i) ein_[i] = float(an(gelesen_ + i));
        resampler_->inp_data = ein_.data();
        resampler_->inp_count = static_cast<unsigned>(m);
        resampler_->out_data = aus_.data() + fertig;
        resampler_->out_count = static_cast<unsigned>(n - fertig);
        resampler_->process();
        gelesen_ += m - resampler_->inp_count;
        fertig = n - resampler_->out_count;
    }
    for (std::size_t j = 0; j < fertig; ++j) aus[j] = runden(aus_[j]);
    for (std::size_t j = fertig; j < n; ++j) aus[j] = 0;
}

// Back to one for one: the resampler's request cross-faded into the samples it was centred on.
void Tgleichlauf::aussteigen(std::int16_t* aus, std::size_t n) noexcept
{
    const std::uint64_t mitte = static_cast<std::uint64_t>(std::llround(double(gelesen_) - resampler_->inpdist()));
    std::int16_t a[groesste], b[groesste];
    resampeln(a, n);
    direkt_ = mitte;
    direkt(b, n);
    blenden(a, b, aus, n);
    umrechnen_ = false;
}

// `zuviel` samples are left out: the request cross-fades from the samples due now into those
// as far on, and playing goes on from there.
double Tgleichlauf::springen(Tsamplefifo& fifo, std::int16_t* aus, std::size_t n, double zuviel) noexcept
{
    if (umrechnen_) direkt_ = static_cast<std::uint64_t>(std::llround(double(gelesen_) - resampler_->inpdist()));
    umrechnen_ = false;
    const auto weg = static_cast<std::uint64_t>(zuviel);
    std::int16_t a[groesste], b[groesste];
    const std::uint64_t von = direkt_;
    bool ungesehen = false;
    holen(fifo, von + n);
    direkt(a, n);
    if (weg >= n) {
        // The ring holds a few thousand samples; a larger pile goes from the queue unseen.
        std::uint64_t rest = weg - n;
        holen(fifo, direkt_ + rest);
        const std::uint64_t imring = std::min<std::uint64_t>(rest, geholt_ - direkt_);
        direkt_ += imring;
        rest -= imring;
        // Samples left in the queue unseen: the ring before them is no longer their neighbour.
        ungesehen = rest > 0;
        if (rest > 0) fifo.verwerfen(static_cast<std::size_t>(rest));
    } else {
        direkt_ = von + weg; // still in the ring
    }
    holen(fifo, direkt_ + n + anschlussweite);
    if (geholt_ < direkt_ + n) {
        // Too little for the far side: the request plays as it was due.
        if (weg < n) direkt_ = von + n;
        std::memcpy(aus, a, n * sizeof(std::int16_t));
        return 0;
    }
    const std::uint64_t ziel = direkt_;
    direkt_ = anschluss(von, ungesehen ? ziel : von + 1, ziel, n);
    direkt(b, n);
    blenden(a, b, aus, n);
    spruenge_.fetch_add(1, std::memory_order_relaxed);
    return static_cast<double>(direkt_ - n) - static_cast<double>(ziel);
}

// Where the far side of a cross-fade starts: within a short stretch around `ziel`, where its
// samples run most in step with those it fades from (von..von + n), so that a tone fades into
// itself instead of against itself (opposite phases would cancel to silence halfway). Nearest
// to `ziel` among equals; never before `ab` or at `von`, never beyond what the ring holds.
std::uint64_t Tgleichlauf::anschluss(std::uint64_t von, std::uint64_t ab, std::uint64_t ziel, std::size_t n) const noexcept
{
    const std::uint64_t aeltest = geholt_ > ringgroesse ? geholt_ - ringgroesse : 0;
    const std::uint64_t unten = std::max({von + 1, ab, aeltest, ziel > anschlussweite ? ziel - anschlussweite : 0});
    const std::uint64_t oben = std::min<std::uint64_t>(ziel + anschlussweite, geholt_ - n);
    if (unten > ziel || oben < ziel) return ziel;
    double a2 = 0;
    for (std::size_t j = 0; j < n; ++j) a2 += double(an(von + j)) * an(von + j);
    if (a2 == 0) return ziel;
    auto guete = [&](std::uint64_t p) {
        double ab = 0, b2 = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double b = an(p + j);
            ab += an(von + j) * b;
            b2 += b * b;
        }
        return b2 > 0 ? ab / std::sqrt(a2 * b2) : -1.0;
    };
    // A tone matches itself a period on as well: the nearer start wins by a little.
    std::uint64_t beste = ziel;
    double bestwert = guete(ziel);
    for (std::uint64_t d = 1; d <= anschlussweite; ++d) {
        for (const std::uint64_t p : {ziel - d, ziel + d}) {
            if (p < unten || p > oben) continue;
            const double g = guete(p) - 0.002 * double(d);
            if (g > bestwert + 1e-9) {
                bestwert = g;
                beste = p;
            }
        }
    }
    return beste;
}

bool Tgleichlauf::reicht(const Tsamplefifo& fifo, std::size_t n) const noexcept
{
    if (frisch_) return fifo.fuellung() + (geholt_ - direkt_) >= n;
    const double noetig = n * (1.0 + Tgleichlaufregler::grenze) + halb + 2;
    return double(geholt_ - (umrechnen_ ? gelesen_ : direkt_)) + double(fifo.fuellung()) >= noetig;
}

bool Tgleichlauf::spielen(Tsamplefifo& fifo, double wartend, std::int16_t* aus, std::size_t n) noexcept
{
    if (n == 0) return true;
    if (n > groesste) {
        // Unwatched: one for one.
        holen(fifo, direkt_ + n);
        const std::size_t da = static_cast<std::size_t>(std::min<std::uint64_t>(n, geholt_ - direkt_));
        direkt(aus, da);
        std::memset(aus + da, 0, (n - da) * sizeof(std::int16_t));
        umrechnen_ = false;
        return da == n;
    }
    const double fuellung = wartend + vorrat();
    fuellung_.store(fuellung, std::memory_order_relaxed);

    if (frisch_) {
        // The target fill from the first request on: a surplus is left out before anything
        // plays, a shortfall played as silence before the first sample.
        umrechnen_ = false;
        const bool vergessen = vergessen_.exchange(false, std::memory_order_relaxed);
        if (behalten_ && !vergessen) regler_.weiter();
        else regler_.neustart();
        // A start that finds too little for its request starts again with the next one: the
        // drift kept after a dropout stays kept until a start plays through.
        behalten_ = behalten_ && !vergessen;
        stufen_.neustart();
        const double d = fuellung - sollfuellung();
        std::size_t stille = 0;
        if (d >= 1) {
            const auto weg = static_cast<std::uint64_t>(d);
            const std::uint64_t imring = std::min<std::uint64_t>(weg, geholt_ - direkt_);
            direkt_ += imring;
            if (weg > imring) fifo.verwerfen(static_cast<std::size_t>(weg - imring));
        } else if (d <= -1) {
            stille = std::min<std::size_t>(n, static_cast<std::size_t>(-d));
        }
        std::memset(aus, 0, stille * sizeof(std::int16_t));
        frisch_ = stille == n;
        if (stille == n) return true;
        aus += stille;
        n -= stille;
        holen(fifo, direkt_ + n);
        const std::size_t da = static_cast<std::size_t>(std::min<std::uint64_t>(n, geholt_ - direkt_));
        direkt(aus, da);
        std::memset(aus + da, 0, (n - da) * sizeof(std::int16_t));
        if (da < n) frisch_ = true;
        else behalten_ = false;
        return da == n;
    }

    // A pile-up far beyond anything the loop could wear down soon: a stall of the server.
    // Resampling that away would take tens of seconds at the ratio's limit; one cross-fade
    // does it, and the loop starts afresh.
    const double zuviel = fuellung - sollfuellung();
    if (zuviel > std::max(512.0, 4.0 * anfrage_)) {
        springen(fifo, aus, n, zuviel);
        if (vergessen_.exchange(false, std::memory_order_relaxed)) regler_.neustart();
        else regler_.weiter();
        stufen_.neustart();
        frisch_ = false;
        if (regler_.umrechnen()) einsteigen();
        ppm_.store(regler_.abweichung() * 1e6, std::memory_order_relaxed);
        umrechnend_.store(umrechnen_, std::memory_order_relaxed);
        return true;
    }
    // A step the server's silence left: what it added to the delay is left out again, once,
    // cross-faded; the loop keeps what it learned of the clocks.
    // Measured against the target as set: the loop moves its own only slowly, or at once when
    // it starts resampling, and such a move is no step.
    const double weg = stufen_.messen(zuviel);
    if (stufen_.gesehen() != 0) regler_.stufe(stufen_.gesehen(), stufen_.delle());
    if (weg >= 1) {
        stufen_.nachgesprungen(springen(fifo, aus, n, weg));
        regler_.versetzen(stufen_.stand() + sollfuellung() - regler_.ziel());
        if (regler_.umrechnen()) einsteigen();
        ppm_.store(regler_.abweichung() * 1e6, std::memory_order_relaxed);
        umrechnend_.store(umrechnen_, std::memory_order_relaxed);
        return true;
    }

    regler_.messen(fuellung, static_cast<int>(n));
    const bool ueberblenden = umrechnen_ && !regler_.umrechnen();
    if (regler_.umrechnen() && !umrechnen_) {
        einsteigen();
        wechsel_.fetch_add(1, std::memory_order_relaxed);
    }

    // Enough waiting? The resampler reads half its length beyond the samples it plays.
    const double noetig = umrechnen_ ? n * (1.0 + Tgleichlaufregler::grenze) + halb + 2 : double(n);
    if (double(geholt_ - (umrechnen_ ? gelesen_ : direkt_)) + double(fifo.fuellung()) < noetig) {
        // Ran dry: what is there, then silence; playback waits for a block and starts afresh.
        if (umrechnen_) direkt_ = static_cast<std::uint64_t>(std::llround(double(gelesen_) - resampler_->inpdist()));
        umrechnen_ = false;
        holen(fifo, direkt_ + n);
        const std::size_t da = static_cast<std::size_t>(std::min<std::uint64_t>(n, geholt_ - direkt_));
        direkt(aus, da);
        std::memset(aus + da, 0, (n - da) * sizeof(std::int16_t));
        frisch_ = true;
        behalten_ = true;
        ppm_.store(0, std::memory_order_relaxed);
        umrechnend_.store(false, std::memory_order_relaxed);
        return false;
    }

    if (ueberblenden) {
        holen(fifo, gelesen_ + static_cast<std::size_t>(noetig) + n);
        aussteigen(aus, n);
        wechsel_.fetch_add(1, std::memory_order_relaxed);
    } else if (umrechnen_) {
        holen(fifo, gelesen_ + static_cast<std::size_t>(noetig));
        resampeln(aus, n);
    } else {
        holen(fifo, direkt_ + n);
        direkt(aus, n);
    }
    ppm_.store(regler_.abweichung() * 1e6, std::memory_order_relaxed);
    umrechnend_.store(umrechnen_, std::memory_order_relaxed);
    return true;
}
