#include "fft/analyse.h"

Tanalyse analyse{};

// Filled by the analysis stages.
void fftinit() { bitrevinit(); }
void bitrevinit() {}
void fftupdate() {}
void glattkeine() {}
void glattmittel() {}
void glatthoch() {}
void glattspitzen() {}
void zfmessen() {}
void zfglaetten() {}
void zfgrenzen() {}
void snrupdate() {}
