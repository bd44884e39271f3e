#include "tools/CvAnalysis.h"

#include "common/NumberText.h"
#include "graded/GradedKind.h"
#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"
#include "tests/cli/RequestOf.h"
#include "tools/CalcOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace kav;
using namespace kav::calc;

namespace {

double relative(double value, double expected)
{
    return std::fabs(value - expected) / std::fabs(expected);
}

// Line `number` (from 1) of `text`.
std::string lineOf(const std::string& text, std::size_t number)
{
    std::size_t start = 0;
    for (std::size_t n = 1; n < number; ++n)
        start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

std::string errorsText(const CvData& d)
{
    std::string s;
    for (const CvLineError& e : d.errors)
        s += std::to_string(e.line) + ": " + e.text + "\n";
    return s;
}

CvSettings settings(const char* area, const char* epsr, const CapacitanceLaw& law = abruptLaw())
{
    CvSettings s;
    s.areaText = area;
    s.epsrText = epsr;
    s.law = &law;
    return s;
}

// The area and permittivity texts of a request, as cv takes them.
CvSettings settingsOf(const Request& r)
{
    CvSettings s;
    s.law = &r.kind->law();
    for (std::size_t i = 0; i < r.kind->inputs.size(); ++i) {
        if (r.kind->inputs[i].role == InputRole::Area)
            s.areaText = r.texts[i];
        if (r.kind->inputs[i].role == InputRole::RelativePermittivity)
            s.epsrText = r.texts[i];
    }
    return s;
}

// A sweep's points as a measured C-V text, each capacitance scaled by
// `factor(i)`.
template <class Factor>
std::string cvText(const Sweep& sweep, Factor factor)
{
    std::string text = "# synthetic\nVa (V),C (pF)\n";
    for (std::size_t i = 0; i < sweep.points.size(); ++i) {
        const SweepPoint& p = sweep.points[i];
        const double c = p.result.value(*sweep.request.kind, ResultRole::BiasCapacitance);
        text += decimalText(p.va) + "," + textFromNumber(c * factor(i)) + "\n";
    }
    return text;
}

// The least-squares line and its standard errors by the normal equations,
// another way than the program's: b = (X'X)^-1 X'y, Cov(b) = s^2 (X'X)^-1.
struct Reference {
    long double slope, intercept, slopeError, interceptError, crossing, crossingError;
};

Reference referenceFit(const std::vector<long double>& x, const std::vector<long double>& y)
{
    const auto n = static_cast<long double>(x.size());
    long double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const long double det = n * sxx - sx * sx;
    const long double b1 = (n * sxy - sx * sy) / det, b0 = (sxx * sy - sx * sxy) / det;
    long double rss = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        rss += (y[i] - b0 - b1 * x[i]) * (y[i] - b0 - b1 * x[i]);
    const long double s2 = rss / (n - 2);
    const long double v0 = s2 * sxx / det, v1 = s2 * n / det, c01 = -s2 * sx / det;
    // The crossing -b0/b1 to first order: gradient (-1/b1, b0/b1^2).
    const long double g0 = -1 / b1, g1 = b0 / (b1 * b1);
    return {b1, b0, std::sqrt(v1), std::sqrt(v0), -b0 / b1, std::sqrt(g0 * g0 * v0 + g1 * g1 * v1 + 2 * g0 * g1 * c01)};
}

} // namespace

TEST(calc_cv, every_bad_line_is_reported_with_its_number_and_nothing_is_left_out)
{
    struct Case {
        const char* what;
        const char* text;
        std::size_t points;
        const char* errors;
    };
    const Case cases[] = {
        {"a point a line, comments and blank lines between", "# a\nVa (V),C (pF)\n\n-1,32.3\n  # b\n0,52.8\n", 2, ""},
        {"a text that is not a number", "V (V),C (pF)\n-1,32.3\n0,5x\n", 1, "3: capacitance '5x' is not a number\n"},
        {"each bad line, not only the first",
         "V (V),C (pF)\n-2,\n-1,32.3,7\n,3\n0,0\n1,-2\n2,1e999\n3,\"4\n4,\"4\"x\n5,4\"\n6,.\n", 0,
         "2: no capacitance (the field is empty)\n"
         "3: 3 fields where the header has 2 (separated by ',')\n"
         "4: no voltage (the field is empty)\n"
         "5: capacitance '0' is not positive\n"
         "6: capacitance '-2' is not positive\n"
         "7: capacitance '1e999' is beyond the range of numbers\n"
         "8: a quoted field is not closed on its line\n"
         "9: text after the closing quote of field 2\n"
         "10: a quote inside field 2 that is not quoted\n"
         "11: capacitance '.' is not a number\n"},
        {"a decimal comma where the file has full stops", "V (V)\tC (pF)\n-1,5\t32.3\n", 0,
         "2: voltage '-1,5' has a comma, but this file's decimal separator is a full stop (a '# "
         "decimal-separator: ,' line before the header says otherwise)\n"},
        {"a full stop where the header's ';' means commas", "V (V);C (pF)\n-1;32.3\n", 0,
         "2: capacitance '32.3' has a full stop, but this file's decimal separator is a comma (a '# "
         "decimal-separator: .' line before the header says otherwise)\n"},
        {"a hint after the header", "V (V),C (pF)\n# decimal-separator: ,\n-1,3\n", 1,
         "2: the decimal separator is given before the header (line 1)\n"},
        {"a hint of another separator", "# decimal-separator: ;\nV (V),C (pF)\n-1,3\n", 1,
         "1: the decimal separator is ',' or '.', as in '# decimal-separator: ,'\n"},
        {"a decimal comma with comma-separated fields", "# decimal-separator: ,\nV (V),C (pF)\n-1,3\n", 0,
         "2: the fields are separated by ',', so numbers cannot have a decimal comma\n"},
        {"a voltage in mV", "V (mV),C (pF)\n-1,3\n", 0,
         "1: header: column 1 'V (mV)' is not in V: the voltage column is written as V (V), Va [V] or va_V\n"},
        {"a capacitance without a unit", "Va_V,C\n-1,3\n", 0,
         "1: header: column 2 'C' names no unit: the capacitance is in F, pF, nF or F/cm2, as in C (pF)\n"},
        {"a capacitance in an unknown unit", "Va_V,C [uF]\n-1,3\n", 0,
         "1: header: column 2 'C [uF]' has an unknown unit: the capacitance is in F, pF, nF or F/cm2, as in C (pF)\n"},
        {"no capacitance column", "Va_V,I_A\n-1,3\n", 0,
         "1: header: the header names no capacitance column (C (pF), C [nF], capacitance_pF; units F, pF, nF or "
         "F/cm2)\n"},
        {"two voltage columns", "V (V),Va (V),C (pF)\n-1,-1,3\n", 0,
         "1: header: two voltage columns, column 1 'V (V)' and column 2 'Va (V)'\n"},
        {"nothing but comments", "# a\n\n", 0, "0: no header line: the text holds only comments and blank lines\n"},
        {"a header and no data", "V (V),C (pF)\n# none\n", 0, "0: no data after the header on line 1\n"},
        {"a control character in a bad field is shown escaped", "V (V),C (pF)\n-1,3\x07\n", 0,
         "2: capacitance '3\\x07' is not a number\n"},
    };
    for (const Case& c : cases) {
        const CvData d = readCvData(c.text);
        EXPECT_EQ(errorsText(d), c.errors) << c.what;
        EXPECT_EQ(d.points.size(), c.points) << c.what;
        if (d.headerLine != 0 && d.unit != nullptr) {
            std::size_t dataErrors = 0;
            for (const CvLineError& e : d.errors)
                dataErrors += e.line > d.headerLine && lineOf(c.text, e.line)[0] != '#';
            EXPECT_EQ(d.points.size() + dataErrors, d.dataLines) << c.what;
        }
    }
}

TEST(calc_cv, the_header_names_the_columns_their_units_and_the_separators)
{
    struct Case {
        const char* text;
        const char* voltage;
        const char* capacitance;
        const char* unit;
        char field, decimal;
        double va, c; // the last point as read
    };
    const Case cases[] = {
        {"va_V,wbias_nm,capacitance_pF,inv_c2_per_F2,status,message\n-1,3,32.5,1e21,ok,\n", "va_V", "capacitance_pF",
         "pF", ',', '.', -1, 32.5},
        {"Voltage (V);Cp (nF)\n-1,5;0,0213\n", "Voltage (V)", "Cp (nF)", "nF", ';', ',', -1.5, 0.0213},
        {"# decimal-separator: .\nbias [V];C [F]\n-1.5;2.1e-11\n", "bias [V]", "C [F]", "F", ';', '.', -1.5, 2.1e-11},
        {"# decimal-separator: ,\nVbias_V\tcap_F/cm2\n-0,5\t3,2E-8\n", "Vbias_V", "cap_F/cm2", "F/cm2", '\t', ',', -0.5,
         3.2e-8},
        {"\xEF\xBB\xBF\"V (V)\",\"C_F_per_cm2\"\r\n\"-2\",\" 1e-8 \"\r\n", "V (V)", "C_F_per_cm2", "F_per_cm2", ',',
         '.', -2, 1e-8},
        {"C (pF),note,V (V)\n4,\"a, \"\"b\"\"\",-3\n", "V (V)", "C (pF)", "pF", ',', '.', -3, 4},
    };
    for (const Case& c : cases) {
        const CvData d = readCvData(c.text);
        ASSERT_EQ(errorsText(d), "") << c.text;
        EXPECT_EQ(d.voltageColumn, c.voltage) << c.text;
        EXPECT_EQ(d.capacitanceColumn, c.capacitance) << c.text;
        EXPECT_STREQ(d.unit->name, c.unit) << c.text;
        EXPECT_EQ(d.fieldSeparator, c.field) << c.text;
        EXPECT_EQ(d.decimalSeparator, c.decimal) << c.text;
        ASSERT_FALSE(d.points.empty()) << c.text;
        EXPECT_EQ(d.points.back().va, c.va) << c.text;
        EXPECT_EQ(d.points.back().capacitance, c.c) << c.text;
    }
}

// Kavrelon's own sweeps as measured data: the fit recovers what the sweep
// was computed from, exactly as the sweep's own fit does, and the profile
// gives the uniform doping at every point.
TEST(calc_cv, recovers_the_doping_and_the_diffusion_potential_of_a_sweep)
{
    struct Case {
        const char* what;
        Request request;
        const char* range;
        double vbi;
        double density;
    };
    const Case cases[] = {
        {"Schottky n-type", requestOf(schottkyKind(), "n", {{"nd", "3.3e15"}, {"vbi", "0.72"}, {"epsr", "13.1"}}),
         "-4:0:0.1", 0.72, 3.3e15},
        {"Schottky p-type, large area",
         requestOf(schottkyKind(), "p", {{"na", "7e17"}, {"vbi", "0.45"}, {"area", "0.25"}}), "-2:0:0.05", 0.45, 7e17},
        {"pn, one-sided: the reduced density",
         requestOf(pnKind(), nullptr, {{"nd", "2e14"}, {"na", "1e20"}, {"vbi", "0.85"}, {"area", "0.02"}}), "-10:0:0.5",
         0.85, 2e14 * 1e20 / (1e20 + 2e14)},
    };
    for (const Case& c : cases) {
        const Sweep sweep = runSweep(c.request, parseVoltageRange(c.range));
        const CvData d = readCvData(cvText(sweep, [](std::size_t) { return 1.0; }));
        ASSERT_EQ(errorsText(d), "") << c.what;
        const CvAnalysis a = analyseCv(d, settingsOf(c.request));
        ASSERT_EQ(a.fit.error, "") << c.what;
        EXPECT_LT(relative(a.fit.vbi, c.vbi), 1e-12) << c.what << ": " << a.fit.vbi;
        EXPECT_LT(relative(a.fit.doping, c.density), 1e-12) << c.what << ": " << a.fit.doping;
        EXPECT_GT(a.fit.r2, 1 - 1e-12) << c.what;
        // The same line as the sweep's own fit, to the last bit.
        const Fit sweepFit = fitSweep(sweep, std::nullopt);
        EXPECT_EQ(a.fit.slope, sweepFit.slope) << c.what;
        EXPECT_EQ(a.fit.vbi, sweepFit.vbi) << c.what;
        EXPECT_EQ(a.fit.doping, sweepFit.doping) << c.what;
        // Only the rounding of the texts is left in the errors.
        EXPECT_LT(a.fit.vbiError, 1e-12) << c.what;
        EXPECT_LT(a.fit.dopingError / a.fit.doping, 1e-12) << c.what;

        ASSERT_EQ(a.profileError, "") << c.what;
        ASSERT_EQ(a.rows.size(), sweep.points.size()) << c.what;
        for (std::size_t i = 0; i < a.rows.size(); ++i) {
            EXPECT_LT(relative(a.rows[i].density, c.density), 1e-10) << c.what << " at " << a.rows[i].va;
            // W = eps A / C: the width the Run wrote.
            const double w = sweep.points[i].result.value(*c.request.kind, ResultRole::BiasWidth);
            EXPECT_LT(relative(a.rows[i].width, w), 1e-13) << c.what << " at " << a.rows[i].va;
        }
    }
}

// A graded junction's sweep read as measured data: the 1/C^3 line gives its
// gradient and diffusion potential as the sweep's own fit does; the
// apparent doping of the 1/C^2 profile is a W / 4 (Na Nd / (Na + Nd) with
// both sides at a W / 2), up to the error of the local slopes; the 1/C^2
// line of an abrupt junction does not fit it.
TEST(calc_cv, a_graded_junction_gives_its_gradient_and_its_apparent_profile)
{
    const Request request = requestOf(gradedKind(), nullptr, {{"gradient", "2.5e21"}, {"area", "0.05"}});
    const Sweep sweep = runSweep(request, parseVoltageRange("-8:0:0.05"));
    const CvData d = readCvData(cvText(sweep, [](std::size_t) { return 1.0; }));
    const CvAnalysis a = analyseCv(d, settingsOf(request));
    ASSERT_EQ(a.fit.error, "");
    const double vbi = sweep.points[0].result.value(gradedKind(), ResultRole::Plain);
    EXPECT_LT(relative(a.fit.vbi, vbi), 1e-12) << a.fit.vbi;
    EXPECT_LT(relative(a.fit.doping, 2.5e21), 1e-12) << a.fit.doping;
    const Fit sweepFit = fitSweep(sweep, std::nullopt);
    EXPECT_EQ(a.fit.doping, sweepFit.doping);
    EXPECT_EQ(a.fit.vbi, sweepFit.vbi);

    // 1/C^2 goes as V^(2/3), V = Vbi - Va: the slope of a parabola through
    // points 0.05 V apart is off by some hundredths of (0.05 V / V)^2, more
    // at the two ends.
    ASSERT_EQ(a.profileError, "");
    for (const CvRow& row : a.rows) {
        const double v = vbi - row.va;
        EXPECT_LT(relative(row.density, 2.5e21 * row.width * 1e-7 / 4), 0.0025 / (v * v) / 4) << row.va;
    }

    CvSettings abrupt = settingsOf(request);
    abrupt.law = &abruptLaw();
    EXPECT_LT(analyseCv(d, abrupt).fit.r2, 0.999);
}

// The same sweeps with noise on the capacitance: the fit finds the doping
// and the diffusion potential within its reported errors, and those errors
// are the textbook's, computed here another way.
TEST(calc_cv, recovers_them_from_noisy_data_within_the_reported_errors)
{
    struct Case {
        const char* what;
        Request request;
        const char* range;
        double noise; // relative, on C
        double vbi;
        double density;
    };
    const Case cases[] = {
        {"Schottky n-type, 0.1 %", requestOf(schottkyKind(), "n", {{"nd", "2e16"}, {"vbi", "0.7"}}), "-5:0:0.1", 1e-3,
         0.7, 2e16},
        {"Schottky p-type, 1 %", requestOf(schottkyKind(), "p", {{"na", "5e15"}, {"vbi", "0.5"}}), "-3:0:0.05", 1e-2,
         0.5, 5e15},
        {"pn one-sided, 0.3 %",
         requestOf(pnKind(), nullptr, {{"nd", "1e15"}, {"na", "1e19"}, {"vbi", "0.78"}, {"epsr", "11.7"}}), "-8:0:0.25",
         3e-3, 0.78, 1e15 * 1e19 / (1e19 + 1e15)},
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 5; ++seed) {
            const Sweep sweep = runSweep(c.request, parseVoltageRange(c.range));
            std::mt19937_64 random(seed);
            std::normal_distribution<double> normal(0, c.noise);
            std::vector<double> factors;
            for (std::size_t i = 0; i < sweep.points.size(); ++i)
                factors.push_back(1 + normal(random));
            const CvData d = readCvData(cvText(sweep, [&](std::size_t i) { return factors[i]; }));
            ASSERT_EQ(errorsText(d), "");
            const CvAnalysis a = analyseCv(d, settingsOf(c.request));
            ASSERT_EQ(a.fit.error, "");
            const std::string where = std::string(c.what) + ", seed " + std::to_string(seed);
            EXPECT_LT(std::fabs(a.fit.vbi - c.vbi), 3 * a.fit.vbiError) << where << ": " << a.fit.vbi;
            EXPECT_LT(std::fabs(a.fit.doping - c.density), 3 * a.fit.dopingError) << where << ": " << a.fit.doping;
            // Errors of the size the noise makes, not vanishing, not huge.
            EXPECT_GT(a.fit.dopingError / a.fit.doping, c.noise / 100) << where;
            EXPECT_LT(a.fit.dopingError / a.fit.doping, c.noise * 2) << where;
            EXPECT_LT(a.fit.r2, 1) << where;

            std::vector<long double> x, y;
            for (const CvRow& row : a.rows) {
                x.push_back(row.va);
                y.push_back(row.inverse);
            }
            const Reference r = referenceFit(x, y);
            EXPECT_LT(relative(a.fit.slope, r.slope), 1e-12) << where;
            EXPECT_LT(relative(a.fit.intercept, r.intercept), 1e-12) << where;
            EXPECT_LT(relative(a.fit.slopeError, r.slopeError), 1e-9) << where;
            EXPECT_LT(relative(a.fit.interceptError, r.interceptError), 1e-9) << where;
            EXPECT_LT(relative(a.fit.vbi, r.crossing), 1e-12) << where;
            EXPECT_LT(relative(a.fit.vbiError, r.crossingError), 1e-9) << where;
            EXPECT_LT(relative(a.fit.dopingError / a.fit.doping, r.slopeError / std::fabs(r.slope)), 1e-9) << where;
        }
    }
}

