#pragma once

// Voltage sweeps and the Mott–Schottky analysis: one exact Run per applied
// voltage, the voltages made by decimal arithmetic on the typed texts, and a
// least-squares line of 1/C^n against the voltage (n from the kind's
// capacitance law: 2 for an abrupt junction, 3 for a graded one).

#include "common/CapacitanceLaw.h"
#include "common/Extended.h"
#include "tools/CalcRun.h"
#include "tools/LineFit.h"

#include <cstddef>
#include <cstdint>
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

// The most voltages a sweep runs unless --max-points says otherwise: a
// mistyped step (1e-9 for 1e-3) stops at once instead of writing for hours.
inline constexpr std::uint64_t kDefaultMaxSweepPoints = 10'000'000;

// FROM:TO:STEP as typed: FROM, FROM + STEP, ... up to TO, TO included when
// the steps reach it exactly. STEP may be negative (TO below FROM). The
// voltages are made one at a time, so a range costs no memory. Throws
// SweepError for a text that is not three decimals, a zero step, a step that
// leads away from TO, or more than `maxPoints` points.
struct VoltageRange {
    std::string text;
    std::uint64_t count = 0; // voltages
    // Voltage k is (first + k * step) * 10^exponent.
    __int128 first = 0, step = 0;
    int exponent = 0;

    Decimal value(std::uint64_t k) const;
};
VoltageRange parseVoltageRange(std::string_view text, std::uint64_t maxPoints = kDefaultMaxSweepPoints);

// The applied-voltage input of a kind (nullptr if it has none).
const KindInput* voltageInput(const DiodeKind& kind);
// The results a sweep shows, by index into the kind's results: the total
// width under the applied voltage, the width of each side where the kind has
// two, and the capacitance.
std::vector<std::size_t> sweepColumns(const DiodeKind& kind);

// Where a 1/C^n value lies: a double, or beyond its range, where the fit
// cannot use it (0 or a subnormal from a huge capacitance, infinity from a
// tiny one).
enum class InverseRange { Normal, Underflow, Overflow };

// 1/C^n of a capacitance in farads, rounded to double, and where it lies.
struct Inverse {
    double value;
    InverseRange range;
};
// The arithmetic's faults are no errors here: an infinity is an answer.
Inverse inverseOf(Ext farads, int power);

struct SweepPoint {
    Decimal va;
    std::string vaText; // decimalText(va): the text the Run reads
    Result result;
    // 1/C^n in F^-n from the capacitance text, n the power of the kind's
    // law; NaN unless computed.
    double inverse = 0;
    InverseRange inverseRange = InverseRange::Normal;
};

// The first error in the inputs of a sweep other than its voltage, which
// every voltage would meet the same way: a text that is not a number or does
// not fit a double. Empty when there is none.
std::string sweepInputError(const Request& request);

// A sweep being run: one point at a time, each computed when asked for, its
// storage used again for the next. `request` and `range` must outlive it.
class SweepRun {
public:
    SweepRun(const Request& request, const VoltageRange& range);
    // Runs the next voltage; false once every voltage has been run.
    bool next();
    const SweepPoint& point() const { return point_; }
    std::uint64_t done() const { return done_; }

private:
    const VoltageRange& range_;
    Request request_;
    std::size_t va_;
    Runner runner_;
    SweepPoint point_;
    std::uint64_t done_ = 0;
};

// What the points of a sweep said, one line per message key however many
// points said it: "Va 0.6: cannot_compute: Va ≥ Vbi: ..." or "Va 0.6 and 4399
// more voltages: cannot_compute: ...", the first point's message, in the
// order the keys first came.
class SweepMessages {
public:
    void add(const SweepPoint& point);
    std::vector<std::string> lines() const;

private:
    struct Said {
        std::string firstVa;
        RunMessage message;
        std::uint64_t points = 0;
    };
    std::vector<Said> said_;
};

// A whole sweep in memory: for small sweeps and tests. The tool streams.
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

// "Va <= 0", or "A <= Va <= B" for a range.
std::string fitRangeText(const std::optional<FitRange>& range);
// Why a line could not be fitted over `rangeText`: its points' values of
// 1/C^n beyond the doubles (`underflows`, `overflows` of them, left out of
// the line), too few points, no slope. Empty when it was fitted.
std::string fitFailure(const LineFit& line, const CapacitanceLaw& law, const std::string& rangeText,
                       std::size_t underflows, std::size_t overflows);

// The fit's sums, kept as the points come (LineSums), so that a fit over any
// number of points takes no more memory than over two.
class FitSums {
public:
    explicit FitSums(std::optional<FitRange> range = std::nullopt);
    void add(const SweepPoint& point);
    // The line through the points added, of 1/C^n by the law of the
    // request's kind; the permittivity and the area are those of `request`.
    Fit fit(const Request& request) const;

private:
    std::optional<FitRange> range_;
    std::size_t underflows_ = 0, overflows_ = 0;
    LineSums sums_;
};

Fit fitSweep(const Sweep& sweep, const std::optional<FitRange>& range);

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
