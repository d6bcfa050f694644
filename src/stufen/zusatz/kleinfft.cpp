#include "stufen/zusatz/kleinfft.h"

#include <fftw3.h>

namespace {

constexpr int n = kleinfftlaenge;

// In place on an aligned buffer, so FFTW may use its vector code (a plan for any alignment
// runs without it, several times slower). FFTW_ESTIMATE picks the same plan on every run.
fftw_plan planmachen()
{
    alignas(64) static fftw_complex puffer[n];
    return fftw_plan_dft_1d(n, puffer, puffer, FFTW_FORWARD, FFTW_ESTIMATE);
}

// Made during static initialisation, never on the audio thread.
const fftw_plan plan = planmachen();

} // namespace

void kleinfft(double* re, double* im)
{
    // The caller's split halves into an aligned buffer on the stack and back: executing a plan
    // on new arrays is safe from any thread, and costs no allocation.
    alignas(64) fftw_complex puffer[n];
    for (int i = 0; i < n; ++i) {
        puffer[i][0] = re[i];
        puffer[i][1] = im[i];
    }
    fftw_execute_dft(plan, puffer, puffer);
    for (int i = 0; i < n; ++i) {
        re[i] = puffer[i][0];
        im[i] = puffer[i][1];
    }
}
