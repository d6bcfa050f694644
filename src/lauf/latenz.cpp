#include "lauf/latenz.h"

Tlatenzwahl latenzwahl{};
