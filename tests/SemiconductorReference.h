#pragma once

// The semiconductor formulas evaluated in MPFR from the literature's
// parameter values written here (not read from the program): an
// independent reference for the built-in potential and what it rests on.

#include "tests/MpfrReal.h"

#include <string_view>

namespace semiref {

using mpfrreal::Real;

// Varshni parameters (Thurmond 1975), χ, Nc and Nv at 300 K (Sze & Ng 2007).
struct Params {
    const char* name;
    double eg0, alpha, beta, chi, nc300, nv300;
};
inline constexpr Params kSi{"si", 1.17, 4.73e-4, 636, 4.05, 2.86e19, 2.66e19};
inline constexpr Params kGe{"ge", 0.7437, 4.774e-4, 235, 4.0, 1.04e19, 6.0e18};
inline constexpr Params kGaAs{"gaas", 1.519, 5.405e-4, 204, 4.07, 4.7e17, 9.0e18};

// By the program's material name: "si", "ge", "gaas".
inline const Params& paramsOf(std::string_view name)
{
    return name == "si" ? kSi : name == "ge" ? kGe : kGaAs;
}

// kT/q with k = 1.380649e-23 J/K and q = 1.602e-19 C.
inline Real kTq(double T)
{
    return Real(1.380649e-23) * Real(T) / Real(1.602e-19);
}
inline Real eg(const Params& p, double T)
{
    return Real(p.eg0) - Real(p.alpha) * Real(T) * Real(T) / (Real(T) + Real(p.beta));
}
// (T / 300)^(3/2)
inline Real threeHalves(double T)
{
    const Real t = Real(T) / Real(300);
    return t * sqrt(t);
}
// nᵢ(T) anchored at nᵢ(300).
inline Real ni(const Params& p, double ni300, double T)
{
    return Real(ni300) * threeHalves(T) * exp(-(eg(p, T) / kTq(T) - eg(p, 300) / kTq(300)) / Real(2));
}

} // namespace semiref
