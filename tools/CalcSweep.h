#pragma once

// Voltage sweeps and the Mott–Schottky analysis: one exact Run per applied
// voltage, the voltages made by decimal arithmetic on the typed texts, and a
// least-squares line of 1/C^n against the voltage (n from the kind's
// capacitance law: 2 for an abrupt junction, 3 for a graded one).

#include "common/CapacitanceLaw.h"
#include "tools/CalcRun.h"
#include "tools/LineFit.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kav::calc {

// A mistake in a sweep's range or fit range: a usage error.
class SweepError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A decimal number held exactly: digits × 10^exponent.
struct Decimal {
    __int128 digits = 0;
    int exponent = 0;
};

// Sign, digits, optionally "." and digits, optionally "e" or "E", a sign and
// digits; at most 30 significant digits and exponents within ±40. Throws
// SweepError naming `what` otherwise.
Decimal parseDecimal(std::string_view text, std::string_view what);
int compare(const Decimal& a, const Decimal& b); // -1, 0, 1
// Plain notation, no exponent, no trailing zeros after the point, "0" for
// zero: "-4.95", "0.5", "120".
std::string decimalText(const Decimal& value);

inline constexpr std::size_t kMaxSweepPoints = 100000;

// FROM:TO:STEP as typed, expanded: FROM, FROM + STEP, ... up to TO, TO
// included when the steps reach it exactly. STEP may be negative (TO below
// FROM). Throws SweepError for a text that is not three decimals, a zero
// step, a step that leads away from TO, or more than kMaxSweepPoints points.
struct VoltageRange {
    std::string text;
    std::vector<Decimal> values;
    std::vector<std::string> texts; // decimalText of each value
};
VoltageRange parseVoltageRange(std::string_view text);

// The applied-voltage input of a kind (nullptr if it has none).
const KindInput* voltageInput(const DiodeKind& kind);
// The results a sweep shows, by index into the kind's results: the total
// width under the applied voltage, the width of each side where the kind has
// two, and the capacitance.
std::vector<std::size_t> sweepColumns(const DiodeKind& kind);

struct SweepPoint {
    Decimal va;
    Result result;
    // 1/C^n in F^-n from the capacitance text, n the power of the kind's
    // law; NaN unless computed.
    double inverse = 0;
};

struct Sweep {
    Request request; // the other inputs; the applied voltage comes from `range`
    VoltageRange range;
    std::vector<SweepPoint> points;
    Status worst() const; // Error if any point failed, else Rejected if any was refused, else Ok
};

Sweep runSweep(const Request& request, const VoltageRange& range);

// The voltages a fit uses: A:B (A not above B), both included.
struct FitRange {
    std::string text;
    Decimal from, to;
};
FitRange parseFitRange(std::string_view text);

// 1/C^n = intercept + slope × Va by least squares over the computed points
// with Va ≤ 0 or within the fit range.
struct Fit {
    const CapacitanceLaw* law = &abruptLaw();
    std::string error;     // why no line could be fitted; empty when it was
    std::string rangeText; // "Va <= 0" or "A <= Va <= B"
    std::size_t points = 0;
    double slope = 0;     // F^-n per V
    double intercept = 0; // 1/C^n at Va = 0, F^-n
    double vbi = 0;       // where the line meets the voltage axis, V
    // From |slope| by the law: the density 2 / (q ε A² |slope|) in cm⁻³, or
    // the gradient 12 / (q ε² A³ |slope|) in cm⁻⁴.
    double doping = 0;
    double r2 = 0;
};
Fit fitSweep(const Sweep& sweep, const std::optional<FitRange>& range);

// "Va <= 0", or "A <= Va <= B" for a range.
std::string fitRangeText(const std::optional<FitRange>& range);
// Why a line could not be fitted over `rangeText`; empty when it was.
std::string fitFailure(const LineFit& line, const CapacitanceLaw& law, const std::string& rangeText);

// The values of a made fit as every output format shows them: the key in
// JSON and CSV, the label and unit in the table.
struct FitField {
    const char* key;
    const char* label;
    const char* unit;
    double value;
};
std::vector<FitField> fitFields(const Fit& fit);

// "fit of 1/C^2 against Va, 11 points with Va <= 0"
std::string fitHeading(const CapacitanceLaw& law, std::size_t points, const std::string& rangeText);
std::string fitHeading(const Fit& fit);

} // namespace kav::calc
