#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/MathErrorReporter.h"
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

using namespace kav;

namespace {

struct Recorder : MathErrorReporter {
    std::vector<std::string> texts;
    void showMathError(const std::string& text) override { texts.push_back(text); }
};

double zero()
{
    return 0.0;
}

TEST(checked_arithmetic, each_fault_raises_its_error)
{
    EXPECT_THROW(Ext(1.0) / 0.0, EZeroDivide);
    EXPECT_THROW(Ext(-3.0) / zero(), EZeroDivide);
    EXPECT_THROW(Ext(0.0) / 0.0, EInvalidOp);
    EXPECT_THROW(toDouble(Ext(1e300) * 1e300), EOverflow);
    EXPECT_THROW(toDouble(Ext(-1e300) * 1e300), EOverflow);
}

TEST(checked_arithmetic, messages)
{
    EXPECT_EQ(EZeroDivide().message(), "0 による浮動小数点数除算");
    EXPECT_EQ(EInvalidOp().message(), "不正な浮動小数点数演算命令");
    EXPECT_EQ(EOverflow().message(), "浮動小数点数のオーバーフロー");
}

// The optimiser must neither reuse an earlier identical division nor hoist
// one out of a loop: every faulting division is caught where it happens.
TEST(checked_arithmetic, repeated_and_looped_divisions_all_fault)
{
    int caught = 0;
    try {
        Ext r = Ext(1.0) / 0.0;
        (void)r;
    } catch (const EZeroDivide&) {
        ++caught;
    }
    try {
        Ext r = Ext(1.0) / 0.0;
        (void)r;
    } catch (const EZeroDivide&) {
        ++caught;
    }
    EXPECT_EQ(caught, 2);

    caught = 0;
    double numerator = 5.0;
    for (int i = 0; i < 5; ++i) {
        try {
            Ext r = Ext(numerator) / zero();
            (void)r;
        } catch (const EZeroDivide&) {
            ++caught;
        }
    }
    EXPECT_EQ(caught, 5);
}

TEST(checked_arithmetic, first_faulting_operation_decides)
{
    // 1/0 faults before inf * 0 could raise an invalid operation.
    EXPECT_THROW(Ext(1.0) / 0.0 * 0.0, EZeroDivide);
}

TEST(checked_arithmetic, underflow_denormals_and_inexact_are_silent)
{
    EXPECT_EQ(toDouble(Ext(1e-300) * 1e-300), 0.0);
    const double denormal = 5e-324;
    EXPECT_EQ(toDouble(Ext(denormal) * 1.0), denormal);
    EXPECT_EQ(toDouble(Ext(1.0) / 3.0), 1.0 / 3.0);
}

TEST(checked_arithmetic, nan_propagates_without_fault_until_converted)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Ext r = (Ext(nan) + 1.0) * 1e9;
    EXPECT_TRUE(std::isnan(toDouble(r)));
    EXPECT_THROW(truncPx(kExtTenth * nan), EInvalidOp);
    EXPECT_THROW(less(nan, 1.0), EInvalidOp);
    EXPECT_THROW(greaterEqual(1.0, nan), EInvalidOp);
}

// A fault left pending by an operation whose tests were deferred (as a
// stage's first pass leaves one): the next tested operation is not blamed.
void leaveFaultPending(double numerator)
{
    fpu::DeferChecks defer;
    Ext junk = Ext(numerator) / zero(); // 1/0: divide by zero; 0/0: invalid
    (void)junk;
}

TEST(checked_arithmetic, stale_flags_from_elsewhere_do_not_fault)
{
    leaveFaultPending(1.0);
    EXPECT_TRUE(fpu::faultPending());
    EXPECT_EQ(toDouble(Ext(6.0) / 3.0), 2.0);
    EXPECT_FALSE(fpu::faultPending()); // a tested operation leaves the flags clean

    // A stale flag never stands in for, or hides, the operation's own fault.
    leaveFaultPending(0.0);
    EXPECT_THROW(Ext(1.0) / zero(), EZeroDivide);
    leaveFaultPending(1.0);
    EXPECT_THROW(toDouble(Ext(1e300) * 1e300), EOverflow);
    leaveFaultPending(1.0);
    EXPECT_THROW(truncPx(Ext(1e300)), EInvalidOp);
}

TEST(checked_arithmetic, extended_intermediates_are_not_rounded)
{
    // 0.6 (the double below 0.6) times 100 stays below 60 in the extended format.
    EXPECT_EQ(truncPx(Ext(0.6) * 100), 59);
    EXPECT_EQ(truncPx(Ext(0.6) * 50), 29);
    EXPECT_EQ(truncPx((Ext(0.6) - 0.5) * 50), 4);
    // In plain double arithmetic the product rounds to 60.
    volatile double v = 0.6;
    EXPECT_EQ(static_cast<int>(v * 100.0), 60);
}

struct TruncCase {
    Ext value;
    std::int32_t expected;
};

TEST(pixel_conversion, truncates_toward_zero_and_keeps_low_32_bits)
{
    const TruncCase cases[] = {
        {88.9, 88},
        {-0.9, 0},
        {-559.99, -559},
        {2147483647.5, 2147483647},
        {2147483648.0, -2147483648},
        {4294967301.0, 5},
        {3000000000.0, -1294967296},
        {Ext(9223372036854775808.0) - 1025, -1025}, // 2^63 - 1025, exact in the extended format only
        {Ext(-9223372036854775808.0), 0},           // -2^63 itself is in range: its low 32 bits
        {Ext(0.6) * 100, 59},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(truncPx(c.value), c.expected);
    }
    EXPECT_THROW(truncPx(Ext(9223372036854775808.0)), EInvalidOp);
    EXPECT_THROW(truncPx(Ext(-1e30)), EInvalidOp);
    EXPECT_THROW(truncPx(Ext(1.0) / 0.0 * 0.0), EZeroDivide); // the division is the first fault
}

