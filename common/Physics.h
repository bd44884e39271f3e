#pragma once

// Physical constants and unit factors of both calculations. Each is the
// double nearest to the decimal written; the Runs store the constants into
// their records at the start of every Run.

namespace kav::physics {

inline constexpr double kEps0 = 8.854e-12;       // permittivity of free space, F/m
inline constexpr double kElemCharge = 1.602e-19; // elementary charge, C

inline constexpr double kSquareMmToSquareM = 1e-6; // area typed in mm²
inline constexpr double kPerCm3ToPerM3 = 1e6;      // densities typed in cm⁻³
inline constexpr double kPerCm4ToPerM4 = 1e8;      // doping gradients typed in cm⁻⁴
inline constexpr double kMToNm = 1e9;              // widths shown in nm
inline constexpr double kFToPf = 1e12;             // capacitance shown in pF

} // namespace kav::physics
