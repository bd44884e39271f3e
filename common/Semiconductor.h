#pragma once

// Semiconductor parameters and the built-in (diffusion) potential from the
// doping and the temperature: the materials, the intrinsic density nᵢ(T)
// anchored at a chosen 300 K value, kT/q, the degeneracy limit, and Vbi of
// an abrupt pn junction and of a Schottky junction.
//
// Everything is IEEE double arithmetic in the order written below, with the
// logarithm and exponential of PortableMath.h, so the values have the same
// bits on every processor. Densities are in cm⁻³ as typed, energies in eV,
// potentials in V, temperatures in K.
//
// Constants: k = 1.380649e-23 J/K (exact SI) and q = 1.602e-19 C, the
// elementary charge the two Runs use; kT/q at 300 K is 0.0258548...V.
//
// Formulas:
//   kT/q        = (k T) / q
//   Eg(T)       = Eg(0) - (α T T) / (T + β)                  (Varshni)
//   Nc(T)       = Nc(300) (t √t), Nv(T) likewise, t = T / 300
//   nᵢ(T)       = nᵢ(300) (t √t) exp(-(Eg(T) / (kT/q) - Eg(300) / (kT/q at 300)) / 2)
//                 (exactly nᵢ(300) at 300 K)
//   pn          Vbi = (kT/q) ln((Na / nᵢ) (Nd / nᵢ))
//   Schottky n  Vbi = ΦBn - (kT/q) ln(Nc / Nd),  ΦBn = φm - χ when from the work function
//   Schottky p  Vbi = ΦBp - (kT/q) ln(Nv / Na),  ΦBp = Eg/q + χ - φm
//   degenerate  Nd > 0.05 Nc(T) or Na > 0.05 Nv(T): a warning, not an error
//
// Worked examples (the values as the program's display shows them):
//   Conditions si = conditions(*findMaterial("si"), 300); // nᵢ(300) = 9.65e9, the default
//   thermalVoltage(300)                              0.0258548501872659 V
//   bandGap(si.material, 300)                        1.12451923076923 eV
//   pnBuiltInPotential(si, 1e18, 1e15).vbi           0.775771174777424 V
//   intrinsicDensity(si.material, 9.65e9, 400)       5090050791728.83 cm⁻³
//   schottkyBuiltInPotential(si, DopingType::N, 1e16, Barrier::height(0.8)).vbi
//                                                    0.594232186448057 V
//   the same from Barrier::fromWorkFunction(5.1):    ΦBn 1.05 V, Vbi 0.844232186448057 V
//   pnBuiltInPotential(si, 1e19, 1e15).warnings[0].text()
//     "acceptor density 1E19 cm-3 is above the degeneracy limit 0.05 Nv = 1.33E18 cm-3"
//
// Bad input throws SemiconductorError with its Problem, so that a caller
// can word its own message (the windows in Japanese); what() is English.

