#include "zusatz/zusatz.h"

#include "zusatz/austaster.h"
#include "zusatz/autonotch.h"
#include "zusatz/entrauscher.h"
#include "zusatz/regelung.h"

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
