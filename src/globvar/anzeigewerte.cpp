/*
 * The one global display-values record, value-initialised at start.
 */
#include "globvar/anzeigewerte.h"

Tanzeigewerte anzeigewerte{};
