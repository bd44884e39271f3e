#pragma once

// The checked arithmetic on the x87 unit (see Extended.h, which includes
// this file when the build computes on the unit).
//
// Every operation passes its operands through an empty asm the optimiser
// cannot see through (no CSE, hoisting, folding or dropping, and no
// reordering against the flag tests), performs the operation and reads the
// x87 status word on a result that provably exists. Reading the status word
// waits for the x87 pipeline (after a division or a square root it stalls):
// hence the deferred tests of a stage.

#include "common/Float80.h"

#include <cstdint>
#include <cstring>
#include <string>

static_assert(sizeof(long double) > sizeof(double), "x87 extended precision required");

namespace kav {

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

// An extended operand held on the x87 stack, unknown to the optimiser.
inline void opaqueExt(long double& v)
{
    asm volatile("" : "+t"(v));
}

inline void clearFlags()
{
    asm volatile("fnclex" : : : "memory");
}

inline unsigned short status()
{
    unsigned short sw;
    asm volatile("fnstsw %%ax" : "=a"(sw));
    return sw;
}

// Status word read once the extended result `r` exists.
inline unsigned short statusAfterExt(long double& r)
{
    unsigned short sw;
    asm volatile("fnstsw %%ax" : "=a"(sw), "+t"(r));
    return sw;
}

// Status word read after `r` has been stored to memory (a rounding store
// or an integer conversion raises its flags on the store itself).
template <class T>
inline unsigned short statusAfter(T& r)
{
    unsigned short sw;
    asm volatile("fnstsw %%ax" : "=a"(sw), "+m"(r));
    return sw;
}

// Truncation toward zero to a 64-bit integer. The SSE3 instruction fisttp
// truncates without touching the rounding mode; without it, fistp runs with
// the rounding control switched to truncation for that one store. Both raise
// the invalid-operation flag for NaN and out-of-range values and store the
// integer indefinite (INT64_MIN), never undefined behaviour.
inline const bool kHasFisttp = (__builtin_cpu_init(), __builtin_cpu_supports("sse3"));

inline std::int64_t truncate64Fallback(long double v)
{
    unsigned short saved;
    asm volatile("fnstcw %0" : "=m"(saved));
    const unsigned short truncating = saved | 0x0c00;
    std::int64_t t;
    asm volatile("fldcw %1\n\tfistpll %0\n\tfldcw %2" : "=m"(t) : "m"(truncating), "m"(saved), "t"(v) : "st");
    return t;
}

inline std::int64_t truncate64(long double v)
{
    std::int64_t t;
    if (__builtin_expect(kHasFisttp, 1))
        asm volatile("fisttpll %0" : "=m"(t) : "t"(v) : "st");
    else
        t = truncate64Fallback(v);
    return t;
}

// Makes sure no fault flag is pending before an operation (other code may
// have left one); the usual path costs one status read.
inline void expectClean()
{
    if (__builtin_expect(status() & kFaults, 0))
        clearFlags();
}

// True when a fault flag is set. Reads the status word after every store
// and x87 instruction before it.
inline bool faultPending()
{
    unsigned short sw;
    asm volatile("fnstsw %%ax" : "=a"(sw) : : "memory");
    return sw & kFaults;
}

// Clears the flags and throws EInvalidOp, EZeroDivide or EOverflow.
[[noreturn]] void raiseFault(unsigned short status);

// Puts the x87 unit back to the program's environment: extended precision,
// round to nearest, all exceptions masked, no flags pending.
void resetEnvironment();

// True while a stage runs with its tests deferred. Each thread has its own
// x87 flags, so its own deferral.
inline thread_local bool g_deferChecks = false;

inline void check(unsigned short status)
{
    if (status & kFaults)
        raiseFault(status);
}

} // namespace fpu

// An intermediate value in the extended format.
struct Ext {
    long double v;

    constexpr Ext(long double x) : v(x) {}
    constexpr Ext(double x) : v(x) {}
    constexpr Ext(int x) : v(x) {}
};

#define KAV_EXT_OP(op)                                                                                                 \
    inline Ext operator op(Ext a, Ext b)                                                                               \
    {                                                                                                                  \
        if (fpu::g_deferChecks) {                                                                                      \
            fpu::opaqueExt(a.v);                                                                                       \
            fpu::opaqueExt(b.v);                                                                                       \
            long double r = a.v op b.v;                                                                                \
            fpu::opaqueExt(r);                                                                                         \
            return Ext(r);                                                                                             \
        }                                                                                                              \
        fpu::expectClean();                                                                                            \
        fpu::opaqueExt(a.v);                                                                                           \
        fpu::opaqueExt(b.v);                                                                                           \
        long double r = a.v op b.v;                                                                                    \
        fpu::check(fpu::statusAfterExt(r));                                                                            \
        return Ext(r);                                                                                                 \
    }
KAV_EXT_OP(+)
KAV_EXT_OP(-)
KAV_EXT_OP(*)
KAV_EXT_OP(/)
#undef KAV_EXT_OP

// Rounds to double as a store into a double field does (overflow is an error).
inline double toDouble(Ext x)
{
    if (fpu::g_deferChecks) {
        fpu::opaqueExt(x.v);
        double d = static_cast<double>(x.v);
        asm volatile("" : "+m"(d)); // the store happens, and raises its flags, before any later test
        return d;
    }
    fpu::expectClean();
    fpu::opaqueExt(x.v);
    double d = static_cast<double>(x.v);
    fpu::check(fpu::statusAfter(d));
    return d;
}

// Truncates toward zero to a 64-bit integer and keeps the low 32 bits.
// NaN and magnitudes of 2^63 or more are invalid operations.
inline std::int32_t truncPx(Ext x)
{
    if (!fpu::g_deferChecks)
        fpu::expectClean();
    fpu::opaqueExt(x.v);
    std::int64_t t = fpu::truncate64(x.v);
    if (!fpu::g_deferChecks)
        fpu::check(fpu::statusAfter(t));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(t)));
}

// An extended value's bits in the software format's layout (the first ten
// bytes of the register as stored).
inline Float80 float80Of(Ext x)
{
    Float80 f;
    std::memcpy(&f.significand, &x.v, sizeof f.significand);
    std::memcpy(&f.signExponent, reinterpret_cast<const char*>(&x.v) + 8, sizeof f.signExponent);
    return f;
}

inline bool isZero(Ext x)
{
    return x.v == 0;
}

inline Ext operator-(Ext x)
{
    return Ext(-x.v);
}

inline Ext abs(Ext x)
{
    return Ext(__builtin_fabsl(x.v));
}

// 0.1, 0.2 and 1e-12 rounded to the extended format (not the doubles
// nearest them).
inline constexpr Ext kExtTenth{0.1L};
inline constexpr Ext kExtFifth{0.2L};
inline constexpr Ext kExtPico{1e-12L};

} // namespace kav
