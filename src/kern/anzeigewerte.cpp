/*
 * Defines the one global display-state object, starting from its member defaults.
 */
#include "kern/anzeigewerte.h"

Tanzeigewerte anzeigewerte{};
