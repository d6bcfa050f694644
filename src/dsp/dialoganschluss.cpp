// The settings dialog's side of the panel. Until the dialog window exists, the settings model
// stands in for it.
#include "dsp/dialoganschluss.h"

#include "dsp/panel.h"

void dialogverdrahten()
{
}

bool dialogstart()
{
    return false;
}

bool dialogende(std::string&)
{
    return true;
}
