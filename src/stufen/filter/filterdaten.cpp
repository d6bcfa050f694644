/*
 * Defines the filters' shared coefficients and audio-thread memories, both value-initialised.
 */
#include "stufen/filter/filterdaten.h"

Tfilterkoeff filterkoeff{};
Tfilterzustand filterzustand{};
