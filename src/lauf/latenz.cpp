/*
 * Adds the stages' delay to a positive device delay, in ms.
 */
#include "lauf/latenz.h"

#include "stufen/kette.h"

Tlatenzwahl latenzwahl{};

double hoerverzoegerungms(double geraetems) noexcept
{
    return geraetems > 0 ? geraetems + 1000.0 * ketteverzoegerung() / samplerate : geraetems;
}
