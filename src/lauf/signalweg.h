#pragma once
// The whole signal path as at program start: blocks, ring, display copies, and every stage's
// coefficients and memories. The program never calls it (states are never cleared while it
// runs); tests and benchmarks do, so no stage carries state over from an earlier case.
// The working settings are left alone.
void signalwegneu();
