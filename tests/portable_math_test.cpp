// The logarithm and exponential of PortableMath.h against MPFR, correctly
// rounded at 200 bits: within an ulp or so everywhere, exact where the
// answer is. (physics_digits_test holds their bits on every processor.)

#include "common/PortableMath.h"

#include <stdint.h> // before mpfr.h

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mpfr.h>
#include <random>

namespace {

using kav::portableExp;
using kav::portableLog;

constexpr double kInf = std::numeric_limits<double>::infinity();

// |got - exact| in units of the last place of the exact value rounded to double.
double ulpError(double got, double x, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t))
{
    mpfr_t exact, diff;
    mpfr_init2(exact, 200);
    mpfr_init2(diff, 200);
    mpfr_set_d(exact, x, MPFR_RNDN);
    f(exact, exact, MPFR_RNDN);
    mpfr_set_d(diff, got, MPFR_RNDN);
    mpfr_sub(diff, diff, exact, MPFR_RNDN);
    const double nearest = mpfr_get_d(exact, MPFR_RNDN);
    int e = 0;
    std::frexp(nearest, &e);
    const double ulp = std::max(std::ldexp(1.0, e - 53), std::numeric_limits<double>::denorm_min());
    const double error = std::fabs(mpfr_get_d(diff, MPFR_RNDN)) / ulp;
    mpfr_clear(exact);
    mpfr_clear(diff);
    return error;
}

// Doubles from raw bits: the same sequence on every processor and library.
double fromBits(std::mt19937_64& rng, std::uint64_t mask)
{
    return std::bit_cast<double>(rng() & mask);
}

TEST(portable_math, log_against_mpfr)
{
    const double table[] = {1e-310,
                            5e-324,
                            2.2250738585072014e-308,
                            1e-300,
                            1e-20,
                            0.1,
                            0.5,
                            0.7071067811865476,
                            0.9999999999999999,
                            1.0000000000000002,
                            1.5,
                            2,
                            2.718281828459045,
                            3,
                            10,
                            1e10,
                            1.0738e13,
                            9.31225e19,
                            1e33,
                            1e300,
                            1.7976931348623157e308};
    for (double x : table)
        EXPECT_LE(ulpError(portableLog(x), x, mpfr_log), 1.0) << x;

    std::mt19937_64 rng(20);
    double worst = 0;
    for (int i = 0; i < 200000; ++i) {
        // Every positive finite double; the reduced range; close to 1,
        // where cancellation would show.
        const double u = std::ldexp(static_cast<double>(rng() >> 11), -53); // [0, 1)
        const double x = i % 3 == 0   ? fromBits(rng, 0x7FEFFFFFFFFFFFFF)
                         : i % 3 == 1 ? 0.7 + 0.72 * u
                                      : 1 + (u - 0.5) * std::ldexp(1.0, -static_cast<int>(rng() % 50));
        if (!(x > 0) || std::isinf(x))
            continue;
        worst = std::max(worst, ulpError(portableLog(x), x, mpfr_log));
    }
    EXPECT_LE(worst, 1.0);
}

TEST(portable_math, exp_against_mpfr)
{
    const double table[]
        = {-745, -708.5, -700, -100, -30.0047, -1,  -0.5, -1e-10, -5e-324, 0, 1e-300, 1e-10, 0.34657359027997264,
           0.5,  1,      2,    10,   30.0047,  100, 700,  709.78};
    for (double x : table)
        EXPECT_LE(ulpError(portableExp(x), x, mpfr_exp), 1.0) << x;

    std::mt19937_64 rng(21);
    double worst = 0;
    for (int i = 0; i < 200000; ++i) {
        // Uniform over the range of normal results, and small arguments.
        const double u = std::ldexp(static_cast<double>(rng() >> 11), -53); // [0, 1)
        const double x = i % 2 ? -708 + u * (709.7 + 708) : (u - 0.5) * 4;
        worst = std::max(worst, ulpError(portableExp(x), x, mpfr_exp));
    }
    EXPECT_LE(worst, 1.5);
}

TEST(portable_math, exact_values_and_edges)
{
    EXPECT_EQ(portableLog(1.0), 0.0);
    EXPECT_EQ(portableExp(0.0), 1.0);
    EXPECT_EQ(portableExp(-0.0), 1.0);
    for (int k = -1074; k <= 1023; k += 37) // k ln 2 from its two parts
        EXPECT_LE(ulpError(portableLog(std::ldexp(1.0, k)), std::ldexp(1.0, k), mpfr_log), 0.5) << k;
    EXPECT_EQ(portableLog(0.0), -kInf);
    EXPECT_EQ(portableLog(-0.0), -kInf);
    EXPECT_TRUE(std::isnan(portableLog(-1)));
    EXPECT_TRUE(std::isnan(portableLog(std::nan(""))));
    EXPECT_EQ(portableLog(kInf), kInf);
    EXPECT_EQ(portableExp(710), kInf);
    EXPECT_EQ(portableExp(kInf), kInf);
    EXPECT_EQ(portableExp(-746), 0.0);
    EXPECT_EQ(portableExp(-kInf), 0.0);
    EXPECT_TRUE(std::isnan(portableExp(std::nan(""))));
    // Into the denormals: still within an ulp of the denormal grid.
    EXPECT_NEAR(portableExp(-740), 4.1995579896506e-322, 5e-324);
}

} // namespace
