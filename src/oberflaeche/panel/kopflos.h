#pragma once
// The program without a window (--headless, --list-devices): no display, no window system and
// no GUI toolkit is started. Capture, processing and playback run with the saved settings
// until Ctrl+C, SIGTERM or SIGHUP, which save them and end the program.

// Returns the exit status.
int ohnefenster(int argc, char** argv);
