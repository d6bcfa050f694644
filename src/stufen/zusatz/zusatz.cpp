#include "stufen/zusatz/zusatz.h"

#include "stufen/zusatz/austaster.h"
#include "stufen/zusatz/autonotch.h"
#include "stufen/zusatz/entrauscher.h"
#include "stufen/zusatz/regelung.h"

// One line per stage, in the order the stages run at each hook.

void zusatzvorfilter()
{
    austasten();
}

void zusatznachfilter()
{
    autonotch();
    entrauscher();
}

void zusatznachsperre()
{
    regelungblock();
}

void zusatzneu()
{
    entrauscherneu();
    regelungneu();
    austasterneu();
    autonotchneu();
}
