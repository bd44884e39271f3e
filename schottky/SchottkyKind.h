#pragma once

#include "common/DiodeKind.h"

namespace kav {

// The Schottky-junction window as data: the semiconductor types, the inputs
// (each density read by its own type only), the three results, the pixel
// fields and the Run.
const DiodeKind& schottkyKind();

} // namespace kav
