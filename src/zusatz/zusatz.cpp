#include "zusatz/zusatz.h"

#include "zusatz/austaster.h"

// One line per stage, in the order the stages run at each hook.

void zusatzvorfilter()
{
    austasten();
}

void zusatznachfilter()
{
}

void zusatznachsperre()
{
}

void zusatzneu()
{
    austasterneu();
}
