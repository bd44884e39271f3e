#pragma once

// Checked extended-precision arithmetic.
//
// Every calculation is evaluated on the x87 unit with a 64-bit significand,
// starting from stored doubles and rounding to double only on store. Division
// by zero, invalid operations and overflow must end the calculation at the
// operation that caused them, so each operation below clears the x87 status
// flags, performs the operation on operands the optimiser cannot see through
// (no CSE, hoisting, folding or dropping) and tests the flags on a result
// that provably exists. Underflow, denormal and inexact are ignored.

#include <cstdint>
#include <string>

static_assert(sizeof(long double) > sizeof(double), "x87 extended precision required");

namespace kav {

class MathErrorReporter;

namespace fpu {

inline constexpr unsigned short kInvalid = 0x01;
inline constexpr unsigned short kZeroDivide = 0x04;
inline constexpr unsigned short kOverflow = 0x08;
inline constexpr unsigned short kFaults = kInvalid | kZeroDivide | kOverflow;

template <class T>
inline void opaque(T& v)
{
    asm volatile("" : "+m"(v) : : "memory");
}

inline void clearFlags()
{
    asm volatile("fnclex" : : : "memory");
}

// Status word read after `r` has been stored to memory.
template <class T>
inline unsigned short statusAfter(T& r)
{
    unsigned short sw;
    asm volatile("fnstsw %0" : "=m"(sw), "+m"(r) : : "memory");
    return sw;
}

// Clears the flags and throws EInvalidOp, EZeroDivide or EOverflow.
[[noreturn]] void raiseFault(unsigned short status);

// Puts the x87 unit back to the program's environment: extended precision,
// round to nearest, all exceptions masked, no flags pending.
void resetEnvironment();

inline void check(unsigned short status)
{
    if (status & kFaults)
        raiseFault(status);
}

} // namespace fpu

// An intermediate value in the extended format.
struct Ext {
    long double v;

    Ext(long double x) : v(x) {}
    Ext(double x) : v(x) {}
    Ext(int x) : v(x) {}
};

#define KAV_EXT_OP(op)                                                   \
    inline Ext operator op(Ext a, Ext b)                                 \
    {                                                                    \
        fpu::clearFlags();                                               \
        fpu::opaque(a.v);                                                \
        fpu::opaque(b.v);                                                \
        long double r = a.v op b.v;                                      \
        fpu::check(fpu::statusAfter(r));                                 \
        return Ext(r);                                                   \
    }
KAV_EXT_OP(+)
KAV_EXT_OP(-)
KAV_EXT_OP(*)
KAV_EXT_OP(/)
#undef KAV_EXT_OP

// Rounds to double as a store into a double field does (overflow is an error).
inline double toDouble(Ext x)
{
    fpu::clearFlags();
    fpu::opaque(x.v);
    double d = static_cast<double>(x.v);
    fpu::check(fpu::statusAfter(d));
    return d;
}

// Truncates toward zero to a 64-bit integer and keeps the low 32 bits.
// NaN and magnitudes of 2^63 or more are invalid operations.
inline std::int32_t truncPx(Ext x)
{
    fpu::clearFlags();
    fpu::opaque(x.v);
    std::int64_t t = static_cast<std::int64_t>(x.v);
    fpu::check(fpu::statusAfter(t));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(t)));
}

// Ordered comparison a < b; a NaN operand is an invalid operation.
bool less(double a, double b);
// Ordered comparison a >= b; a NaN operand is an invalid operation.
inline bool greaterEqual(double a, double b) { return !less(a, b); }

// Square root of a double, taken in the extended format. A negative radicand
// (other than -0) is reported to `reporter` as "sqrt: DOMAIN error" before
// anything else happens, and yields a quiet NaN.
Ext squareRoot(double radicand, MathErrorReporter& reporter);

} // namespace kav
