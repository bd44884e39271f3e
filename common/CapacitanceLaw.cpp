#include "common/CapacitanceLaw.h"

#include "common/Physics.h"

#include <array>

namespace kav {

namespace {

// 1/C^2 = 2 (Vbi - Va) / (q eps N A^2): N = 2 / (q eps A^2 |slope|).
Ext abruptDoping(Ext slope, Ext eps, Ext area)
{
    return Ext(2) / (Ext(physics::kElemCharge) * eps * area * area * slope) / physics::kPerCm3ToPerM3;
}

// W^3 = 12 eps (Vbi - Va) / (q a) and C = eps A / W, so
// 1/C^3 = 12 (Vbi - Va) / (q a eps^2 A^3): a = 12 / (q eps^2 A^3 |slope|).
Ext gradedDoping(Ext slope, Ext eps, Ext area)
{
    return Ext(12) / (Ext(physics::kElemCharge) * eps * eps * area * area * area * slope) / physics::kPerCm4ToPerM4;
}

constexpr CapacitanceLaw kAbrupt{"abrupt",
                                 2,
                                 "inv_c2_per_F2",
                                 "1/C^2",
                                 "F^-2",
                                 "slope_per_F2_per_V",
                                 "F^-2/V",
                                 "intercept_per_F2",
                                 "1/C^2 at Va = 0",
                                 "density_cm3",
                                 "density from the slope",
                                 "N",
                                 "cm-3",
                                 abruptDoping};
constexpr CapacitanceLaw kGraded{"graded",
                                 3,
                                 "inv_c3_per_F3",
                                 "1/C^3",
                                 "F^-3",
                                 "slope_per_F3_per_V",
                                 "F^-3/V",
                                 "intercept_per_F3",
                                 "1/C^3 at Va = 0",
                                 "gradient_cm4",
                                 "gradient from the slope",
                                 "a",
                                 "cm-4",
                                 gradedDoping};

} // namespace

const CapacitanceLaw& abruptLaw()
{
    return kAbrupt;
}

const CapacitanceLaw& gradedLaw()
{
    return kGraded;
}

std::span<const CapacitanceLaw* const> capacitanceLaws()
{
    static const std::array<const CapacitanceLaw*, 2> laws{&kAbrupt, &kGraded};
    return laws;
}

const CapacitanceLaw* findCapacitanceLaw(std::string_view name)
{
    for (const CapacitanceLaw* law : capacitanceLaws())
        if (name == law->name)
            return law;
    return nullptr;
}

} // namespace kav