// Over many noisy data sets with noise of one size on 1/C², the reported
// errors are standard deviations: about 68 % of the fits fall within one,
// about 95 % within two.
TEST(calc_cv, the_reported_errors_are_standard_deviations)
{
    const Request request = requestOf(schottkyKind(), "n", {{"nd", "1e16"}, {"vbi", "0.6"}});
    const Sweep sweep = runSweep(request, parseVoltageRange("-4:0:0.2"));
    const int sets = 400;
    int vbiWithin1 = 0, vbiWithin2 = 0, densityWithin1 = 0, densityWithin2 = 0;
    for (int seed = 0; seed < sets; ++seed) {
        std::mt19937_64 random(static_cast<unsigned>(seed));
        std::normal_distribution<double> normal(0, 1e19); // F^-2, about 1 % of 1/C² at 0 V
        std::vector<double> factors;
        for (const SweepPoint& p : sweep.points)
            factors.push_back(std::sqrt(p.inverse / (p.inverse + normal(random))));
        const CvAnalysis a
            = analyseCv(readCvData(cvText(sweep, [&](std::size_t i) { return factors[i]; })), settingsOf(request));
        ASSERT_EQ(a.fit.error, "");
        const double v = std::fabs(a.fit.vbi - 0.6) / a.fit.vbiError;
        const double n = std::fabs(a.fit.doping - 1e16) / a.fit.dopingError;
        vbiWithin1 += v <= 1;
        vbiWithin2 += v <= 2;
        densityWithin1 += n <= 1;
        densityWithin2 += n <= 2;
    }
    // With 400 sets, 68 % has a spread of about 2.3 %, 95 % of about 1.1 %.
    for (int within1 : {vbiWithin1, densityWithin1}) {
        EXPECT_GT(within1, sets * 0.60);
        EXPECT_LT(within1, sets * 0.76);
    }
    for (int within2 : {vbiWithin2, densityWithin2}) {
        EXPECT_GT(within2, sets * 0.91);
        EXPECT_LT(within2, sets * 0.99);
    }
}

