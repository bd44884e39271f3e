#pragma once

// What the image module draws, in plain types: the module links Qt and the
// window layer, the tool links neither and loads the module only to write
// an image (a sweep's plots, a Run's band diagram).

#include "common/ProfilePlotData.h"
#include "common/Stroke.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kav::calc {

inline constexpr const char* kImageModuleName = "kavrelon-calc-images.so";

struct PlotPoint {
    double va;          // V
    double capacitance; // in capacitanceUnit
    double inverse;     // 1/C^n, F^-n
};

// The apparent doping profile: N at the depletion width W.
struct ProfilePoint {
    double width;   // nm
    double density; // cm^-3
};

// How a picture is drawn, from the command line.
struct ImageOptions {
    double scale = 1; // PNG pixels per pixel of the drawing (or of the plot's size)
    // A Run's band diagram: the window's own image instead of the whole
    // drawing, and the caption under the whole drawing.
    bool asWindow = false;
    bool caption = false;
    // A sweep's plots: their size in pixels of 1/96 inch.
    double width = 800, height = 900;
};

struct PlotData {
    std::string command = "sweep";   // the subcommand that made it
    std::string title;               // "pn junction", "Schottky junction, n-type"
    std::vector<std::string> inputs; // "junction area 0.1 mm²", ..., the voltages swept, the fit range
    std::vector<PlotPoint> points;   // the computed (or measured) voltages
    // What the plots call things, as they show them (UTF-8).
    std::string pointsName = "computed";
    std::string capacitanceUnit = "pF";
    std::string inverseText = "1/C\u00B2";     // 1/C^n, n the power of the law
    std::string inverseUnit = "F\u207B\u00B2"; // F^-n
    std::string dopingSymbol = "N";            // what the slope gives
    std::string dopingUnit = "cm\u207B\u00B3";
    bool fitted = false;
    double lineFrom = 0, lineTo = 0; // the fitted line runs over these voltages
    double slope = 0, intercept = 0; // 1/C^n = intercept + slope × Va
    double vbi = 0, doping = 0, r2 = 0;
    // Not empty: a third chart of N against W below the two.
    std::vector<ProfilePoint> profile;
    ImageOptions options;
};

// Writes the plots of `data` to `path`, SVG when the name ends in ".svg"
// (any case), PNG otherwise. False with `error` set when the file cannot be
// written.
using WritePlotFunction = bool(const PlotData* data, const char* path, std::string* error);
inline constexpr const char* kWritePlotSymbol = "kavrelon_calc_write_plot";

enum class PictureFormat { Png, Svg };

struct PictureFile {
    PictureFormat format;
    std::string path;
};

// A line of the colour key under a band diagram.
struct PictureKey {
    Color color;
    PenStyle style;
    std::string meaning;
};

// A Run's band diagram as its window draws it.
struct PictureData {
    std::string kind;            // the diode kind's name: whose window's surface
    std::vector<Stroke> strokes; // the Run's drawing operations, in order
    ImageOptions options;
    // The caption when asked for: lines of pieces (carried on to a new
    // line between pieces), and the key.
    std::vector<std::vector<std::string>> caption;
    std::vector<PictureKey> key;
};

// Writes the diagram of `data` into each of `files`, on the surface of the
// kind's window as start-up builds it (hidden, legend shown): by default the
// whole drawing trimmed to it, PNG at the scale asked for, SVG with one path
// per line; with asWindow the window's own image (the operations replayed
// onto its surface, clipped by its size and controls) as PNG, and the same
// painting as SVG. Sets errors[i] to the reason file i could not be
// written, empty when written; false if any failed.
using WritePictureFunction
    = bool(const PictureData* data, const std::vector<PictureFile>* files, std::vector<std::string>* errors);
inline constexpr const char* kWritePictureSymbol = "kavrelon_calc_write_picture";

// Writes the panels of a Run's profiles (ProfilePlotData.h) to `path`, SVG when the name ends in ".svg"
// (any case), PNG otherwise. False with `error` set when the file cannot be
// written.
using WriteProfilePlotFunction = bool(const ProfilePlotData* data, const char* path, std::string* error);
inline constexpr const char* kWriteProfilePlotSymbol = "kavrelon_calc_write_profile_plot";

} // namespace kav::calc
