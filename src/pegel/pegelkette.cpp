#include "pegel/pegelkette.h"

#include "globvar/blocks.h"
#include "waveiounit/cycle.h"

// The dynamics stages come later; the click is already the chain's last step.
void pegelkette()
{
    if (blocks.clickflag) klickton();
}
