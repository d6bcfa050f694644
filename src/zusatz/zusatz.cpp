#include "zusatz/zusatz.h"

#include "zusatz/entrauscher.h"
#include "zusatz/regelung.h"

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
    regelungblock();
}

void zusatzneu()
{
    entrauscherneu();
    regelungneu();
}
