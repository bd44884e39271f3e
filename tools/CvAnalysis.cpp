#include "tools/CvAnalysis.h"

#include "common/Exceptions.h"
#include "common/NumberText.h"
#include "common/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace kav::calc {

namespace {

constexpr double kSquareCmInSquareMm = 100;

// A positive number typed for `option`.
double positive(const std::string& text, const char* option)
{
    double value = 0;
    try {
        value = toDouble(numberFromText(text));
    } catch (const Exception&) {
        throw CvError(std::string(option) + " '" + text + "' is not a number");
    }
    if (!(value > 0) || !std::isfinite(value))
        throw CvError(std::string(option) + " '" + text + "' is not a positive number");
    return value;
}

double number(const std::string& text)
{
    return toDouble(numberFromText(text));
}

// d(1/C²)/dV at each point from the parabola through it and its two
// neighbours in voltage (at either end, the two nearest): exact for a
// straight line, as 1/C² of a uniform doping is. `order` lists the points
// by rising voltage, no voltage twice.
std::vector<Ext> localSlopes(const std::vector<double>& x, const std::vector<Ext>& y,
                             const std::vector<std::size_t>& order)
{
    std::vector<Ext> slope(x.size(), Ext(0));
    if (order.size() == 2) {
        const Ext s = (y[order[1]] - y[order[0]]) / (Ext(x[order[1]]) - x[order[0]]);
        slope[order[0]] = slope[order[1]] = s;
        return slope;
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        // The three points and where the slope is wanted among them.
        const std::size_t first = k == 0 ? 0 : k + 1 == order.size() ? k - 2 : k - 1;
        const Ext x0 = x[order[first]], x1 = x[order[first + 1]], x2 = x[order[first + 2]];
        const Ext y0 = y[order[first]], y1 = y[order[first + 1]], y2 = y[order[first + 2]];
        const Ext at = x[order[k]];
        // The derivative of the interpolating parabola, in Lagrange form.
        const Ext d0 = (Ext(2) * at - x1 - x2) / ((x0 - x1) * (x0 - x2));
        const Ext d1 = (Ext(2) * at - x0 - x2) / ((x1 - x0) * (x1 - x2));
        const Ext d2 = (Ext(2) * at - x0 - x1) / ((x2 - x0) * (x2 - x1));
        slope[order[k]] = d0 * y0 + d1 * y1 + d2 * y2;
    }
    return slope;
}

} // namespace

CvAnalysis analyseCv(const CvData& data, const CvSettings& settings)
{
    CvAnalysis a;
    a.law = settings.law;
    const bool perArea = data.unit != nullptr && data.unit->perArea;
    if (perArea && !settings.areaText.empty())
        throw CvError("the capacitance of this data is per area (" + data.capacitanceColumn
                      + "): --area does not apply");
    if (!perArea && settings.areaText.empty())
        throw CvError("the capacitance of this data is in " + std::string(data.unit ? data.unit->name : "F")
                      + ": give the area with --area (mm2)");
    if (settings.epsrText.empty())
        throw CvError("give the relative permittivity with --epsr");
    a.areaMm2 = perArea ? kSquareCmInSquareMm : positive(settings.areaText, "--area");
    a.epsr = positive(settings.epsrText, "--epsr");

    // The Runs' extended arithmetic, its faults no errors: an infinity is an
    // answer here. The permittivity and the area as a Run stores them.
    fpu::UncheckedArithmetic unchecked;
    const Ext eps = toDouble(Ext(a.epsr) * physics::kEps0);
    const Ext area = toDouble(Ext(a.areaMm2) * physics::kSquareMmToSquareM);
    const int n = a.law->power;

    std::vector<double> va;
    std::vector<Ext> inverse2;
    std::vector<InverseRange> ranges;
    for (const CvPoint& p : data.points) {
        const Ext farads = data.unit ? data.unit->farads(p.capacitance) : Ext(p.capacitance);
        va.push_back(p.va);
        inverse2.push_back(Ext(1) / (farads * farads));
        const Inverse inverse = inverseOf(farads, n);
        ranges.push_back(inverse.range);
        a.rows.push_back({p.line, p.va, p.capacitance, inverse.value, toDouble(eps * area / farads * physics::kMToNm),
                          std::numeric_limits<double>::quiet_NaN()});
    }

    // The fit over the points in its range.
    a.fit.rangeText = fitRangeText(settings.fitRange);
    const double from
        = settings.fitRange ? number(decimalText(settings.fitRange->from)) : -std::numeric_limits<double>::infinity();
    const double to = settings.fitRange ? number(decimalText(settings.fitRange->to)) : 0;
    // The line through the values of 1/C^n as the rows hold them, as a
    // sweep's fit takes them: the same data give the same line.
    std::vector<double> x, y;
    LineSums sums;
    std::size_t underflows = 0, overflows = 0;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        const CvRow& row = a.rows[i];
        if (!(row.va >= from && row.va <= to))
            continue;
        if (ranges[i] != InverseRange::Normal) {
            ++(ranges[i] == InverseRange::Underflow ? underflows : overflows);
            continue;
        }
        x.push_back(row.va);
        y.push_back(row.inverse);
        sums.add(x.back(), y.back());
    }
    const LineFit line = sums.fit();
    a.fit.points = line.points;
    a.fit.error = fitFailure(line, *a.law, a.fit.rangeText, underflows, overflows);
    if (a.fit.error.empty()) {
        const LineErrors errors = lineErrors(line, x, y);
        const Ext doping = a.law->doping(abs(line.slope), eps, area);
        a.fit.slope = toDouble(line.slope);
        a.fit.slopeError = errors.slope;
        a.fit.intercept = toDouble(line.intercept);
        a.fit.interceptError = errors.intercept;
        a.fit.vbi = toDouble(line.crossing);
        a.fit.vbiError = errors.crossing;
        a.fit.doping = toDouble(doping);
        // The doping goes as 1/|slope|.
        a.fit.dopingError = toDouble(doping * errors.slope / abs(line.slope));
        a.fit.r2 = line.r2;
    }

    // The profile, from the points by rising voltage.
    std::vector<std::size_t> order(data.points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return va[i] < va[j]; });
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (va[order[k]] == va[order[k - 1]]) {
            a.profileError = "line " + std::to_string(data.points[order[k]].line) + " repeats the voltage of line "
                             + std::to_string(data.points[order[k - 1]].line)
                             + ": the profile needs one point per voltage";
            return a;
        }
    }
    if (order.size() < 2) {
        a.profileError = "the profile needs two points";
        return a;
    }
    const std::vector<Ext> slopes = localSlopes(va, inverse2, order);
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        // No slope, or none that is a number: no doping there.
        const double d = toDouble(abs(slopes[i]));
        if (d > 0 && std::isfinite(d))
            a.rows[i].density = toDouble(abruptLaw().doping(abs(slopes[i]), eps, area));
    }
    return a;
}

std::vector<CvFitField> cvFitFields(const CvAnalysis& a)
{
    const CapacitanceLaw& law = *a.law;
    const CvFit& f = a.fit;
    const double none = std::numeric_limits<double>::quiet_NaN();
    return {
        {"intercept_V", "intercept on the voltage axis", "V", f.vbi, true, f.vbiError},
        {law.dopingKey, law.dopingLabel, law.dopingUnit, f.doping, true, f.dopingError},
        {"r2", "R^2", "", f.r2, false, none},
        {law.slopeKey, "slope", law.slopeUnit, f.slope, true, f.slopeError},
        {law.interceptKey, law.interceptLabel, law.inverseUnit, f.intercept, true, f.interceptError},
    };
}

} // namespace kav::calc
