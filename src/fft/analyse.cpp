/*
 * The single global analysis record, value-initialised at start.
 */
#include "fft/analyse.h"

Tanalyse analyse{};
