/*
 * Defines the global block set and block ring, starting from member defaults.
 */
#include "kern/blocks.h"

Tblocks blocks{};
Tring ring{};
