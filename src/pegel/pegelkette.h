#pragma once
// The dynamics chain: tone and noise reduction, levels, display copies, squelch, click.
void pegelkette();
