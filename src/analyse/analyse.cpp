/*
 * Defines the one shared, zero-initialised Tanalyse that all the analysis functions use.
 */
#include "analyse/analyse.h"

Tanalyse analyse{};
