/*
 * The global block buffers and ring, both value-initialised at start.
 */
#include "globvar/blocks.h"

Tblocks blocks{};
Tring ring{};
