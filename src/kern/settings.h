#pragma once
// The working settings variables: derived from the dialog's controls on the UI thread,
// read by the audio thread while it runs. Never stored in "config.dat". The newer stages keep
// their settings themselves (stufen/zusatz).
#include <cstdint>

#include "kern/config.h"
#include "kern/relaxed.h"

struct Tsettings {
    relaxed<std::int32_t> hpgrenzfrq{20};   // Hz, 20..1000
    relaxed<std::int32_t> tpgrenzfrq{1000}; // Hz, 1000..4000
    relaxed<std::int32_t> hpordnung{1};     // 1..5, order = 2 x value
    relaxed<std::int32_t> tpordnung{1};
    relaxed<std::int32_t> hptpcharakter{0}; // 0 Butterworth, 1 Chebyshev 3 dB
    relaxed<std::int32_t> bf1mittefrq{100}; // Hz, 100..4000
    relaxed<std::int32_t> bf2mittefrq{100};
    relaxed<double> bf1breite{0.01};        // relative bandwidth 0.01..0.21
    relaxed<double> bf2breite{0.01};
    relaxed<bool> hpaktiv, tpaktiv, bf1aktiv, bf2aktiv;
    relaxed<bool> bf1sperre, bf2sperre;
    relaxed<bool> bfparallel;
    relaxed<bool> bf1einrasten, bf2einrasten;
    relaxed<bool> dynverstaktiv;
    relaxed<bool> dynvauto;
    relaxed<std::int32_t> rauschpegel{-50}; // dB, -50..-10
    relaxed<std::int32_t> sperrpegel{-50};  // dB, -50..-10
    relaxed<bool> tonaktiv;
    relaxed<std::int32_t> tonfrequenz{1};   // Hz, 1..4000
    relaxed<std::int32_t> fftglaettung{0};  // 0..3
    relaxed<std::int32_t> levelmodus{0};    // 0 Spitze, 1 Effektiv, 2 Dynamik
    relaxed<std::uint32_t> lcdfarbe{0};     // 0x00BBGGRR
    relaxed<std::int32_t> eigenefarbe{0};
    relaxed<std::int32_t> anzeigemodus{0};  // 0..2
    relaxed<std::int32_t> aktivetaste{0};   // 0..6
    relaxed<std::int32_t> modindex{0};      // 0..5
    relaxed<bool> messlauf;
    relaxed<std::int32_t> messtakt{0};
    relaxed<bool> optionsbereit;
    // Effective band centres in Hz: written by the design (UI thread) and the lock-on (audio).
    relaxed<double> bf1mitteist{0.0}, bf2mitteist{0.0};
    relaxed<double> tonanzeige{0.0}; // tone frequency last used by the tone reduction

    // UI thread only.
    double zfkurve[zfbins] = {};
    Tempfaenger aktempfaenger{};
};

extern Tsettings settings;
