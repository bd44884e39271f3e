#pragma once

#include <cstdint>

namespace kav {

// The Schottky window's working record. Starts at zero; every Run
// overwrites each field before reading it.
struct SchottkyCalculation {
    double Na = 0;          // acceptor density (p-type), m^-3
    double Nd = 0;          // donor density (n-type), m^-3
    double Vbi = 0;         // diffusion potential, V
    double Eps = 0;         // permittivity, F/m
    double EpsR = 0;        // relative permittivity
    double Eps0 = 0;        // F/m
    double ElemCharge = 0;  // C
    double W0 = 0;          // width at equilibrium, m then nm
    double WBias = 0;       // width under the applied voltage, m then nm
    double Va = 0;          // applied voltage, V (positive = forward)
    double Capacitance = 0; // F then pF
    double Area = 0;        // m^2
    std::int32_t Width0Px = 0;
    std::int32_t Bend0Px = 0;
    std::int32_t WidthPx = 0;
    std::int32_t BendPx = 0;
};

} // namespace kav
