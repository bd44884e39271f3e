#pragma once

#include "common/DiodeKind.h"
#include "common/SchottkyCalculation.h"

#include <vector>

namespace kav {

// The Schottky-junction window as data: the semiconductor types, the inputs
// (each density read by its own type only), the three results, the pixel
// fields and the Run.
const DiodeKind& schottkyKind();

// The two depletion layers of a record whose Run computed both stages of
// the n-type (`nType`) or the p-type branch (W0 and WBias in nm, as the Run
// leaves them): at equilibrium, then under the applied voltage, appended to
// `layers`. The windows' profile window reads its window's record with it.
void schottkyLayers(const SchottkyCalculation& c, bool nType, std::vector<depletion::Layer>& layers);

} // namespace kav
