/*
 * Holds the global configuration and resets it to defaults, naming receiver 0's four modes.
 */
#include "kern/config.h"

Tconfig config{};

namespace {
constexpr const char* defaultmodnames[4] = {"FM", "AM", "AM schmal", "SSB"};
}

void configstartwerte()
{
    config = Tconfig{};
    for (int i = 0; i < 4; ++i) config.empfaenger[0].modname[i].assign(defaultmodnames[i]);
}
