#include "zusatz/zusatz.h"

// One line per stage, in the order the stages run at each hook.

void zusatzvorfilter()
{
}

void zusatznachfilter()
{
}

void zusatznachsperre()
{
}

void zusatzneu()
{
}
