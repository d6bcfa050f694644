#include "zusatz/zusatz.h"

#include "zusatz/austaster.h"
#include "zusatz/autonotch.h"

// One line per stage, in the order the stages run at each hook.

void zusatzvorfilter()
{
    austasten();
}

void zusatznachfilter()
{
    autonotch();
}

void zusatznachsperre()
{
}

void zusatzneu()
{
    austasterneu();
    autonotchneu();
}
