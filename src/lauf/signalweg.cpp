#include "lauf/signalweg.h"

#include "stufen/filter/filterdaten.h"
#include "kern/anzeigewerte.h"
#include "kern/blocks.h"
#include "kern/blockring.h"
#include "kern/kopien.h"
#include "stufen/pegel/pegelmessung.h"
#include "stufen/pegel/rauschreduktion.h"
#include "stufen/pegel/tonreduktion.h"
#include "stufen/zusatz/zusatz.h"

void signalwegneu()
{
    blocks = {};
    ring = {};
    kopien = {};
    blockring = {};
    filterkoeff = {};
    filterzustand = {};
    rausch = {};
    pegelmesser = {};
    ton = {};
    anzeigewerte = {};
    zusatzneu();
}
