#pragma once

// How the capacitance of a depletion layer follows the applied voltage:
// 1/C^n is a straight line in Va whose slope gives the doping and whose
// crossing of the voltage axis gives the diffusion potential. n = 2 for an
// abrupt junction (one-sided: the lighter doping; two-sided: Na·Nd/(Na+Nd)),
// n = 3 for a linearly graded one (the gradient). Each diode kind names its
// law, and measured C–V data are read with the one chosen.

#include "common/Extended.h"

#include <span>
#include <string_view>

namespace kav {

struct CapacitanceLaw {
    const char* name; // "abrupt", "graded"
    int power;        // n
    // 1/C^n as a column and as text: "inv_c2_per_F2", "1/C^2", "F^-2".
    const char* inverseKey;
    const char* inverseText;
    const char* inverseUnit;
    // The fitted line's slope and its value at Va = 0, as keys and units.
    const char* slopeKey;
    const char* slopeUnit;
    const char* interceptKey;
    const char* interceptLabel; // "1/C^2 at Va = 0"
    // The doping from the slope: key, label, symbol and unit.
    const char* dopingKey;
    const char* dopingLabel;
    const char* dopingSymbol;
    const char* dopingUnit;
    // The doping (in dopingUnit) from |slope| of 1/C^n in F^-n per V, the
    // permittivity in F/m and the area in m^2, in the extended arithmetic.
    Ext (*doping)(Ext slopeMagnitude, Ext eps, Ext area);
};

const CapacitanceLaw& abruptLaw();
const CapacitanceLaw& gradedLaw();

// Every law, in the order of the help.
std::span<const CapacitanceLaw* const> capacitanceLaws();
const CapacitanceLaw* findCapacitanceLaw(std::string_view name); // nullptr if unknown

} // namespace kav
