#pragma once
// The eleven button spots of the panel (top-left corners in skin coordinates). A press hits a
// spot strictly inside its 25 x 15 box; the skin draws each button face one row higher, at
// (x, y - 1), where the pressed face also appears.
#include "plattform/canvas.h"

constexpr Tpunkt spotmem1{430, 43}, spotmem2{467, 43}, spotmem3{504, 43};
constexpr Tpunkt spotmem4{430, 78}, spotmem5{467, 78}, spotmem6{504, 78};
constexpr Tpunkt spotvolup{430, 116}, spotvoldown{467, 116}, spotscreen{504, 116};
constexpr Tpunkt spotoff{430, 156}, spotoptions{467, 156};
