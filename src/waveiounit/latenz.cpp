/*
 * Defines the single global delay choice, value-initialised at program start.
 */
#include "waveiounit/latenz.h"

Tlatenzwahl latenzwahl{};
