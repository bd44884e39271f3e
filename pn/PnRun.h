#pragma once

#include "common/PnCalculation.h"

namespace kav {

class RunHost;

// The Run of the pn window: reads Edit1..Edit6, refuses Va >= Vbi, writes
// Edit7, Edit10, Edit11 then Edit8, Edit9, Edit12, Edit13, and draws the
// band diagram. Errors (EConvertError, EMathError) end the Run at the step
// that raised them, leaving everything done before in place.
void RunPn(PnCalculation& c, RunHost& host);

} // namespace kav