TEST(calc_cv, fit_range_profile_and_settings)
{
    const std::string text = "V (V),C (pF)\n0.5,60\n-1,32.3\n-2,25.4\n-3,21.6\n";
    const CvData d = readCvData(text);
    ASSERT_EQ(errorsText(d), "");
    // Va <= 0 unless a range is given.
    EXPECT_EQ(analyseCv(d, settings("0.1", "11.8")).fit.points, 3u);
    CvSettings ranged = settings("0.1", "11.8");
    ranged.fitRange = parseFitRange("-2:1");
    EXPECT_EQ(analyseCv(d, ranged).fit.points, 3u);
    ranged.fitRange = parseFitRange("-1:0");
    EXPECT_EQ(analyseCv(d, ranged).fit.error, "the fit needs two computed points with -1 <= Va <= 0, found 1");

    // A repeated voltage leaves the profile out, saying why; the fit is made.
    const CvAnalysis repeated = analyseCv(readCvData("V (V),C (pF)\n-2,25\n-1,32\n-2,26\n0,50\n"), settings("1", "12"));
    EXPECT_EQ(repeated.fit.error, "");
    EXPECT_EQ(repeated.profileError, "line 4 repeats the voltage of line 2: the profile needs one point per voltage");
    EXPECT_EQ(analyseCv(readCvData("V (V),C (pF)\n-2,25\n-2,26\n"), settings("1", "12")).fit.error,
              "every point with Va <= 0 has the same voltage: no slope");

    struct Bad {
        const char* text;
        const char* area;
        const char* epsr;
        const char* error;
    };
    const Bad bad[] = {
        {"V (V),C (pF)\n-1,3\n", "", "11.8", "the capacitance of this data is in pF: give the area with --area (mm2)"},
        {"V (V),C (F/cm2)\n-1,3e-8\n", "0.1", "11.8",
         "the capacitance of this data is per area (C (F/cm2)): --area does not apply"},
        {"V (V),C (pF)\n-1,3\n", "0,1", "11.8", "--area '0,1' is not a number"},
        {"V (V),C (pF)\n-1,3\n", "-1", "11.8", "--area '-1' is not a positive number"},
        {"V (V),C (pF)\n-1,3\n", "1", "", "give the relative permittivity with --epsr"},
        {"V (V),C (pF)\n-1,3\n", "1", "0", "--epsr '0' is not a positive number"},
    };
    for (const Bad& b : bad) {
        try {
            analyseCv(readCvData(b.text), settings(b.area, b.epsr));
            ADD_FAILURE() << b.error;
        } catch (const CvError& e) {
            EXPECT_STREQ(e.what(), b.error);
        }
    }
}

