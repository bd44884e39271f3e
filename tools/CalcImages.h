#pragma once

// Images written by the tool: a sweep's plots (the capacitance against the
// applied voltage above, 1/C² against it below with the fitted line) and a
// Run's band diagram as its window draws it, as SVG or PNG, offscreen
// without a display. The drawing lives in a module with Qt
// (kavrelon-calc-images.so) that is loaded only here, so that every other
// use of the tool starts without Qt.

#include "tools/CalcRun.h"
#include "tools/CalcSweep.h"
#include "tools/CvAnalysis.h"
#include "tools/ImageModule.h"

#include <optional>
#include <string>
#include <vector>

namespace kav::calc {

// What the module draws. The inputs go with the plots; a band diagram's
// caption (when `options` ask for one) holds the kind, the inputs the Run
// read with their units, why the Run gave no picture if it did not, and a
// key of the colours the drawing uses.
//
// A sweep's plots as its points come: the title and the inputs, then each
// point (those computed are kept, three numbers each), then the fitted line.
PlotData plotStart(const Request& request, const VoltageRange& range, const ImageOptions& options = {});
void addPlotPoint(PlotData& data, const DiodeKind& kind, const SweepPoint& point);
void addPlotFit(PlotData& data, const std::optional<Fit>& fit);
// The three over a whole sweep.
PlotData plotData(const Sweep& sweep, const std::optional<Fit>& fit, const ImageOptions& options = {});
PictureData pictureData(const Request& request, const Result& result, const ImageOptions& options = {});
// Measured data: the points, the fitted line and the apparent doping
// profile below them (the plots a half taller for it). The report holds an
// analysis.
PlotData plotData(const CvReport& report, const ImageOptions& options = {});
// The texts of `law` in the plots: 1/C^n, its unit, the doping's symbol and
// unit.
void setLawTexts(PlotData& data, const CapacitanceLaw& law);
// The fitted line through the points already in `data`, from their lowest
// voltage (or the crossing, if lower) to their highest (or the crossing).
void setFittedLine(PlotData& data, double slope, double intercept, double vbi, double doping, double r2);

// The name the messages give a file: "standard output" for "-".
std::string fileName(const std::string& path);

// Where the module is looked for: beside the running program, then in
// ../lib/kavrelon/ from it. Empty if it is in neither.
std::string imageModulePath();

// Loads the module at `module` and writes the plots to `path` ("-":
// standard output, as PNG). Returns
// false with `error` set when the module cannot be loaded or the file
// cannot be written.
bool writePlot(const PlotData& data, const std::string& path, std::string& error,
               const std::string& module = imageModulePath());

// Loads the module at `module` and writes the profile panels to `path`.
// Returns false with `error` set when the module cannot be loaded or the
// file cannot be written.
bool writeProfilePlot(const ProfilePlotData& data, const std::string& path, std::string& error,
                      const std::string& module = imageModulePath());

// Loads the module at `module` and writes the diagram into every file
// ("-": standard output).
// Returns one line per failure, "cannot write FILE: reason" (or why the
// module could not be loaded): empty when every file was written.
std::vector<std::string> writePicture(const PictureData& data, const std::vector<PictureFile>& files,
                                      const std::string& module = imageModulePath());

} // namespace kav::calc
