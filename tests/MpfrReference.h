#pragma once

// MPFR set up to give what the x87 unit gives: an extended operation at
// precision 64 with exponents -16444..16384 (MPFR's exponents count from
// 0.5, so that is 2^-16445 for the smallest denormal and 2^16384 for the
// first value beyond the range), rounding to nearest, then
// mpfr_check_range and mpfr_subnormalize; a store to double at precision
// 53 with exponents -1073..1024, the same two steps. Values cross over
// exactly, as Float80 bits or doubles.

#include "common/Float80.h"

#include <stdint.h> // before mpfr.h, for its intmax_t functions

#include <bit>
#include <cstdint>
#include <mpfr.h>
#include <string>

namespace mpfrref {

using kav::Float80;

struct Format {
    mpfr_prec_t precision;
    mpfr_exp_t emin, emax;
    bool subnormalize = true;
};

inline constexpr Format kExtended{64, -16444, 16384};
inline constexpr Format kDouble{53, -1073, 1024};

class Number {
public:
    explicit Number(mpfr_prec_t precision = 64) { mpfr_init2(v_, precision); }
    ~Number() { mpfr_clear(v_); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    mpfr_ptr get() { return v_; }
    mpfr_srcptr get() const { return v_; }

private:
    mpfr_t v_;
};

// The exponent range is MPFR's global state: each step sets its own, and
// the exact operations below widen it again.
inline void widest()
{
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
}

// Rounds the exact result `ternary` came with into `format`.
inline void finish(mpfr_ptr x, int ternary, const Format& format)
{
    ternary = mpfr_check_range(x, ternary, MPFR_RNDN);
    if (format.subnormalize)
        mpfr_subnormalize(x, ternary, MPFR_RNDN);
}

inline void set(mpfr_ptr x, Float80 f)
{
    widest();
    if (f.isNaN() || f.isUnsupported()) {
        mpfr_set_nan(x);
    } else if (f.isInfinity()) {
        mpfr_set_inf(x, f.negative() ? -1 : 1);
    } else if (f.isZero()) {
        mpfr_set_zero(x, f.negative() ? -1 : 1);
    } else {
        const int e = f.exponent() == 0 ? 1 : f.exponent();
        mpfr_set_uj_2exp(x, f.significand, e - Float80::kBias - 63, MPFR_RNDN); // exact at precision 64
        if (f.negative())
            mpfr_neg(x, x, MPFR_RNDN);
    }
}

// The extended value of x, which lies on the extended grid.
inline Float80 toFloat80(mpfr_srcptr x)
{
    const auto sign = static_cast<std::uint16_t>(mpfr_signbit(x) ? 0x8000 : 0);
    if (mpfr_nan_p(x))
        return kav::f80::kDefaultNaN;
    if (mpfr_inf_p(x))
        return Float80{Float80::kIntegerBit, static_cast<std::uint16_t>(sign | 0x7fff)};
    if (mpfr_zero_p(x))
        return Float80{0, sign};
    widest();
    Number m(64);
    mpfr_abs(m.get(), x, MPFR_RNDN);
    const mpfr_exp_t e = mpfr_get_exp(m.get()); // |x| = 0.1f x 2^e
    mpfr_mul_2si(m.get(), m.get(), 64 - e, MPFR_RNDN);
    const std::uint64_t significand = mpfr_get_uj(m.get(), MPFR_RNDN);
    long biased = e - 1 + Float80::kBias;
    if (biased >= 1)
        return Float80{significand, static_cast<std::uint16_t>(sign | biased)};
    return Float80{significand >> (1 - biased), sign}; // a denormal: the low bits are zeros
}

inline double toDouble(mpfr_srcptr x)
{
    widest();
    return mpfr_get_d(x, MPFR_RNDN); // exact: x lies on the double grid
}

// The fault flags an x87 operation would raise for this MPFR operation:
// invalid where MPFR made a NaN from numbers, zero divide, overflow.
inline unsigned faults(bool nanOperand)
{
    unsigned f = 0;
    if (mpfr_nanflag_p() && !nanOperand)
        f |= kav::f80::kInvalid;
    if (mpfr_divby0_p())
        f |= kav::f80::kZeroDivide;
    if (mpfr_overflow_p())
        f |= kav::f80::kOverflow;
    return f;
}

inline void begin(const Format& format)
{
    mpfr_set_emin(format.emin);
    mpfr_set_emax(format.emax);
    mpfr_clear_flags();
}

} // namespace mpfrref
