#pragma once

// The depletion layer of a linearly graded junction as a row of the
// depletion module's data: its quantities and its closed forms, x = 0 at
// the metallurgical junction, the p side at x < 0, h = W/2, V = Vbi - Va,
// a the gradient (m⁻⁴):
//   ρ = q a x on (-h, h)
//   E = -(q a / 2ε)(h² - x²)
//   φ = (q a / 2ε)(h² (x + h) - (x³ + h³) / 3) on [-h, 0], from the p side,
//       V - (q a / 2ε)(h² (h - x) - (h³ - x³) / 3) on [0, h], from the n side
//   Emax = q a W² / (8ε) (= 3V / 2W), charge per area q a W² / 8 (= ε Emax),
//   capacitance per area ε / W, drops V/2 on each side.

#include "common/Depletion.h"

namespace kav::depletion {

extern const Shape gradedJunction;

// A layer of the graded Run's record, SI units.
Layer gradedLayer(double q, double eps, double gradient, double v, double width);

} // namespace kav::depletion
