#pragma once

// Plots of a sweep as an image file: the capacitance against the applied
// voltage above, 1/C² against the applied voltage below with the fitted
// line; SVG or PNG by the file name, drawn offscreen without a display.
// The drawing lives in a module with Qt (kavrelon-calc-plot.so) that is
// loaded only here, so that every other use of the tool starts without Qt.

#include "tools/CalcSweep.h"
#include "tools/PlotData.h"

#include <optional>
#include <string>

namespace kav::calc {

PlotData plotData(const Sweep& sweep, const std::optional<Fit>& fit);

// Where the module is looked for: beside the running program, then in
// ../lib/kavrelon/ from it. Empty if it is in neither.
std::string plotModulePath();

// Loads the module at `module` and writes the plots to `path`. Returns
// false with `error` set when the module cannot be loaded or the file
// cannot be written.
bool writePlot(const PlotData& data, const std::string& path, std::string& error,
               const std::string& module = plotModulePath());

} // namespace kav::calc
