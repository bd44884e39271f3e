#include "tools/CalcSweep.h"

#include "common/Physics.h"
#include "graded/GradedKind.h"
#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"
#include "tests/cli/RequestOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace kav;
using namespace kav::calc;

namespace {

using Texts = std::vector<std::string>;

// Joins with single spaces, so a table row can state all its expected voltages as one string.
std::string joined(const Texts& texts)
{
    std::string s;
    for (const std::string& t : texts)
        s += (s.empty() ? "" : " ") + t;
    return s;
}

Texts textsOf(const VoltageRange& r)
{
    Texts texts;
    for (std::uint64_t k = 0; k < r.count; ++k)
        texts.push_back(decimalText(r.value(k)));
    return texts;
}

// The expected value must not be zero, since it is the divisor.
double relative(double value, double expected)
{
    return std::fabs(value - expected) / std::fabs(expected);
}

} // namespace

TEST(calc_sweep, voltage_texts_come_from_decimal_arithmetic_on_the_typed_texts)
{
    struct Case {
        const char* range;
        const char* texts; // all of them, or the first ones and "..." and the last ones
        std::size_t count;
    };
    const Case cases[] = {
        {"0.1:0.3:0.1", "0.1 0.2 0.3", 3},
        {"0:1:0.3", "0 0.3 0.6 0.9", 4},     // TO not reached
        {"1:-1:-0.5", "1 0.5 0 -0.5 -1", 5}, // a negative step
        {"-0.2:0.25:0.2", "-0.2 0 0.2", 3},  // passing through zero, TO not reached
        {"-1e-3:1e-3:5E-4", "-0.001 -0.0005 0 0.0005 0.001", 5},
        {"+.5:1.:0.25", "0.5 0.75 1", 3},
        {"1e1:2E1:5", "10 15 20", 3},
        {"2:2:1", "2", 1},
        {"2:2:-1", "2", 1},
        {"-0:0.000000000000000000001:1e-21", "0 0.000000000000000000001", 2},
        {"123456789012345678901234567890:123456789012345678901234567891:1",
         "123456789012345678901234567890 123456789012345678901234567891", 2},
    };
    for (const Case& c : cases) {
        const VoltageRange r = parseVoltageRange(c.range);
        EXPECT_EQ(joined(textsOf(r)), c.texts) << c.range;
        EXPECT_EQ(r.count, c.count) << c.range;
    }

    // The example of the tool's help: never -4.950000000000001.
    const Texts t = textsOf(parseVoltageRange("-5:0.5:0.05"));
    ASSERT_EQ(t.size(), 111u);
    EXPECT_EQ(joined(Texts(t.begin(), t.begin() + 4)), "-5 -4.95 -4.9 -4.85");
    EXPECT_EQ(t[99], "-0.05");
    EXPECT_EQ(t[100], "0");
    EXPECT_EQ(t[101], "0.05");
    EXPECT_EQ(t[110], "0.5");

    // The voltages are made as they are asked for: the cap alone bounds a
    // range, which costs nothing to hold.
    EXPECT_EQ(parseVoltageRange("0:0.9999999:1e-7").count, kDefaultMaxSweepPoints);
    EXPECT_EQ(parseVoltageRange("0:0.99999:1e-5", 100000).count, 100000u);
    const VoltageRange huge = parseVoltageRange("0:1e10:1e-7", 200'000'000'000'000'001);
    EXPECT_EQ(huge.count, 100'000'000'000'000'001u);
    EXPECT_EQ(decimalText(huge.value(huge.count - 1)), "10000000000");
    EXPECT_EQ(decimalText(huge.value(huge.count / 2)), "5000000000");
}

// A range and its mirror image (every sign turned) are both accepted or
// both refused, and the mirror gives the same voltages with the other sign.
TEST(calc_sweep, the_range_rule_is_the_same_for_both_signs)
{
    const char* ranges[] = {
        "0:1e-37:1e-38", "1e-38:1e-37:1e-38", "0:1e-38:1e-38", "0:1e-39:1e-40",     "0:1e-39:1e-41",
        "0:1e30:1e-6",   "0:1:1e-36",         "0:1e-36:1e-37", "1e30:1e30:1e-20",   "0:5:0.5",
        "0.5:0:-0.25",   "0:1:0.3",           "0:1e36:1e35",   "0:12345e-40:1e-40",
    };
    const auto mirrored = [](const std::string& text) {
        std::string out;
        std::size_t start = 0;
        for (;;) {
            const std::size_t colon = text.find(':', start);
            const std::string part = text.substr(start, colon == std::string::npos ? colon : colon - start);
            out += (part[0] == '-' ? part.substr(1) : "-" + part) + (colon == std::string::npos ? "" : ":");
            if (colon == std::string::npos)
                return out;
            start = colon + 1;
        }
    };
    for (const std::string range : ranges) {
        const std::string mirror = mirrored(range);
        std::string error, mirrorError;
        Texts texts, mirrorTexts;
        try {
            texts = textsOf(parseVoltageRange(range, 1000));
        } catch (const SweepError& e) {
            error = e.what();
        }
        try {
            for (const std::string& t : textsOf(parseVoltageRange(mirror, 1000)))
                mirrorTexts.push_back(t == "0" ? t : t.substr(1));
        } catch (const SweepError& e) {
            mirrorError = e.what();
        }
        EXPECT_EQ(error.empty(), mirrorError.empty())
            << range << ": " << error << " | " << mirror << ": " << mirrorError;
        EXPECT_EQ(texts, mirrorTexts) << range;
    }
    // Both of these were once told apart by the sign alone.
    EXPECT_EQ(parseVoltageRange("0:1e-37:1e-38").count, 11u);
    EXPECT_EQ(parseVoltageRange("-1e-38:1e-37:1e-38").count, 12u);
    EXPECT_EQ(decimalText(parseVoltageRange("0:1e-37:1e-38").value(1)), "0.00000000000000000000000000000000000001");
}

TEST(calc_sweep, bad_ranges_say_what_is_wrong)
{
    struct Case {
        std::string range;
        std::string error;
    };
    const Case cases[] = {
        {"0:1", "--va takes FROM:TO:STEP, not '0:1'"},
        {"0:1:0.1:2", "--va takes FROM:TO:STEP, not '0:1:0.1:2'"},
        {"a:1:0.1", "FROM 'a' is not a decimal number"},
        {"0:1,5:0.1", "TO '1,5' is not a decimal number"},
        {"0:1: 0.1", "STEP ' 0.1' is not a decimal number"},
        {"0:1:.", "STEP '.' is not a decimal number"},
        {"0:1:1e", "STEP '1e' is not a decimal number"},
        {"0:1:0", "STEP must not be zero"},
        {"0:1:-0.0", "STEP must not be zero"},
        {"0:1:-0.1", "STEP -0.1 leads away from TO"},
        {"0:-1:0.1", "STEP 0.1 leads away from TO"},
        {"0:1:1e-7", "--va '0:1:1e-7' gives 10000001 points, more than 10000000 (--max-points N allows more)"},
        {"-1e30:1e30:1",
         "--va '-1e30:1e30:1' gives 2000000000000000000000000000001 points, more than 10000000 (--max-points N "
         "allows more)"},
        {"0:1e41:1", "TO '1e41' is out of range"},
        {"0:1:1e-41", "STEP '1e-41' is out of range"},
        {"1e30:1e30:1e-20", "FROM:TO:STEP '1e30:1e30:1e-20' spans too many decimal places"},
        {"1234567890123456789012345678901:0:1", "FROM '1234567890123456789012345678901' has more than 30 digits"},
        // A long text is quoted in part.
        {"0:1:" + std::string(100000, '1') + "x", "STEP '" + std::string(64, '1') + "...' has more than 30 digits"},
    };
    for (const Case& c : cases) {
        try {
            parseVoltageRange(c.range);
            ADD_FAILURE() << c.range << " was accepted";
        } catch (const SweepError& e) {
            EXPECT_EQ(e.what(), c.error) << c.range.substr(0, 80);
        }
    }
}

TEST(calc_sweep, a_refused_point_is_a_row_and_the_sweep_goes_on)
{
    const Request pn = requestOf(pnKind(), nullptr, {{"vbi", "0.6"}});
    const Sweep s = runSweep(pn, parseVoltageRange("0.7:0.5:-0.05"));
    ASSERT_EQ(s.points.size(), 5u);
    const Status expected[] = {Status::Rejected, Status::Rejected, Status::Rejected, Status::Ok, Status::Ok};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(s.points[i].result.status, expected[i]) << i;
    EXPECT_EQ(decimalText(s.points[2].va), "0.6");
    EXPECT_EQ(s.points[4].result.results[4], "28.9141201777669"); // the window's text for Va = 0.5
    EXPECT_TRUE(std::isnan(s.points[0].inverse));
    EXPECT_EQ(s.worst(), Status::Rejected);

    // Each point is the window's Run for that text: Va = -5 as in the
    // worked example, width under the voltage and capacitance.
    const Sweep r = runSweep(pn, parseVoltageRange("-5:-4:1"));
    EXPECT_EQ(r.points[0].result.results[3], "2703.99296071301");
    EXPECT_EQ(r.points[0].result.results[4], "3.86381183375753");

    // An error row likewise: every point fails in the capacitance.
    const Sweep e = runSweep(requestOf(pnKind(), nullptr, {{"epsr", "0"}}), parseVoltageRange("-1:0:0.5"));
    ASSERT_EQ(e.points.size(), 3u);
    for (const SweepPoint& p : e.points) {
        EXPECT_EQ(p.result.status, Status::Error);
        ASSERT_FALSE(p.result.messages.empty());
        EXPECT_EQ(p.result.messages.back().key, "invalid_operation");
    }
    EXPECT_EQ(e.worst(), Status::Error);
}

TEST(calc_sweep, columns_come_from_the_result_roles)
{
    const auto keys = [](const DiodeKind& kind) {
        std::string s;
        for (std::size_t c : sweepColumns(kind))
            s += std::string(s.empty() ? "" : " ") + kind.results[c].key;
        return s;
    };
    EXPECT_EQ(keys(pnKind()), "wbias_nm xp_bias_nm xn_bias_nm capacitance_pF");
    EXPECT_EQ(keys(schottkyKind()), "wbias_nm capacitance_pF");
    EXPECT_EQ(keys(gradedKind()), "wbias_nm capacitance_pF");
}

// A graded junction's sweep fits the line of 1/C^3, which gives the
// gradient and the diffusion potential the Runs used, typed or solved.
TEST(calc_fit, a_graded_sweep_gives_the_gradient_and_the_diffusion_potential)
{
    struct Case {
        const char* what;
        Request request;
        const char* range;
        double gradient;
    };
    const Case cases[] = {
        {"typed Vbi", requestOf(gradedKind(), nullptr, {{"gradient", "1e20"}, {"vbi", "0.7"}}), "-5:0:0.25", 1e20},
        {"solved Vbi, Si", requestOf(gradedKind(), nullptr, {{"gradient", "4.5e22"}, {"area", "0.02"}}), "-10:0.2:0.1",
         4.5e22},
        {"solved Vbi, GaAs at 350 K",
         requestOf(gradedKind(), nullptr,
                   {{"gradient", "2e24"}, {"material", "gaas"}, {"epsr", "12.9"}, {"temperature", "350"}}),
         "-3:0:0.05", 2e24},
    };
    for (const Case& c : cases) {
        const Sweep s = runSweep(c.request, parseVoltageRange(c.range));
        const Fit f = fitSweep(s, std::nullopt);
        ASSERT_EQ(f.error, "") << c.what;
        EXPECT_EQ(f.law, &gradedLaw()) << c.what;
        const double vbi = s.points[0].result.value(gradedKind(), ResultRole::Plain); // vbi_V, the first result
        EXPECT_LT(relative(f.vbi, vbi), 1e-12) << c.what << ": " << f.vbi << " against " << vbi;
        EXPECT_LT(relative(f.doping, c.gradient), 1e-12) << c.what << ": " << f.doping;
        EXPECT_GT(f.r2, 1 - 1e-12) << c.what;
        EXPECT_EQ(fitHeading(f).rfind("fit of 1/C^3 against Va, ", 0), 0u) << c.what;
        const std::vector<FitField> fields = fitFields(f);
        EXPECT_STREQ(fields[1].key, "gradient_cm4") << c.what;
        EXPECT_STREQ(fields[3].key, "slope_per_F3_per_V") << c.what;
        // 1/C^3 of each point from its capacitance text.
        const double c0 = s.points[0].result.value(gradedKind(), ResultRole::BiasCapacitance) * 1e-12;
        EXPECT_LT(relative(s.points[0].inverse, 1 / (c0 * c0 * c0)), 1e-15) << c.what;
    }
}

// The Mott-Schottky line recovers the diffusion potential and the density
// of the lightly doped side. For a pn junction the slope gives the reduced
// density Na·Nd/(Na+Nd): close to the lighter doping only when the junction
// is one-sided.
TEST(calc_fit, recovers_the_diffusion_potential_and_the_density)
{
    struct Case {
        const char* what;
        Request request;
        const char* range;
        double vbi;
        double density;        // what the slope must give
        double typedDensity;   // the lighter doping as typed
        double typedTolerance; // how close the slope comes to it
    };
    const Case cases[] = {
        {"pn, one-sided (defaults)", requestOf(pnKind()), "-5:0.5:0.05", 0.6, 1e15 * 1e18 / (1e18 + 1e15), 1e15,
         1.1e-3},
        {"pn, strongly one-sided",
         requestOf(pnKind(), nullptr,
                   {{"nd", "2e14"}, {"na", "1e20"}, {"vbi", "0.85"}, {"epsr", "12.9"}, {"area", "0.02"}}),
         "-10:0:0.25", 0.85, 2e14 * 1e20 / (1e20 + 2e14), 2e14, 3e-6},
        {"pn, two-sided gives the reduced density", requestOf(pnKind(), nullptr, {{"nd", "1e16"}, {"na", "1e16"}}),
         "-3:0:0.1", 0.6, 5e15, 1e16, 0.51},
        {"Schottky n-type", requestOf(schottkyKind(), "n", {{"nd", "3.3e15"}, {"vbi", "0.72"}, {"epsr", "13.1"}}),
         "-4:0.6:0.1", 0.72, 3.3e15, 3.3e15, 1e-12},
        {"Schottky p-type", requestOf(schottkyKind(), "p", {{"na", "7e17"}, {"vbi", "0.45"}, {"area", "0.25"}}),
         "-2:0:0.01", 0.45, 7e17, 7e17, 1e-12},
    };
    for (const Case& c : cases) {
        const Sweep s = runSweep(c.request, parseVoltageRange(c.range));
        const Fit f = fitSweep(s, std::nullopt);
        ASSERT_EQ(f.error, "") << c.what;
        EXPECT_EQ(f.rangeText, "Va <= 0") << c.what;
        EXPECT_LT(relative(f.vbi, c.vbi), 1e-12) << c.what << ": " << f.vbi;
        EXPECT_LT(relative(f.doping, c.density), 1e-12) << c.what << ": " << f.doping;
        EXPECT_LT(relative(f.doping, c.typedDensity), c.typedTolerance) << c.what << ": " << f.doping;
        EXPECT_GT(f.r2, 1 - 1e-12) << c.what;
        EXPECT_LT(f.slope, 0) << c.what;
    }
}

TEST(calc_fit, uses_the_points_in_its_range_and_says_when_it_cannot)
{
    const Request pn = requestOf(pnKind());
    const Sweep s = runSweep(pn, parseVoltageRange("-2:1:0.5")); // 0.5 computed, 1 refused
    EXPECT_EQ(fitSweep(s, std::nullopt).points, 5u);             // -2 ... 0
    // Both ends of the range count: -1, -0.5, 0 and 0.5 make four points.
    const Fit inRange = fitSweep(s, parseFitRange("-1:0.5"));
    EXPECT_EQ(inRange.points, 4u);
    EXPECT_EQ(inRange.rangeText, "-1 <= Va <= 0.5");
    EXPECT_LT(relative(inRange.vbi, 0.6), 1e-12);
    // The only swept voltage in this range is 1, which was refused, so the count is of computed
    // points, not of voltages. The next range holds -0.5 alone, one short of a line.
    EXPECT_EQ(fitSweep(s, parseFitRange("0.6:5")).error,
              "the fit needs two computed points with 0.6 <= Va <= 5, found 0");
    EXPECT_EQ(fitSweep(s, parseFitRange("-0.5:-0.2")).error,
              "the fit needs two computed points with -0.5 <= Va <= -0.2, found 1");

    // Every voltage lies above zero, so the default range finds nothing however many points were
    // computed.
    const Sweep forward = runSweep(pn, parseVoltageRange("0.1:0.5:0.1"));
    EXPECT_EQ(fitSweep(forward, std::nullopt).error, "the fit needs two computed points with Va <= 0, found 0");

    // A reversed range is an error of its own; it is neither swapped nor left to match no points.
    try {
        parseFitRange("1:0");
        ADD_FAILURE() << "1:0 accepted";
    } catch (const SweepError& e) {
        EXPECT_STREQ(e.what(), "--fit-range A:B needs A not above B, not '1:0'");
    }
}

TEST(calc_decimal, compares_exactly_across_exponents)
{
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // 0.3 and 0.29999999999999999999 become the same double, as do the two values near -2.5, so
    // these rows fail if the comparison goes through floating point. The pair 1e40 and 1e-40 lies
    // 80 decimal places apart.
    const Case cases[] = {
        {"0.1", "0.10", 0},
        {"-0", "0", 0},
        {"1e40", "1e-40", 1},
        {"-1e40", "1e-40", -1},
        {"-1e40", "-1e39", -1},
        {"0.3", "0.29999999999999999999", 1},
        {"-2.5", "-2.50000000000000000001", 1},
    };
    for (const Case& c : cases) {
        // Each pair is compared both ways, so the order must reverse with the operands and
        // equality must hold in both directions.
        EXPECT_EQ(compare(parseDecimal(c.a, "A"), parseDecimal(c.b, "B")), c.order) << c.a << " " << c.b;
        EXPECT_EQ(compare(parseDecimal(c.b, "B"), parseDecimal(c.a, "A")), -c.order) << c.a << " " << c.b;
    }
    // Trailing zeros go and positive exponents are written out, so the text form never needs an
    // exponent here.
    EXPECT_EQ(decimalText(parseDecimal("-0.0500", "A")), "-0.05");
    EXPECT_EQ(decimalText(parseDecimal("12e3", "A")), "12000");
}

// 1/C² beyond the range of a double is no value to fit, and the fit says so.
TEST(calc_fit, says_when_1_over_c2_leaves_the_double_range)
{
    struct Case {
        std::map<std::string, std::string> inputs;
        InverseRange range;
        const char* error;
    };
    const Case cases[] = {
        {{{"area", "1e300"}},
         InverseRange::Underflow,
         "1/C^2 underflows to 0 or below the normal doubles at 3 of 3 computed points with Va <= 0 (the capacitance "
         "is too large for a double): no fit"},
        {{{"area", "1e170"}}, // subnormal
         InverseRange::Underflow,
         "1/C^2 underflows to 0 or below the normal doubles at 3 of 3 computed points with Va <= 0 (the capacitance "
         "is too large for a double): no fit"},
        {{{"area", "1e-160"}},
         InverseRange::Overflow,
         "1/C^2 overflows at 3 of 3 computed points with Va <= 0 (the capacitance is too small for a double): no fit"},
    };
    for (const Case& c : cases) {
        const Sweep s = runSweep(requestOf(pnKind(), nullptr, c.inputs), parseVoltageRange("-1:0:0.5"));
        for (const SweepPoint& p : s.points) {
            ASSERT_EQ(p.result.status, Status::Ok) << c.inputs.begin()->second;
            EXPECT_EQ(p.inverseRange, c.range) << c.inputs.begin()->second << " " << p.vaText;
        }
        EXPECT_EQ(fitSweep(s, std::nullopt).error, c.error);
    }
    // Within the range nothing changes.
    const Sweep normal = runSweep(requestOf(pnKind(), nullptr, {{"area", "1e100"}}), parseVoltageRange("-1:0:0.5"));
    EXPECT_EQ(normal.points[0].inverseRange, InverseRange::Normal);
    EXPECT_EQ(fitSweep(normal, std::nullopt).error, "");
}

// Standard error gets one line per kind of message, however many points
// said it.
TEST(calc_sweep, messages_are_told_once_per_key)
{
    SweepMessages none;
    for (const SweepPoint& p : runSweep(requestOf(pnKind()), parseVoltageRange("-1:0:0.5")).points)
        none.add(p);
    EXPECT_TRUE(none.lines().empty());

    SweepMessages m;
    for (const SweepPoint& p : runSweep(requestOf(pnKind()), parseVoltageRange("0.4:1:0.1")).points)
        m.add(p);
    EXPECT_EQ(m.lines(), (Texts{"Va 0.6 and 4 more voltages: cannot_compute: Va ≥ Vbi: cannot compute "
                                "(プログラム上計算できません)"}));

    SweepMessages one;
    for (const SweepPoint& p : runSweep(requestOf(pnKind()), parseVoltageRange("0.6:0.7:0.1")).points)
        one.add(p);
    EXPECT_EQ(
        one.lines(),
        (Texts{"Va 0.6 and 1 more voltage: cannot_compute: Va ≥ Vbi: cannot compute (プログラム上計算できません)"}));

    // Two keys, in the order they first came, each with its first point.
    SweepMessages two;
    for (const SweepPoint& p :
         runSweep(requestOf(pnKind(), nullptr, {{"epsr", "0"}}), parseVoltageRange("1:-1:-0.5")).points)
        two.add(p);
    const Texts lines = two.lines();
    ASSERT_EQ(lines.size(), 2u) << joined(lines);
    EXPECT_EQ(lines[0], "Va 1: cannot_compute: Va ≥ Vbi: cannot compute (プログラム上計算できません)");
    EXPECT_EQ(lines[1], "Va 0.5 and 3 more voltages: invalid_operation: invalid floating-point operation "
                        "(不正な浮動小数点数演算命令.)");
}
