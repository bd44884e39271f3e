#pragma once

// Measured C–V data analysed: the least-squares line of 1/C^n against the
// voltage by the junction's capacitance law (abrupt: 1/C² gives the density
// N and Vbi; graded: 1/C³ gives the gradient a and Vbi) with R² and the
// standard errors, and the apparent doping profile N(W) at W = εA/C from
// the local slope of 1/C².

#include "common/CapacitanceLaw.h"
#include "tools/CalcSweep.h"
#include "tools/CvData.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kav::calc {

// Settings that do not fit the data (an area for a capacitance per area, or
// none for a capacitance in farads): a usage error.
class CvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CvSettings {
    const CapacitanceLaw* law = &abruptLaw();
    std::string areaText; // mm², as typed; empty when not given
    std::string epsrText; // as typed
    std::optional<FitRange> fitRange;
};

// A value of the fit with its standard error (NaN where it has none).
struct CvFitField {
    std::string key; // the error's key is key + "_stderr"
    const char* label;
    const char* unit;
    double value;
    bool hasError; // R² has none
    double error;  // NaN with two points
};

struct CvFit {
    std::string error; // why no line could be fitted; empty when it was
    std::string rangeText;
    std::size_t points = 0;
    double slope = 0, slopeError = 0;         // F^-n per V
    double intercept = 0, interceptError = 0; // 1/C^n at Va = 0, F^-n
    double vbi = 0, vbiError = 0;             // where the line meets the voltage axis, V
    double doping = 0, dopingError = 0;       // by the law: cm⁻³ or cm⁻⁴
    double r2 = 0;
};

// A point of the data with what the analysis made of it.
struct CvRow {
    std::size_t line;
    double va;          // V
    double capacitance; // as read, in the file's unit
    double inverse;     // 1/C^n, F^-n
    double width;       // εA/C, nm
    double density;     // apparent doping from the local slope of 1/C², cm⁻³; NaN where there is none
};

struct CvAnalysis {
    const CapacitanceLaw* law = &abruptLaw();
    double areaMm2 = 0; // the area used: as given, or 100 (1 cm²) for a capacitance per area
    double epsr = 0;
    CvFit fit;
    std::vector<CvRow> rows;  // in the file's order
    std::string profileError; // why there is no profile; empty when there is
};

// Analyses data read without errors. Throws CvError for settings that do
// not fit them or are not numbers.
CvAnalysis analyseCv(const CvData& data, const CvSettings& settings);

// The fit's values in the order every output shows them.
std::vector<CvFitField> cvFitFields(const CvAnalysis& analysis);

// A C–V text as read and, when it had no bad lines, as analysed.
struct CvReport {
    std::string source; // the file's name, or "standard input"
    CvData data;
    std::optional<CvAnalysis> analysis;
};

} // namespace kav::calc
