#pragma once

#include "common/PnCalculation.h"

namespace kav {

class RunHost;

namespace pn {

// The pn window's edit boxes by number (the controls Edit1 ... Edit13): the
// six inputs, then the results at equilibrium and under the applied voltage.
inline constexpr int kAreaEdit = 1;
inline constexpr int kEpsREdit = 2;
inline constexpr int kVbiEdit = 3;
inline constexpr int kNdEdit = 4;
inline constexpr int kNaEdit = 5;
inline constexpr int kVaEdit = 6;
inline constexpr int kW0Edit = 7;
inline constexpr int kWBiasEdit = 8;
inline constexpr int kCapacitanceEdit = 9;
inline constexpr int kXp0Edit = 10;
inline constexpr int kXn0Edit = 11;
inline constexpr int kXpBiasEdit = 12;
inline constexpr int kXnBiasEdit = 13;

// Every result box, in the order Clear empties them.
inline constexpr int kResultEdits[]
    = {kW0Edit, kWBiasEdit, kCapacitanceEdit, kXp0Edit, kXn0Edit, kXpBiasEdit, kXnBiasEdit};

} // namespace pn

// The Run of the pn window: reads the six inputs in the order above, refuses
// Va >= Vbi, writes W0, Xp0, Xn0, then WBias, the capacitance, Xp and Xn
// under the applied voltage, and draws the band diagram. Errors
// (EConvertError, EMathError) end the Run at the step that raised them,
// leaving everything done before in place.
void RunPn(PnCalculation& c, RunHost& host);

} // namespace kav
