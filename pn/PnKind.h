#pragma once

#include "common/DiodeKind.h"
#include "common/PnCalculation.h"

#include <vector>

namespace kav {

// The pn-junction window as data: its six inputs, seven results, pixel
// fields and Run.
const DiodeKind& pnKind();

// The two depletion layers of a record whose Run computed both stages (the
// widths in nm, as the Run leaves them): at equilibrium (V = Vbi, W0, Xp0,
// Xn0), then under the applied voltage (V = Vbi - Va, WBias, Xp, Xn),
// appended to `layers`. The
// windows' profile window reads its window's record with it.
void pnLayers(const PnCalculation& c, std::vector<depletion::Layer>& layers);

} // namespace kav
