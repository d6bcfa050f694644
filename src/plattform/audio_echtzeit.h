#pragma once
// The sound threads ask for real-time scheduling. At parts of 128 samples a capture thread
// woken a few milliseconds late behind busy processes leaves the playback dry; a round-robin
// thread runs as soon as its sound is there. Below the sound server's own threads (which
// PulseAudio gives priority 5), so the server keeps its lead.
constexpr int audioechtzeitstufe = 4;

// Asks once per thread, on its first call: one system call, no wait, no lock. Where the
// system refuses (no right to real-time priority), the thread keeps the priority it had.
void audioechtzeit() noexcept;

// How the calling thread is scheduled now: true for round-robin or first-in-first-out.
bool audiothreadechtzeit() noexcept;

// Whether this process may have a round-robin thread at `audioechtzeitstufe`: tried on a
// short-lived thread of its own, so the caller's scheduling is left alone.
bool echtzeiterlaubt();
