#pragma once

// The depletion layer of a computed Run beyond its widths: the maximum
// field, the charge and the capacitance per area, the potential drop on
// each side, and the profiles of the charge density, the field, the
// potential and the band edges across it.
//
// A Layer is built from a Run's record (its own widths, inputs and
// constants: PnLayers.h, SchottkyLayers.h) and carries the Shape of its
// junction: a row of data with its quantities and its closed forms, so a
// new kind of junction is one more Shape, not a branch here. IEEE double
// arithmetic throughout (compiled without fused multiply-adds), SI units
// inside: x in m, densities in m⁻³, ρ in C/m³, E in V/m.
//
// Abrupt pn junction, x = 0 at the metallurgical junction, p side at x < 0,
// V = Vbi - Va, W, xp and xn the Run's widths (W = xp + xn, xp Na = xn Nd):
//   Emax = 2 V / W; charge per area ε Emax (= q Nd xn = q Na xp);
//   capacitance per area ε / W; drops V Nd / (Na + Nd) (p side) and
//   V Na / (Na + Nd) (n side)
//   ρ = -q Na on (-xp, 0), +q Nd on (0, xn)
//   E = -(q Na / ε)(x + xp) on [-xp, 0], -(q Nd / ε)(xn - x) on [0, xn]
//   φ = (q Na / 2ε)(x + xp)² on [-xp, 0], V - (q Nd / 2ε)(xn - x)² on [0, xn]
// Schottky junction, metal at x <= 0, N the semiconductor's density, s = +1
// for n-type and -1 for p-type:
//   Emax = 2 V / W, charge ε Emax (= q N W), capacitance ε / W
//   ρ = s q N on (0, W), E = -s (q N / ε)(W - x), φ = -s (q N / 2ε)(W - x)²
// Band edges in eV: Ec = Ec(ref) - φ, Ev = Ec - Eg, the reference the
// conduction-band edge in the neutral region where φ = 0 (pn: the p side;
// Schottky: the bulk).
//
// Worked example, the pn window's defaults (Vbi 0.6 V, Va 0.5 V, Na 1e18,
// Nd 1e15 cm⁻³, εr 11.8) at equilibrium: W = 885.089458649652 nm, so
// Emax = 2 × 0.6 / 885.089458649652e-9 m = 13557.9 V/cm, the charge per
// area 1.416e-8 C/cm², ε / W = 1.18e-8 F/cm², the drops 0.000599 V (p) and
// 0.599401 V (n).

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace kav::depletion {

struct Shape;

// One depletion layer of a Run: at equilibrium or under the applied voltage.
struct Layer {
    const Shape* shape = nullptr;
    double q = 0;          // C, the Run's elementary charge
    double eps = 0;        // F/m, the Run's permittivity
    double v = 0;          // V, the potential across the layer: Vbi - Va (Vbi at equilibrium)
    double width = 0;      // m, the Run's total width
    double na = 0, nd = 0; // m⁻³: both for a pn junction; a Schottky junction's semiconductor has one
    double xp = 0, xn = 0; // m: a pn junction's side widths, the Run's own (Na xp = Nd xn to rounding)
    double gradient = 0;   // m⁻⁴, for a linearly graded junction
};

// A quantity of a layer in the unit the outputs show it in.
struct Quantity {
    const char* key;     // "emax": the outputs add the state and the unit, "emax0_V_per_cm"
    const char* label;   // "maximum field |E|"
    const char* unit;    // "V/cm"
    const char* unitKey; // "V_per_cm"
    double (*value)(const Layer& layer);
};

// The charge density, field and potential at one place.
struct Point {
    double rho;       // C/m³
    double field;     // V/m
    double potential; // V
};

// Which value to take where the charge density jumps: the limit from the
// left or from the right.
enum class Side { Left, Right };

// A kind of junction as data.
struct Shape {
    const char* name;      // "pn", "schottky"
    const char* reference; // where φ = 0 and the band energies are measured from: "the p-side bulk"
    std::span<const Quantity> quantities;
    // The layer's boundaries, left to right, in m, where ρ may jump (pn:
    // -xp, 0, xn; Schottky: 0, W).
    std::vector<double> (*boundaries)(const Layer& layer);
    // Neutral semiconductor beyond the layer on the left (pn), or a metal
    // there (Schottky): whether a profile shows some of it.
    bool bulkOnTheLeft;
    Point (*at)(const Layer& layer, double x, Side side);
};

extern const Shape pnJunction;
extern const Shape schottkyJunction;

// The layers of the two Runs' records, in SI units (the Runs store nm).
Layer pnLayer(double q, double eps, double na, double nd, double v, double width, double xp, double xn);
// `nType` picks the sign of the space charge: donors (+) or acceptors (-).
Layer schottkyLayer(double q, double eps, bool nType, double density, double v, double width);

// The value of the layer's quantity `key` ("emax", "charge") in the unit of
// its shape's row; NaN if the shape has none.
double quantity(const Layer& layer, std::string_view key);

// The quantities every abrupt layer has, SI in and out; the shapes' rows
// convert them to their units.
double maxField(const Layer& layer);           // |E| at the junction or the metal, V/m: 2 V / W
double chargePerArea(const Layer& layer);      // C/m²: ε Emax
double capacitancePerArea(const Layer& layer); // F/m²: ε / W

// Profiles of several layers (a Run's equilibrium and applied-voltage
// layers) on one grid.
struct ProfileOptions {
    std::size_t points = 201; // evenly spaced from `from` to `to`, both included
    // The range in m; both zero: the layers, with a quarter of the widest
    // layer's width of neutral region on each side that has one.
    double from = 0, to = 0;
    double bandGap = 0; // eV, for the valence-band edge
};
inline constexpr std::size_t kMinProfilePoints = 2;
inline constexpr std::size_t kMaxProfilePoints = 100000;

struct ProfileSample {
    double rho, field, potential; // C/m³, V/m, V
    double ec, ev;                // eV
};

struct Profile {
    // Ascending, the boundaries of every layer within the range included
    // exactly. Where a layer's charge density jumps, x appears twice: the
    // left limit, then the right one.
    std::vector<double> x;
    std::vector<std::vector<ProfileSample>> layers; // per layer, one sample per x
};

// The range ProfileOptions takes when none is given.
void defaultRange(std::span<const Layer> layers, double& from, double& to);

// Throws std::invalid_argument for fewer than kMinProfilePoints or more than
// kMaxProfilePoints points, a range that is not from < to, or no layers.
Profile sampleProfile(std::span<const Layer> layers, const ProfileOptions& options);

} // namespace kav::depletion
