#pragma once

// The checked arithmetic in software, on the extended format of Float80.h
// (see Extended.h, which includes this file when the build has no x87 unit
// to compute on). The fault flags are a word of each thread's own, as the
// unit's status word is: the software operations OR their faults into it
// while the tests are deferred; outside a stage each operation tests its
// own faults at once and leaves the word clean, as a tested operation on the
// unit leaves its flags.

#include "common/Float80.h"

#include <cstdint>

namespace kav {

namespace fpu {

inline constexpr unsigned kInvalid = f80::kInvalid;
inline constexpr unsigned kZeroDivide = f80::kZeroDivide;
inline constexpr unsigned kOverflow = f80::kOverflow;
inline constexpr unsigned kFaults = f80::kFaults;

// The sticky fault flags of this thread.
inline thread_local unsigned g_flags = 0;

// True while a stage runs with its tests deferred.
inline thread_local bool g_deferChecks = false;

inline void clearFlags()
{
    g_flags = 0;
}

// True when a fault flag is set.
inline bool faultPending()
{
    return (g_flags & kFaults) != 0;
}

// Clears the flags and throws EInvalidOp, EZeroDivide or EOverflow.
[[noreturn]] void raiseFault(unsigned status);

// The program's environment: no flags pending (the format has no other
// state).
void resetEnvironment();

// `op(flags)` with the flags it should OR its faults into: the sticky word
// while the tests are deferred, else a word of its own, tested at once.
template <class Op>
inline auto checked(Op op)
{
    if (g_deferChecks)
        return op(g_flags);
    unsigned own = 0;
    const auto r = op(own);
    g_flags = 0;
    if (__builtin_expect(own & kFaults, 0))
        raiseFault(own);
    return r;
}

} // namespace fpu

// An intermediate value in the extended format.
struct Ext {
    Float80 v;

    constexpr Ext(Float80 x) : v(x) {}
    // A double's load is exact; only a signaling NaN raises a flag.
    Ext(double x) : v(f80::fromDouble(x, fpu::g_flags)) {}
    constexpr Ext(int x) : v(f80::fromInt64(x)) {}
    // A long double is not this format on the processors that build this.
    Ext(long double) = delete;
};

#define KAV_EXT_OP(op, name)                                                                                           \
    inline Ext operator op(Ext a, Ext b)                                                                               \
    {                                                                                                                  \
        return Ext(fpu::checked([&](unsigned& flags) { return f80::name(a.v, b.v, flags); }));                         \
    }
KAV_EXT_OP(+, add)
KAV_EXT_OP(-, sub)
KAV_EXT_OP(*, mul)
KAV_EXT_OP(/, div)
#undef KAV_EXT_OP

// Rounds to double as a store into a double field does (overflow is an error).
inline double toDouble(Ext x)
{
    return fpu::checked([&](unsigned& flags) { return f80::toDouble(x.v, flags); });
}

// Truncates toward zero to a 64-bit integer and keeps the low 32 bits.
// NaN and magnitudes of 2^63 or more are invalid operations.
inline std::int32_t truncPx(Ext x)
{
    const std::int64_t t = fpu::checked([&](unsigned& flags) { return f80::toInt64Truncated(x.v, flags); });
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(t)));
}

inline Float80 float80Of(Ext x)
{
    return x.v;
}

inline bool isZero(Ext x)
{
    return x.v.isZero();
}

// The sign changed, as the unit's fchs (NaNs too, silently).
inline Ext operator-(Ext x)
{
    x.v.signExponent ^= Float80::kSignBit;
    return x;
}

inline Ext abs(Ext x)
{
    x.v.signExponent &= static_cast<std::uint16_t>(~Float80::kSignBit);
    return x;
}

// 0.1, 0.2 and 1e-12 rounded to the extended format (not the doubles
// nearest them).
inline constexpr Ext kExtTenth{Float80{0xcccccccccccccccdULL, 0x3ffb}};
inline constexpr Ext kExtFifth{Float80{0xcccccccccccccccdULL, 0x3ffc}};
inline constexpr Ext kExtPico{Float80{0x8cbccc096f5088ccULL, 0x3fd7}};

} // namespace kav
