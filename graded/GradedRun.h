#pragma once

// The linearly graded junction: ρ = q a x across the depletion layer
// |x| <= W/2, the gradient a in cm⁻⁴. Its Run has no window: the tool and
// its tests give it the texts of its inputs by number, as a window's edit
// boxes would be read.
//
//   W = (12 ε V / (q a))^(1/3), V = Vbi - Va (Vbi at equilibrium)
//   C = ε A / W
//   Vbi = (2 kT/q) ln(a W0 / (2 nᵢ)), solved by fixed-point iteration when
//   the diffusion-potential text is "auto"
//
// Every value is computed in the checked extended format (Ext), rounding to
// double on store, and its cube roots by Newton steps on the four basic
// operations: the same bits wherever those are IEEE-exact. The logarithm of
// the iteration is portableLog.

#include "common/Extended.h"

#include <stdexcept>

namespace kav {

class RunHost;

namespace graded {

// The edit boxes of the Run: its inputs, then its results.
inline constexpr int kAreaEdit = 1;
inline constexpr int kEpsREdit = 2;
inline constexpr int kGradientEdit = 3;
inline constexpr int kVbiEdit = 4;
inline constexpr int kVaEdit = 5;
inline constexpr int kTemperatureEdit = 6;
inline constexpr int kMaterialEdit = 7;
inline constexpr int kNiModelEdit = 8;
inline constexpr int kVbiResultEdit = 9;
inline constexpr int kNiResultEdit = 10;
inline constexpr int kW0Edit = 11;
inline constexpr int kWBiasEdit = 12;
inline constexpr int kCapacitanceEdit = 13;

// The diffusion-potential text that asks for the self-consistent value.
inline constexpr const char* kSolveVbi = "auto";

// The iteration stops when a step changes Vbi by at most 2^-50 of it, and
// fails after this many steps.
inline constexpr int kMaxIterations = 1000;

} // namespace graded

// An input the graded Run cannot compute with, or a diffusion potential the
// iteration cannot find.
class GradedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The graded Run's working record, SI inside: widths in m, then nm as shown;
// the capacitance in F, then pF.
struct GradedCalculation {
    double Area = 0;        // m²
    double EpsR = 0;        // relative permittivity
    double Eps0 = 0;        // F/m
    double Eps = 0;         // F/m
    double ElemCharge = 0;  // C
    double Gradient = 0;    // m⁻⁴
    double Vbi = 0;         // V, typed or solved
    double Va = 0;          // V, positive = forward
    double Ni = 0;          // m⁻³, nᵢ(T) when Vbi is solved; else 0
    double W0 = 0;          // m, then nm
    double WBias = 0;       // m, then nm
    double Capacitance = 0; // F, then pF
    int Iterations = 0;     // of the fixed-point iteration; 0 when Vbi is typed
};

// The cube root of a positive finite x: x = m 8^k with m in [1, 8), then
// Newton steps y <- y - (y - m / y²) / 3 from y = 2, falling to the root,
// until a step no longer lowers y; times 2^k. Exact for the cubes of
// short numbers (27 -> 3, 0.125 -> 0.5).
Ext cubeRoot(Ext x);

// W = (12 ε V / (q a))^(1/3) in m, rounded to double.
double gradedWidth(double eps, double q, double gradient, Ext v);

// The self-consistent diffusion potential: V <- 2 (kT/q) ln(a W(V) / (2 nᵢ))
// from V = 1 V until a step changes it by at most 2^-50 of it. SI units:
// the gradient in m⁻⁴, nᵢ in m⁻³. Throws GradedError when a step gives a W
// with a W / 2 <= nᵢ (no positive solution: the gradient is too small) or
// after graded::kMaxIterations steps.
struct SolvedVbi {
    double vbi; // V
    int iterations;
};
SolvedVbi solveGradedVbi(double eps, double q, double gradient, double ni, double thermalVoltage);

// The Run: reads the area, εr, the gradient, Vbi (a number, or "auto":
// solved from the temperature, the material and its nᵢ at 300 K, a named
// model or a number) and Va; refuses Va >= Vbi; writes Vbi (and nᵢ when
// solved), W0, WBias and C. Bad input ends it with EConvertError,
// GradedError or a semiconductor error; a fault of the arithmetic with
// EMathError.
void RunGraded(GradedCalculation& c, RunHost& host);

} // namespace kav