// A capacitance per area is that of 1 cm²: the same doping as the same
// diode's capacitance with its area.
TEST(calc_cv, a_capacitance_per_area_is_that_of_one_square_centimetre)
{
    const Request request = requestOf(schottkyKind(), "n", {{"nd", "4e16"}, {"area", "0.5"}});
    const Sweep sweep = runSweep(request, parseVoltageRange("-3:0:0.25"));
    // pF over 0.5 mm² as F/cm²: × 1e-12 / 5e-3.
    std::string text = "V (V),C (F/cm2)\n";
    for (const SweepPoint& p : sweep.points)
        text += decimalText(p.va) + ","
                + textFromNumber(p.result.value(schottkyKind(), ResultRole::BiasCapacitance) * 1e-12 / 5e-3) + "\n";
    CvSettings s;
    s.epsrText = "11.8";
    const CvAnalysis a = analyseCv(readCvData(text), s);
    EXPECT_EQ(a.areaMm2, 100);
    EXPECT_LT(relative(a.fit.doping, 4e16), 1e-12);
    EXPECT_LT(relative(a.fit.vbi, 0.6), 1e-12);
    EXPECT_LT(relative(a.rows[0].width, sweep.points[0].result.value(schottkyKind(), ResultRole::BiasWidth)), 1e-13);
}

