/*
 * The global coefficients and chain memories, all zero at start.
 */
#include "filter/filterdaten.h"

Tfilterkoeff filterkoeff{};
Tfilterzustand filterzustand{};
