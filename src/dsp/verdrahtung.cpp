// The panel's hooks wired to sound, display and analysis. The settings dialog's part is in
// dialoganschluss.cpp.
#include "dsp/verdrahtung.h"

#include "dsp/dialoganschluss.h"
#include "dsp/form1.h"
#include "dsp/panel.h"
#include "fft/analyse.h"

void panelverdrahten(TForm1& form)
{
    panel.fenster = &form;
    auto& a = panelanschluss;
    a.fftinit = fftinit;
    a.fftupdate = fftupdate;
    a.glattkeine = glattkeine;
    a.glattmittel = glattmittel;
    a.glatthoch = glatthoch;
    a.glattspitzen = glattspitzen;
    a.snrupdate = snrupdate;
    dialogverdrahten();
}
