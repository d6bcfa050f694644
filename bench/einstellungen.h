#pragma once
// Set-ups shared by the cycle and per-stage benchmarks: received-signal material in the ring
// and the listening set-ups, so their figures can be read side by side.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "kern/blocks.h"
#include "kern/settings.h"
#include "lauf/cycle.h"
#include "lauf/signalweg.h"

namespace benchsetup {

// Zero state, unity gain, ten capture slots of speech-band noise, a 700 Hz carrier and a
// 1520 Hz whistle.
inline void frisch()
{
    settings = {};
    signalwegneu();
    blocks.ausgangsfaktor = ausgangsfaktorfuerstufe(9);
    std::mt19937 gen(11);
    std::normal_distribution<double> rauschen(0.0, 1500.0);
    for (int s = 0; s < ringslots; ++s)
        for (int n = 0; n < blocklen; ++n) {
            const double t = double(s * blocklen + n) / samplerate;
            const double v = 6000 * std::sin(2 * std::numbers::pi * 700 * t) +
                             3000 * std::sin(2 * std::numbers::pi * 1520 * t) + rauschen(gen);
            ring.inbuffers[s][n] = static_cast<std::int16_t>(std::lround(v));
        }
}

// SSB listening: 300 Hz .. 2700 Hz at order 4, a lock-on notch on a whistle, noise reduction
// at -30 dB.
inline void typisch()
{
    settings.hpaktiv = settings.tpaktiv = true;
    settings.hpgrenzfrq = 300;
    settings.tpgrenzfrq = 2700;
    settings.hpordnung = settings.tpordnung = 2;
    settings.bf1aktiv = settings.bf1sperre = settings.bf1einrasten = true;
    settings.bf1mittefrq = 1500;
    settings.bf1breite = 0.03;
    settings.dynverstaktiv = true;
    settings.rauschpegel = -30;
}

// Every stage on, filters at order 10, both lock-ons, noise reduction in the automatic mode.
inline void allesan()
{
    settings.hpaktiv = settings.tpaktiv = settings.bf1aktiv = settings.bf2aktiv = true;
    settings.hptpcharakter = 1;
    settings.hpordnung = settings.tpordnung = 5;
    settings.hpgrenzfrq = 300;
    settings.tpgrenzfrq = 3000;
    settings.bf1mittefrq = 700;
    settings.bf2mittefrq = 1500;
    settings.bf1breite = 0.1;
    settings.bf2breite = 0.05;
    settings.bf2sperre = true;
    settings.bf1einrasten = settings.bf2einrasten = true;
    settings.tonaktiv = true;
    settings.tonfrequenz = 1520;
    settings.dynverstaktiv = true;
    settings.dynvauto = true;
    settings.rauschpegel = -30;
}

} // namespace benchsetup
