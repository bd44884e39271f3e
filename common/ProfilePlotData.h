#pragma once

// A Run's profiles across its depletion layers as the stacked panels show
// them (charge density, field, potential, band edges, over one x axis), in
// plain types: the tool hands them to its image module, the windows to
// their profile window, and both paint them with the same code.

#include "common/Canvas.h"
#include "common/Depletion.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kav {

// One layer's curves.
struct ProfileCurve {
    std::string name;               // "equilibrium", "Va = 0.5 V"
    Color color;                    // its band diagram's: black at equilibrium, red or blue under a voltage
    std::vector<double> rho, field; // C/cm³, V/cm; one per x
    std::vector<double> potential;  // V
    std::vector<double> ec, ev;     // eV
    double emax = 0;                // V/cm, the layer's maximum |E|
    double charge = 0;              // C/cm², per area on each side
};

struct ProfilePlotData {
    std::string title;     // "pn junction"
    std::string reference; // "relative to the p-side bulk", for the potential and energy axes
    std::vector<double> x; // nm, ascending (an x twice where ρ jumps)
    std::vector<ProfileCurve> curves;
};

// One layer's curves from its samples (SI units) in the panels' units, with
// its maximum field and charge; the name and the colour are the caller's.
ProfileCurve profileCurve(const depletion::Layer& layer, std::span<const depletion::ProfileSample> samples);

// A profile's places (m) in nm.
std::vector<double> nanometres(std::span<const double> metres);

} // namespace kav
