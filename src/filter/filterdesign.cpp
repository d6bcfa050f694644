#include "filter/filterdesign.h"

// Filled by the filter design.
void filterupdate() { bandfilterupdate(); }
void bandfilterupdate() {}
