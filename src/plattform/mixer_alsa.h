#pragma once
// The mixer interface over ALSA's simple mixer.
#include <cstdint>
#include <memory>

#include "lauf/mixerdevice.h"

// Opens the simple mixer of ALSA control device `name` ("hw:0", "pulse", ...). Without a
// name: the first sound card, or "default" when there is no card (on a sound-server desktop
// that offers "Master" and "Capture"). Null when no mixer can be opened; the mixer logic
// then sees no lines and no controls.
std::unique_ptr<Tmixerdevice> alsamixeropen(const char* name = nullptr);

// Volumes: 0..mixerfullvolume stands for the element's own range min..max, linearly.
std::int32_t alsatovolume(long raw, long min, long max);
long volumetoalsa(std::int32_t volume, long min, long max);
