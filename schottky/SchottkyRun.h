#pragma once

#include "common/SchottkyCalculation.h"

namespace kav {

class RunHost;

namespace schottky {

// The Schottky window's edit boxes by number (the controls Edit1 ... Edit9):
// the inputs, each density read by its own type only, then the results.
inline constexpr int kAreaEdit = 1;
inline constexpr int kVbiEdit = 2;
inline constexpr int kEpsREdit = 3;
inline constexpr int kNdEdit = 4;
inline constexpr int kVaEdit = 5;
inline constexpr int kNaEdit = 6;
inline constexpr int kW0Edit = 7;
inline constexpr int kWBiasEdit = 8;
inline constexpr int kCapacitanceEdit = 9;

// Every result box, in the order Clear empties them.
inline constexpr int kResultEdits[] = {kW0Edit, kWBiasEdit, kCapacitanceEdit};

// Radio buttons of the semiconductor type (the controls RadioButton3 and
// RadioButton4).
inline constexpr int kNTypeRadio = 3;
inline constexpr int kPTypeRadio = 4;

} // namespace schottky

// The Run of the Schottky window: reads the area, the permittivity, the
// diffusion potential and the applied voltage, refuses Va >= Vbi, then runs
// the n-type branch if its radio button is checked and, as a separate test,
// the p-type branch if its radio button is checked. Each branch reads its
// own density, writes W0, then WBias and the capacitance, and draws its band
// diagram.
void RunSchottky(SchottkyCalculation& c, RunHost& host);

} // namespace kav