#include "common/Physics.h"

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kav::semiconductor {

inline constexpr double kBoltzmann = 1.380649e-23;                // J/K
inline constexpr double kElementaryCharge = physics::kElemCharge; // C, the Runs' value
inline constexpr double kMinTemperature = 50;                     // K
inline constexpr double kMaxTemperature = 1000;                   // K
inline constexpr double kReferenceTemperature = 300;              // K, where nᵢ, Nc and Nv are given
inline constexpr double kDegeneracyFraction = 0.05;               // of Nc (n side) or Nv (p side)

enum class Problem {
    Temperature,        // outside kMinTemperature .. kMaxTemperature, or not a number
    Material,           // no such material
    NiModel,            // no such nᵢ model for the material, or a value that is not positive
    Parameter,          // a material parameter that cannot be (custom materials)
    Density,            // a doping density that is not positive and finite
    Barrier,            // no barrier given, or one that is not finite
    NoBuiltInPotential, // Vbi comes out zero or negative: no depletion layer
};

class SemiconductorError : public std::runtime_error {
public:
    SemiconductorError(Problem problem, const std::string& what) : std::runtime_error(what), problem_(problem) {}
    Problem problem() const { return problem_; }

private:
    Problem problem_;
};

// A textbook value of nᵢ at 300 K, named by its source.
struct NiModel {
    const char* name;   // "altermatt2003"
    double ni300;       // cm⁻³
    const char* source; // "Altermatt et al. 2003; Sze & Ng 2007"
};

struct Material {
    const char* name;                  // "si", "ge", "gaas", "custom"
    const char* label;                 // "Si", "Ge", "GaAs", "custom"
    double eg0;                        // band gap at 0 K, eV
    double alpha;                      // Varshni α, eV/K
    double beta;                       // Varshni β, K
    double epsR;                       // relative permittivity (for the caller; no formula here uses it)
    double affinity;                   // electron affinity χ, eV
    double nc300;                      // effective density of states, conduction band, 300 K, cm⁻³
    double nv300;                      // the same, valence band
    std::span<const NiModel> niModels; // the first is the default; none for a custom material
};

// Si, Ge and GaAs (parameters of Sze & Ng 2007; Varshni parameters of
// Thurmond 1975), in that order.
std::span<const Material> materials();
// By name, any case: "si", "Si", "GaAs"; nullptr if unknown.
const Material* findMaterial(std::string_view name);
// "si, ge or gaas" (and "custom" where the caller offers it), for messages.
std::string materialNames();
// A material of the caller's own values, named "custom". They are checked
// where they are used (Problem::Parameter).
Material customMaterial(double eg0, double alpha, double beta, double epsR, double affinity, double nc300,
                        double nv300);

const NiModel* findNiModel(const Material& material, std::string_view name); // nullptr if unknown
const NiModel& defaultNiModel(const Material& material);                     // Problem::NiModel for a custom material
std::string niModelNames(const Material& material); // "altermatt2003, sproul-green1991, sze1981 or neamen"

// Throws Problem::Temperature unless kMinTemperature <= T <= kMaxTemperature.
void checkTemperature(double temperature);
// Throws Problem::Parameter for values that cannot be: Eg(0), Nc, Nv not
// positive, α or β negative or not finite. (εr is not used here, and χ only
// by a barrier from a work function, which checks it.)
void checkMaterial(const Material& material);

// Each checks the temperature and the material's values it uses.
double thermalVoltage(double temperature);                                           // kT/q, V
double bandGap(const Material& material, double temperature);                        // Eg(T), eV
double conductionDensity(const Material& material, double temperature);              // Nc(T), cm⁻³
double valenceDensity(const Material& material, double temperature);                 // Nv(T), cm⁻³
double intrinsicDensity(const Material& material, double ni300, double temperature); // nᵢ(T), cm⁻³

// What a built-in potential is computed for: the material, the temperature
// and the nᵢ at 300 K (a model's value or the caller's own number).
struct Conditions {
    Material material;
    double temperature = kReferenceTemperature;
    double ni300 = 0;
};
// The material's default nᵢ at 300 K.
Conditions conditions(const Material& material, double temperature);

// The material's values at the temperature.
struct BandValues {
    double temperature;    // K
    double thermalVoltage; // kT/q, V
    double bandGap;        // eV
    double ni;             // cm⁻³
    double nc, nv;         // cm⁻³
};
BandValues bandValues(const Conditions& conditions);

enum class DopingType { N, P };

// A doping density past the degeneracy limit: the Fermi level within about
// 3 kT of the band edge, where the formulas no longer hold.
struct DegeneracyWarning {
    DopingType side; // N: the donor density against Nc; P: the acceptor density against Nv
    double density;  // cm⁻³
    double limit;    // 0.05 Nc(T) or 0.05 Nv(T), cm⁻³
    // "donor density 1E19 cm-3 is above the degeneracy limit 0.05 Nc = 1.43E18 cm-3"
    std::string text() const;
};
// The warnings for the densities given (nullopt: that side has none).
std::vector<DegeneracyWarning> degeneracyWarnings(const BandValues& bands, std::optional<double> na,
                                                  std::optional<double> nd);

// A Schottky barrier: its height, or the metal's work function with the
// semiconductor's affinity (the material's when not given).
struct Barrier {
    enum class Kind { Height, WorkFunction };
    Kind kind = Kind::Height;
    double value = 0;               // ΦB in V, or φm in eV
    std::optional<double> affinity; // χ in eV; WorkFunction only

    static Barrier height(double phiB) { return {Kind::Height, phiB, std::nullopt}; }
    static Barrier fromWorkFunction(double phiM, std::optional<double> chi = std::nullopt)
    {
        return {Kind::WorkFunction, phiM, chi};
    }
};

struct BuiltInPotential {
    BandValues bands;
    double barrier = 0;  // Schottky: the barrier height used, V; pn: 0
    double affinity = 0; // Schottky from a work function: the χ used, eV; else 0
    double vbi = 0;      // V
    std::vector<DegeneracyWarning> warnings;
};

// Vbi of an abrupt pn junction. Throws Problem::Density for a density that
// is not positive and finite, Problem::NoBuiltInPotential when Na Nd <= nᵢ².
BuiltInPotential pnBuiltInPotential(const Conditions& conditions, double na, double nd);

// Vbi of a Schottky junction on an n-type (density Nd) or p-type (Na)
// semiconductor. Throws Problem::Barrier for a barrier that is not finite,
// Problem::NoBuiltInPotential when Vbi <= 0.
BuiltInPotential schottkyBuiltInPotential(const Conditions& conditions, DopingType type, double density,
                                          const Barrier& barrier);

} // namespace kav::semiconductor
