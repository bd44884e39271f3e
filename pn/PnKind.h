#pragma once

#include "common/DiodeKind.h"

namespace kav {

// The pn-junction window as data: its six inputs, seven results, pixel
// fields and Run.
const DiodeKind& pnKind();

} // namespace kav
