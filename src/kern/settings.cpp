#include "kern/settings.h"

Tsettings settings{};
