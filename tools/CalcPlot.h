#pragma once

// Plots of a sweep as an image file: the capacitance against the applied
// voltage above, 1/C² against the applied voltage below with the fitted
// line. SVG or PNG by the file name's ending; drawn offscreen, no display.

#include "tools/CalcSweep.h"

#include <optional>
#include <string>

namespace kav::calc {

// Writes the plots to `path`. Returns false with `error` set when the file
// cannot be written.
bool writePlot(const Sweep& sweep, const std::optional<Fit>& fit, const std::string& path, std::string& error);

} // namespace kav::calc
