#pragma once

#include "common/DiodeKind.h"

namespace kav {

struct GradedCalculation;

// The linearly graded junction as data: its inputs (the diffusion potential
// typed or "auto"), its results, its Run and layers, the 1/C³ law of its
// capacitance; no window and no band diagram.
const DiodeKind& gradedKind();

// The layers of a computed Run's record: at equilibrium, then under the
// applied voltage.
void gradedLayers(const GradedCalculation& c, std::vector<depletion::Layer>& layers);

} // namespace kav
