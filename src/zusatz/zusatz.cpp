#include "zusatz/zusatz.h"

#include "zusatz/entrauscher.h"

// One line per stage, in the order the stages run at each hook.

void zusatzvorfilter()
{
}

void zusatznachfilter()
{
    entrauscher();
}

void zusatznachsperre()
{
}

void zusatzneu()
{
    entrauscherneu();
}
