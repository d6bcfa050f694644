#include "filter/filterkette.h"

// Filled by the filter stages.
void filterkette() {}
