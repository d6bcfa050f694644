#pragma once
// Flush-to-zero and denormals-are-zero for the calling thread: a filter ringing down into
// silence must not slow the cycle. Call once on every thread that runs the cycle.
void flushdenormals() noexcept;
