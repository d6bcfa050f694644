/*
 * Defines the one global Tsettings object, starting from its member defaults.
 */
#include "globvar/settings.h"

Tsettings settings{};