TEST(square_root, negative_radicand_reports_then_yields_nan)
{
    Recorder r;
    Ext v = squareRoot(-4.0, r);
    // The unit's default quiet NaN with a positive sign, on both arithmetics.
    EXPECT_EQ(float80Of(v), (Float80{0xc000000000000000ULL, 0x7fff}));
    EXPECT_TRUE(std::isnan(toDouble(v)));
    EXPECT_EQ(textFromNumber(toDouble(v * 1e9 + 1.0)), "NAN");
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0], "sqrt: DOMAIN error");
}

TEST(square_root, zero_and_positive_are_silent)
{
    Recorder r;
    EXPECT_EQ(toDouble(squareRoot(-0.0, r)), 0.0);
    EXPECT_EQ(toDouble(squareRoot(0.0, r)), 0.0);
    EXPECT_EQ(toDouble(squareRoot(2.25, r)), 1.5);
    EXPECT_TRUE(r.texts.empty());
}

TEST(environment, reset_leaves_no_fault_pending)
{
    leaveFaultPending(0.0);
    fpu::resetEnvironment();
    EXPECT_FALSE(fpu::faultPending());
    EXPECT_EQ(truncPx(Ext(0.6) * 100), 59);
}

// The constants the Runs use: the extended values nearest 0.1, 0.2 and
// 1e-12, as number entry reads their texts and as one division makes them.
TEST(constants, are_the_extended_values_nearest_their_decimals)
{
    const struct {
        Ext constant;
        const char* text;
        Ext quotient;
        const char* bits;
    } cases[] = {
        {kExtTenth, "0.1", Ext(1) / 10, "3ffb cccccccccccccccd"},
        {kExtFifth, "0.2", Ext(1) / 5, "3ffc cccccccccccccccd"},
        {kExtPico, "1e-12", Ext(1) / 1e12, "3fd7 8cbccc096f5088cc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Float80 f = float80Of(c.constant);
        char bits[32];
        std::snprintf(bits, sizeof bits, "%04x %016llx", f.signExponent,
                      static_cast<unsigned long long>(f.significand));
        EXPECT_STREQ(bits, c.bits);
        EXPECT_EQ(f, float80Of(numberFromText(c.text)));
        EXPECT_EQ(f, float80Of(c.quotient));
    }
}

// The smaller helpers of the fit: sign, magnitude and the zero test.
TEST(helpers, negation_magnitude_and_zero)
{
    EXPECT_EQ(toDouble(-(Ext(1.0) / 4)), -0.25);
    EXPECT_TRUE(std::signbit(toDouble(-Ext(0.0))));
    EXPECT_EQ(toDouble(abs(Ext(-3.0) / 2)), 1.5);
    EXPECT_FALSE(std::signbit(toDouble(abs(Ext(-0.0)))));
    EXPECT_TRUE(isZero(Ext(-0.0)));
    EXPECT_TRUE(isZero(Ext(1e-300) * 1e-300 * 1e-300 * 1e-300 * 1e-300 * 1e-300 * 1e-300 * 1e-300 * 1e-300 * 1e-300
                       * 1e-300 * 1e-300 * 1e-300 * 1e-300 * 1e-300 * 1e-300 * 1e-300));
    EXPECT_FALSE(isZero(Ext(5e-324) * 5e-324)); // far below double's range, not below the extended one
}

// Faults inside UncheckedArithmetic give the IEEE results and leave nothing
// pending behind it.
TEST(helpers, unchecked_arithmetic_gives_infinities_and_nans)
{
    {
        fpu::UncheckedArithmetic unchecked;
        EXPECT_EQ(toDouble(Ext(1.0) / zero()), std::numeric_limits<double>::infinity());
        EXPECT_EQ(toDouble(Ext(1e300) * 1e300), std::numeric_limits<double>::infinity());
        EXPECT_TRUE(std::isnan(toDouble(Ext(0.0) / zero())));
        EXPECT_TRUE(fpu::faultPending());
    }
    EXPECT_FALSE(fpu::faultPending());
    EXPECT_THROW(Ext(1.0) / zero(), EZeroDivide); // tested again
}

} // namespace

namespace {

// Whole expressions outside a stage: each operation is tested as it runs,
// so the first fault of the expression is the one raised.
TEST(expressions, report_the_first_fault_of_the_expression)
{
    const double z = zero();
    EXPECT_THROW(toDouble(Ext(1.0) / z * z), EZeroDivide); // inf * 0 comes later
    EXPECT_THROW(toDouble(Ext(z) / z + 1.0), EInvalidOp);
    EXPECT_THROW(toDouble(Ext(1e300) * 1e300), EOverflow); // fits extended, not double
    EXPECT_THROW(truncPx(Ext(1e300) * 1e300), EInvalidOp); // beyond 2^63
    EXPECT_THROW(truncPx(Ext(1.0) / z), EZeroDivide);
    EXPECT_EQ(toDouble(Ext(1e-300) * 1e-300), 0.0);
    EXPECT_EQ(truncPx(Ext(0.6) * 100), 59);
}

TEST(expressions, fault_in_a_loop_and_after_a_fault)
{
    int caught = 0;
    double d = 7.0;
    for (int i = 0; i < 5; ++i) {
        try {
            toDouble(Ext(d) / zero());
        } catch (const EZeroDivide&) {
            ++caught;
        }
    }
    EXPECT_EQ(caught, 5);
    // The unit is clean for the operations after a fault.
    EXPECT_THROW(Ext(1.0) / zero(), EZeroDivide);
    EXPECT_EQ(toDouble(Ext(d) / 2.0), 3.5);
}

} // namespace
