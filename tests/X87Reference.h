/*
 * Operands go through real x87 instructions so that software results can be compared with them bit
 * for bit. toLong and fromLong change between the two forms by copying raw bytes; around the
 * arithmetic, each operation clears the sticky flags, computes, then reads the status word. The
 * asm statements hold that order: they hide the operand values from the compiler and tie the read
 * of the flags to the finished result.
 */
#pragma once

// The x87 unit itself, as the reference for the software extended format:
// each operation runs on the unit with cleared flags and returns its result
// with the status word's fault flags (invalid, zero divide, overflow).
// x86-64 only.

#include "common/Float80.h"

#include <cstdint>
#include <cstring>

namespace x87 {

using kav::Float80;

// Bytes 0 to 7 hold the significand and bytes 8 and 9 the sign and exponent. Copying them, not
// converting, keeps NaN payloads and unusual encodings intact and raises no flag.
inline long double toLong(Float80 x)
{
    long double v = 0;
    std::memcpy(&v, &x.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&v) + 8, &x.signExponent, 2);
    return v;
}

inline Float80 fromLong(long double v)
{
    Float80 x;
    std::memcpy(&x.significand, &v, 8);
    std::memcpy(&x.signExponent, reinterpret_cast<const char*>(&v) + 8, 2);
    return x;
}

template <class T>
struct Result {
    T value;
    unsigned flags;
};

// The mask is applied directly to the status word, so the constants must use its bit positions.
constexpr unsigned kFaultBits = kav::f80::kFaults;

// The unit's exception flags are sticky: without this, a fault from an earlier operation would
// show up in the next result.
inline void clear()
{
    asm volatile("fnclex" : : : "memory");
}

// The operands are loaded from memory unseen by the optimiser, the flags
// read once the result exists.
#define KAV_X87_BINARY(name, op)                                                                                       \
    inline Result<Float80> name(Float80 a, Float80 b)                                                                  \
    {                                                                                                                  \
        long double x = toLong(a), y = toLong(b);                                                                      \
        clear();                                                                                                       \
        asm volatile("" : "+t"(x));                                                                                    \
        asm volatile("" : "+t"(y));                                                                                    \
        long double r = x op y;                                                                                        \
        unsigned short sw;                                                                                             \
        asm volatile("fnstsw %%ax" : "=a"(sw), "+t"(r));                                                               \
        return {fromLong(r), sw & kFaultBits};                                                                         \
    }
KAV_X87_BINARY(add, +)
KAV_X87_BINARY(sub, -)
KAV_X87_BINARY(mul, *)
KAV_X87_BINARY(div, /)
#undef KAV_X87_BINARY

inline Result<Float80> sqrt(Float80 a)
{
    long double x = toLong(a), r;
    clear();
    // The operand goes in and the root comes out at the top of the stack. A root of -1 gives a NaN
    // and the invalid flag.
    asm volatile("fsqrt" : "=t"(r) : "0"(x)); // volatile: after the flags are cleared
    unsigned short sw;
    asm volatile("fnstsw %%ax" : "=a"(sw), "+t"(r));
    return {fromLong(r), sw & kFaultBits};
}

inline Result<Float80> fromDouble(double d)
{
    clear();
    // Makes the compiler load d from memory after the clear. Widening is exact, but loading a
    // signalling NaN raises invalid, and that must be caught.
    asm volatile("" : "+m"(d));
    long double r = d;
    unsigned short sw;
    asm volatile("fnstsw %%ax" : "=a"(sw), "+t"(r));
    return {fromLong(r), sw & kFaultBits};
}

inline Result<double> toDouble(Float80 a)
{
    long double x = toLong(a);
    clear();
    asm volatile("" : "+t"(x));
    double d = static_cast<double>(x);
    unsigned short sw;
    // Naming d in memory forces the narrowing store before the flags are read, since overflow
    // arises at that store: 2^1024 becomes infinity with the overflow flag.
    asm volatile("fnstsw %%ax" : "=a"(sw), "+m"(d));
    return {d, sw & kFaultBits};
}

inline Result<std::int64_t> toInt64Truncated(Float80 a)
{
    long double x = toLong(a);
    std::int64_t t;
    clear();
    // Truncates whatever the rounding mode, so -1.5 gives -1. A NaN or a value out of range stores
    // the lowest int64 and raises invalid. The instruction pops its operand, hence the clobber.
    asm volatile("fisttpll %0" : "=m"(t) : "t"(x) : "st");
    unsigned short sw;
    asm volatile("fnstsw %%ax" : "=a"(sw), "+m"(t));
    return {t, sw & kFaultBits};
}

// fcomip (ordered) or fucomip (quiet) of a against b.
template <bool quiet>
inline Result<kav::f80::Order> compare(Float80 a, Float80 b)
{
    long double x = toLong(a), y = toLong(b);
    bool below, equal, unordered;
    unsigned short sw;
    clear();
    // y is loaded first so that x is on top and is compared against it. The compare pops x and the
    // fstp pops y, leaving the stack balanced; neither fstp nor fnstsw disturbs the CPU flags that
    // the outputs read.
    if constexpr (quiet)
        asm volatile("fldt %[y]\n\tfldt %[x]\n\tfucomip %%st(1), %%st\n\tfstp %%st(0)\n\tfnstsw %%ax"
                     : "=@ccc"(below), "=@ccz"(equal), "=@ccp"(unordered), "=a"(sw)
                     : [x] "m"(x), [y] "m"(y)
                     : "st", "st(1)");
    else
        asm volatile("fldt %[y]\n\tfldt %[x]\n\tfcomip %%st(1), %%st\n\tfstp %%st(0)\n\tfnstsw %%ax"
                     : "=@ccc"(below), "=@ccz"(equal), "=@ccp"(unordered), "=a"(sw)
                     : [x] "m"(x), [y] "m"(y)
                     : "st", "st(1)");
    using kav::f80::Order;
    // An unordered compare sets the carry, zero and parity flags together, so it must be tested
    // before equal and below.
    const Order o = unordered ? Order::unordered : equal ? Order::equal : below ? Order::less : Order::greater;
    return {o, sw & kFaultBits};
}

} // namespace x87
