/*
 * Puts the whole signal path back to its fresh state: every global used by the cycle, filters,
 * level meters and display is value-initialised, then zusatzneu resets the extra stages.
 */
#include "waveiounit/signalweg.h"

#include "filter/filterdaten.h"
#include "globvar/anzeigewerte.h"
#include "globvar/blocks.h"
#include "globvar/blockring.h"
#include "globvar/kopien.h"
#include "pegel/pegelmessung.h"
#include "pegel/rauschreduktion.h"
#include "pegel/tonreduktion.h"
#include "zusatz/zusatz.h"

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
