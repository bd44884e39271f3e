#pragma once

// What the plot module draws, in plain types: the module links Qt and
// nothing of the program, and the tool loads it only to plot.

#include <string>
#include <vector>

namespace kav::calc {

struct PlotPoint {
    double va;          // V
    double capacitance; // pF
    double invC2;       // F⁻²
};

struct PlotData {
    std::string title;             // "pn junction", "Schottky junction, n-type"
    std::vector<PlotPoint> points; // the computed voltages
    bool fitted = false;
    double lineFrom = 0, lineTo = 0; // the fitted line runs over these voltages
    double slope = 0, intercept = 0; // 1/C² = intercept + slope × Va
    double vbi = 0, density = 0, r2 = 0;
};

// The module's entry: writes the plots of `data` to `path`, SVG when the
// name ends in ".svg" (any case), PNG otherwise. False with `error` set
// when the file cannot be written.
using WritePlotFunction = bool(const PlotData* data, const char* path, std::string* error);
inline constexpr const char* kWritePlotSymbol = "kavrelon_calc_write_plot";
inline constexpr const char* kPlotModuleName = "kavrelon-calc-plot.so";

} // namespace kav::calc
