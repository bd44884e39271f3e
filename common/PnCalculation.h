#pragma once

#include <cstdint>

namespace kav {

// The pn window's working record. Widths are computed in metres and rescaled
// in place to nanometres, the capacitance in farads then picofarads. A Run
// overwrites the fields it reaches; fields it does not reach keep their
// values.
struct PnCalculation {
    double Na = 0;          // acceptor density, m^-3
    double Nd = 0;          // donor density, m^-3
    double Vbi = 0;         // diffusion potential, V
    double Eps = 0;         // permittivity, F/m
    double EpsR = 0;        // relative permittivity
    double Eps0 = 0;        // permittivity of free space, F/m
    double ElemCharge = 0;  // elementary charge, C
    double Xp = 0;          // p-side width, m then nm (equilibrium, then biased)
    double Xn = 0;          // n-side width, m then nm
    double W0 = 0;          // total width at equilibrium, m then nm
    double WBias = 0;       // total width under the applied voltage, m then nm
    double Va = 0;          // applied voltage, V (positive = forward)
    double Capacitance = 0; // F then pF
    double Area = 0;        // m^2
    std::int32_t BendPx = 0;
    std::int32_t WidthPx = 0;
    std::int32_t BiasBendPx = 0;
    std::int32_t BiasWidthPx = 0;
    std::int32_t JunctionPx = 0;
    std::int32_t BiasJunctionPx = 0;
    // The equilibrium side widths in nm, kept when the bias stage reuses Xp
    // and Xn: the depletion layers read them.
    double Xp0 = 0;
    double Xn0 = 0;
};

} // namespace kav
