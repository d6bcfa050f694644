/*
 * Resets every shared signal-path object to its default, then clears each stage's memories and
 * restores its own settings.
 */
#include "lauf/signalweg.h"

#include "stufen/filter/filterdaten.h"
#include "stufen/kette.h"
#include "kern/anzeigewerte.h"
#include "kern/blocks.h"
#include "kern/blockring.h"
#include "kern/kopien.h"

void signalwegneu()
{
    blocks = {};
    ring = {};
    kopien = {};
    blockring = {};
    filterkoeff = {};
    anzeigewerte = {};
    kettezuruecksetzen();     // every stage's memories
    kettegrundeinstellung();  // and its own settings
}
