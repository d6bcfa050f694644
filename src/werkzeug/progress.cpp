/*
 * Draws a 40-character bar on stderr, redrawn only when the whole percentage changes; ende clears
 * it and also runs from the destructor.
 */
#include "werkzeug/progress.h"

#include <cstdio>
#include <unistd.h>

Tfortschritt::Tfortschritt(bool erlaubt) : aktiv_(erlaubt && ::isatty(STDERR_FILENO)) {}

void Tfortschritt::stand(std::int64_t fertig, std::int64_t gesamt)
{
    if (!aktiv_ || gesamt <= 0) return;
    // Integer percent: 1 of 3 gives 33, drawing 13 '#'.
    const int prozent = static_cast<int>(fertig >= gesamt ? 100 : fertig * 100 / gesamt);
    if (prozent == gezeigt_) return;
    gezeigt_ = prozent;
    constexpr int breite = 40;
    char balken[breite + 1];
    for (int i = 0; i < breite; ++i) balken[i] = i < prozent * breite / 100 ? '#' : '.';
    balken[breite] = 0;
    std::fprintf(stderr, "\r[%s] %3d%%", balken, prozent);
    std::fflush(stderr);
}

void Tfortschritt::ende()
{
    if (!aktiv_ || gezeigt_ < 0) return;
    // 48 spaces cover the 47-character line.
    std::fprintf(stderr, "\r%*s\r", 48, "");
    std::fflush(stderr);
    gezeigt_ = -1;
}
