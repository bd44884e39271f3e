#pragma once

#include "common/SchottkyCalculation.h"

namespace kav {

class RunHost;

// Radio buttons of the semiconductor type in the Schottky window.
inline constexpr int kNTypeRadio = 3;
inline constexpr int kPTypeRadio = 4;

// The Run of the Schottky window: reads Edit1, Edit3, Edit2, Edit5, refuses
// Va >= Vbi, then runs the n-type branch if radio button 3 is checked and,
// as a separate test, the p-type branch if radio button 4 is checked. Each
// branch reads its own density (Edit4 or Edit6), writes Edit7, then Edit8 and
// Edit9, and draws its band diagram.
void RunSchottky(SchottkyCalculation& c, RunHost& host);

} // namespace kav