// The three formats carry the same analysis; a text with bad lines gives
// them instead.
TEST(calc_cv, outputs_carry_the_fit_the_points_or_the_bad_lines)
{
    const CvData d = readCvData("V (V),C (pF)\n-2,25.372037485268\n-1,32.3431285592473\n0,52.8161077702627\n");
    CvReport report{"m.csv", d, analyseCv(d, settings("0.1", "11.8"))};
    const nlohmann::json j = nlohmann::json::parse(cvJson(report));
    EXPECT_EQ(j.at("status"), "ok");
    EXPECT_EQ(j.at("points").size(), 3u);
    EXPECT_EQ(j.at("points")[1].at("line"), 3);
    EXPECT_DOUBLE_EQ(j.at("fit").at("density_cm3").get<double>(), report.analysis->fit.doping);
    EXPECT_DOUBLE_EQ(j.at("fit").at("intercept_V_stderr").get<double>(), report.analysis->fit.vbiError);
    EXPECT_FALSE(j.at("fit").contains("r2_stderr"));

    // CSV holds the points alone, as data; the fit goes beside it.
    const std::string csv = cvCsv(report);
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "line,va_V,capacitance_pF,inv_c2_per_F2,w_nm,density_cm3");
    EXPECT_EQ(csv.find('#'), std::string::npos);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
    const std::string fit = cvFitCsv(report);
    EXPECT_EQ(fit.substr(0, fit.find('\n')),
              "range,points,intercept_V,intercept_V_stderr,density_cm3,density_cm3_stderr,r2,slope_per_F2_per_V,"
              "slope_per_F2_per_V_stderr,intercept_per_F2,intercept_per_F2_stderr,error");
    EXPECT_EQ(fit.substr(fit.find('\n') + 1, 10), "Va <= 0,3,");
    EXPECT_NE(fit.find("," + textFromNumber(report.analysis->fit.doping) + ","), std::string::npos);
    const std::string table = cvTable(report);
    EXPECT_NE(table.find("density from the slope          " + textFromNumber(report.analysis->fit.doping)),
              std::string::npos)
        << table;

    const CvReport bad{"m.csv", readCvData("V (V),C (pF)\n-1,x\n0,,\n"), std::nullopt};
    EXPECT_EQ(cvCsv(bad), "line,error\n2,capacitance 'x' is not a number\n3,\"3 fields where the header has 2 "
                          "(separated by ',')\"\n");
    EXPECT_EQ(cvTable(bad), "C-V data, m.csv: 2 bad lines\n  line 2: capacitance 'x' is not a number\n  line 3: 3 "
                            "fields where the header has 2 (separated by ',')\n");
    const nlohmann::json e = nlohmann::json::parse(cvJson(bad));
    EXPECT_EQ(e.at("status"), "bad_data");
    EXPECT_EQ(e.at("errors")[1].at("line"), 3);
}
