#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/MathErrorReporter.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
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
    EXPECT_THROW(truncPx(Ext(0.1L) * nan), EInvalidOp);
    EXPECT_THROW(less(nan, 1.0), EInvalidOp);
    EXPECT_THROW(greaterEqual(1.0, nan), EInvalidOp);
}

TEST(checked_arithmetic, stale_flags_from_elsewhere_do_not_fault)
{
    volatile long double a = 1.0L, b = 0.0L;
    volatile long double junk = a / b; // sets the x87 divide-by-zero flag
    (void)junk;
    EXPECT_EQ(toDouble(Ext(6.0) / 3.0), 2.0);

    // A stale flag never stands in for, or hides, the operation's own fault.
    junk = b / b; // leaves the invalid-operation flag set
    EXPECT_THROW(Ext(1.0) / zero(), EZeroDivide);
    junk = a / b;
    EXPECT_THROW(Ext(1.0) / zero(), EZeroDivide);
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
    long double value;
    std::int32_t expected;
};

TEST(pixel_conversion, truncates_toward_zero_and_keeps_low_32_bits)
{
    const TruncCase cases[] = {
        {88.9L, 88},
        {-0.9L, 0},
        {-559.99L, -559},
        {2147483647.5L, 2147483647},
        {2147483648.0L, -2147483648},
        {4294967301.0L, 5},
        {3000000000.0L, -1294967296},
        {9223372036854775807.0L - 1024.0L, -1025}, // 2^63 - 1025
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(truncPx(Ext(c.value)), c.expected);
    }
    EXPECT_THROW(truncPx(Ext(9223372036854775808.0L)), EInvalidOp);
    EXPECT_THROW(truncPx(Ext(-1e30L)), EInvalidOp);
}

// The conversion used where the processor lacks fisttp: same results, the
// invalid flag for NaN and out-of-range values, and the rounding mode left
// as it was (the next rounding store must still round to nearest).
TEST(pixel_conversion, fallback_without_fisttp_truncates_and_flags_like_fisttp)
{
    struct Case {
        long double value;
        std::int64_t expected;
        bool invalid;
    };
    const Case cases[] = {
        {59.99999999999999L, 59, false},
        {-2.5L, -2, false},
        {-0.9L, 0, false},
        {9223372036854775807.0L - 1024.0L, 9223372036854774783LL, false},
        {9223372036854775808.0L, INT64_MIN, true},
        {-1e30L, INT64_MIN, true},
        {std::numeric_limits<long double>::quiet_NaN(), INT64_MIN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        fpu::clearFlags();
        std::int64_t t = fpu::truncate64Fallback(c.value);
        const bool invalid = fpu::statusAfter(t) & fpu::kInvalid;
        fpu::clearFlags();
        EXPECT_EQ(t, c.expected);
        EXPECT_EQ(invalid, c.invalid);
        EXPECT_EQ(fpu::truncate64(c.value), c.expected);
        fpu::clearFlags();
    }
    unsigned short cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    EXPECT_EQ(cw & 0x0c00, 0); // round to nearest again
}

TEST(square_root, negative_radicand_reports_then_yields_nan)
{
    Recorder r;
    Ext v = squareRoot(-4.0, r);
    EXPECT_TRUE(std::isnan(v.v));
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

TEST(environment, reset_restores_extended_precision_after_a_fault)
{
    try {
        Ext r = Ext(0.0) / 0.0;
        (void)r;
    } catch (const EInvalidOp&) {
    }
    fpu::resetEnvironment();
    unsigned short cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    EXPECT_EQ(cw, 0x037f);
    EXPECT_EQ(truncPx(Ext(0.6) * 100), 59);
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
