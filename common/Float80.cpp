#include "common/Float80.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace kav::f80 {

namespace {

using U128 = unsigned __int128;

constexpr int kDenormalExponent = 1 - Float80::kBias - 63; // value of a significand unit at exponent 0 and 1

constexpr Float80 make(bool negative, int exponent, std::uint64_t significand)
{
    return Float80{significand, static_cast<std::uint16_t>((negative ? Float80::kSignBit : 0) | exponent)};
}

constexpr Float80 zero(bool negative)
{
    return make(negative, 0, 0);
}

constexpr Float80 infinity(bool negative)
{
    return make(negative, Float80::kMaxExponent, Float80::kIntegerBit);
}

// A finite value as significand x 2^exponent (pseudo-denormals read as
// exponent 1; a denormal's significand has leading zeros).
struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

constexpr Unpacked unpack(Float80 x)
{
    const int e = x.exponent();
    return {x.negative(), (e == 0 ? 1 : e) - Float80::kBias - 63, x.significand};
}

// The same with the integer bit at bit 63 (x not zero).
Unpacked unpackNormalized(Float80 x)
{
    Unpacked u = unpack(x);
    const int shift = std::countl_zero(u.significand);
    u.significand <<= shift;
    u.exponent -= shift;
    return u;
}

int leadingZeros(U128 v)
{
    const auto hi = static_cast<std::uint64_t>(v >> 64);
    return hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

// v / 2^shift rounded to an integer, ties to even, for shift >= 1; v below
// 2^128, so any shift beyond 128 gives 0.
U128 shiftRightRounded(U128 v, int shift)
{
    if (shift > 128)
        return 0;
    const U128 half = U128(1) << (shift - 1);
    const U128 q = shift == 128 ? 0 : v >> shift;
    const U128 rest = v & ((half << 1) - 1); // shift == 128: half << 1 wraps to 0, so the mask is all ones
    return q + (rest > half || (rest == half && (q & 1)));
}

// The value sig x 2^exponent (sig not zero) rounded to the format: to 64
// bits, ties to even, on the denormal grid 2^-16445 below 2^-16382, to
// infinity (kOverflow) beyond the largest finite value. `sticky`: non-zero
// bits left out below sig; once sig's top bit is at bit 127, a 1 at bit 0
// stands for them (far below any rounding bit). Bit 0 of sig itself may
// already be such a sticky 1 when sig has at least 66 significant bits.
Float80 round(bool negative, int exponent, U128 sig, bool sticky, unsigned& flags)
{
    const int shift = leadingZeros(sig);
    sig = (sig << shift) | sticky;
    exponent -= shift;
    // value = 1.f x 2^(exponent + 127)
    int biased = exponent + 127 + Float80::kBias;
    if (biased >= 1) {
        auto hi = static_cast<std::uint64_t>(sig >> 64);
        const auto lo = static_cast<std::uint64_t>(sig);
        const std::uint64_t half = std::uint64_t(1) << 63;
        if ((lo > half || (lo == half && (hi & 1))) && ++hi == 0) {
            hi = Float80::kIntegerBit; // carried into a new bit
            ++biased;
        }
        if (biased >= Float80::kMaxExponent) {
            flags |= kOverflow;
            return infinity(negative);
        }
        return make(negative, biased, hi);
    }
    // Below the normal range: rounded once, on the denormal grid. A result
    // that rounds up to 2^-16382 becomes normal (integer bit set, exponent 1).
    const auto q = static_cast<std::uint64_t>(shiftRightRounded(sig, kDenormalExponent - exponent));
    return make(negative, q >> 63 ? 1 : 0, q);
}

// The result of an operation with a NaN or unsupported operand, or
// nothing for ordinary operands.
bool special(Float80 a, Float80 b, unsigned& flags, Float80& result)
{
    if (a.isUnsupported() || b.isUnsupported()) {
        flags |= kInvalid;
        result = kDefaultNaN;
        return true;
    }
    const bool nanA = a.isNaN(), nanB = b.isNaN();
    if (!nanA && !nanB)
        return false;
    if (a.isSignalingNaN() || b.isSignalingNaN())
        flags |= kInvalid;
    Float80 r;
    if (nanA && nanB) {
        if (a.significand != b.significand)
            r = a.significand > b.significand ? a : b;
        else
            r = a.negative() ? b : a; // equal significands: the positive one
    } else {
        r = nanA ? a : b;
    }
    r.significand |= Float80::kQuietBit;
    result = r;
    return true;
}

Float80 invalid(unsigned& flags)
{
    flags |= kInvalid;
    return kDefaultNaN;
}

// Two bits for the fraction num / den (0 <= num < den) left below a
// quotient or root: 0 none, 1 below a half, 2 a half, 3 above a half.
unsigned fractionBits(U128 twiceNum, U128 den, bool exact)
{
    if (exact)
        return 0;
    return twiceNum < den ? 1 : twiceNum == den ? 2 : 3;
}

[[gnu::noinline]] Float80 addGeneral(Float80 a, Float80 b, bool negateB, unsigned& flags)
{
    Float80 r;
    if (special(a, b, flags, r))
        return r;
    const bool negA = a.negative(), negB = b.negative() != negateB;
    if (a.isInfinity() || b.isInfinity()) {
        if (a.isInfinity() && b.isInfinity() && negA != negB)
            return invalid(flags); // inf - inf
        return infinity(a.isInfinity() ? negA : negB);
    }
    if (a.isZero() && b.isZero())
        return zero(negA && negB); // -0 + -0 = -0; every other sum of zeros is +0
    Unpacked x = unpack(a), y = unpack(b);
    x.negative = negA;
    y.negative = negB;
    if (a.isZero())
        x.exponent = y.exponent;
    else if (b.isZero())
        y.exponent = x.exponent;
    if (x.exponent < y.exponent)
        std::swap(x, y);
    // x's significand at bits 125..62: room for a carry above, guard bits below.
    const U128 big = U128(x.significand) << 62;
    U128 small = U128(y.significand) << 62;
    const int distance = x.exponent - y.exponent;
    if (distance > 0) {
        // Bits shifted out leave a sticky 1 at bit 0: with x normal here (only
        // the smallest exponent has denormals) the result keeps at least 61
        // bits below its rounding bit.
        if (distance >= 127)
            small = small != 0;
        else
            small = (small >> distance) | ((small & ((U128(1) << distance) - 1)) != 0);
    }
    const int exponent = x.exponent - 62;
    if (x.negative == y.negative)
        return round(x.negative, exponent, big + small, false, flags);
    if (big == small)
        return zero(false); // an exact zero difference is +0
    return big > small ? round(x.negative, exponent, big - small, false, flags)
                       : round(y.negative, exponent, small - big, false, flags);
}

[[gnu::noinline]] Float80 mulGeneral(Float80 a, Float80 b, unsigned& flags)
{
    Float80 r;
    if (special(a, b, flags, r))
        return r;
    const bool negative = a.negative() != b.negative();
    if (a.isInfinity() || b.isInfinity()) {
        if (a.isZero() || b.isZero())
            return invalid(flags); // 0 x inf
        return infinity(negative);
    }
    if (a.isZero() || b.isZero())
        return zero(negative);
    const Unpacked x = unpack(a), y = unpack(b);
    return round(negative, x.exponent + y.exponent, U128(x.significand) * y.significand, false, flags);
}

[[gnu::noinline]] Float80 divGeneral(Float80 a, Float80 b, unsigned& flags)
{
    Float80 r;
    if (special(a, b, flags, r))
        return r;
    const bool negative = a.negative() != b.negative();
    if (a.isInfinity())
        return b.isInfinity() ? invalid(flags) : infinity(negative); // inf / inf; inf / 0 is inf
    if (b.isInfinity())
        return zero(negative);
    if (b.isZero()) {
        if (a.isZero())
            return invalid(flags); // 0 / 0
        flags |= kZeroDivide;
        return infinity(negative);
    }
    if (a.isZero())
        return zero(negative);
    const Unpacked x = unpackNormalized(a), y = unpackNormalized(b);
    // 2^63 < quotient < 2^65, then two bits for the remainder.
    const U128 num = U128(x.significand) << 64;
    const U128 q = num / y.significand;
    const U128 rest = num - q * y.significand;
    const U128 sig = (q << 2) | fractionBits(rest << 1, y.significand, rest == 0);
    return round(negative, x.exponent - y.exponent - 66, sig, false, flags);
}

// Fast paths: normal operands whose result stays normal take these; any
// other case (specials, denormals, overflow) the general code above, in
// functions of its own so that the fast paths stay lean.

[[gnu::always_inline]] constexpr bool isNormal(Float80 x)
{
    return static_cast<unsigned>(x.exponent() - 1) < Float80::kMaxExponent - 1 && (x.significand >> 63);
}

// sig (top bit at bit 127) rounded to 64 bits at biased exponent e >= 1;
// false if the rounded result overflows.
[[gnu::always_inline]] inline bool roundNormal(bool negative, int e, U128 sig, Float80& out)
{
    auto hi = static_cast<std::uint64_t>(sig >> 64);
    const auto lo = static_cast<std::uint64_t>(sig);
    const std::uint64_t half = std::uint64_t(1) << 63;
    if ((lo > half || (lo == half && (hi & 1))) && ++hi == 0) {
        hi = Float80::kIntegerBit;
        ++e;
    }
    if (e >= Float80::kMaxExponent)
        return false;
    out = make(negative, e, hi);
    return true;
}

Float80 addSigned(Float80 a, Float80 b, bool negateB, unsigned& flags)
{
    Float80 r;
    if (isNormal(a) && isNormal(b)) {
        bool negA = a.negative(), negB = b.negative() != negateB;
        int ea = a.exponent(), eb = b.exponent();
        std::uint64_t ma = a.significand, mb = b.significand;
        if (ea < eb || (ea == eb && ma < mb)) { // |a| >= |b|
            std::swap(ea, eb);
            std::swap(ma, mb);
            std::swap(negA, negB);
        }
        const int distance = ea - eb;
        if (distance >= 66) // |b| below a quarter unit of |a| (and half the unit below a power of two)
            return make(negA, ea, ma);
        if (distance <= 62) { // exact sums: a at bits 125..62, b aligned with nothing shifted out
            const U128 big = U128(ma) << 62, small = U128(mb) << (62 - distance);
            U128 sum = big + small;
            if (negA != negB) {
                sum = big - small;
                if (sum == 0)
                    return zero(false);
            }
            const int shift = leadingZeros(sum);
            const int e = ea + 2 - shift;
            if (e >= 1 && roundNormal(negA, e, sum << shift, r))
                return r;
        }
    }
    return addGeneral(a, b, negateB, flags);
}

// The integer square root of v, for 2^126 <= v < 2^128.
std::uint64_t isqrt(U128 v)
{
    // An estimate from the top 64 bits, within 6 % above the root: the lower
    // of two tangents of the square root, at 2^62 and 2^64.
    const auto top = static_cast<std::uint64_t>(v >> 64);
    std::uint64_t y = std::min((std::uint64_t(1) << 30) + (top >> 32), (std::uint64_t(1) << 31) + (top >> 33));
    // Newton's steps in 64 bits give the root of `top` to a unit; one step in
    // 128 bits then gives the full root to a unit or two.
    for (int i = 0; i < 3; ++i)
        y = (y + top / y) >> 1;
    const U128 wide = std::min(U128(y) << 32, U128(UINT64_MAX));
    const auto x0 = static_cast<std::uint64_t>(wide);
    std::uint64_t x = static_cast<std::uint64_t>(std::min((U128(x0) + v / x0) >> 1, U128(UINT64_MAX)));
    while (U128(x) * x > v)
        --x;
    while (x != UINT64_MAX && U128(x + 1) * (x + 1) <= v)
        ++x;
    return x;
}

} // namespace

Float80 fromScaled(bool negative, int exponent, U128 significand, bool inexactBelow, unsigned& flags)
{
    if (significand == 0)
        return zero(negative);
    return round(negative, exponent, significand, inexactBelow, flags);
}

Float80 add(Float80 a, Float80 b, unsigned& flags)
{
    return addSigned(a, b, false, flags);
}

Float80 sub(Float80 a, Float80 b, unsigned& flags)
{
    return addSigned(a, b, true, flags);
}

Float80 mul(Float80 a, Float80 b, unsigned& flags)
{
    Float80 r;
    const bool negative = a.negative() != b.negative();
    if (isNormal(a) && isNormal(b)) {
        U128 p = U128(a.significand) * b.significand; // 2^126 <= p < 2^128
        int e = a.exponent() + b.exponent() - Float80::kBias;
        if (p >> 127)
            ++e;
        else
            p <<= 1;
        if (e >= 1 && roundNormal(negative, e, p, r))
            return r;
    }
    return mulGeneral(a, b, flags);
}

Float80 div(Float80 a, Float80 b, unsigned& flags)
{
    Float80 r;
    const bool negative = a.negative() != b.negative();
    if (isNormal(a) && isNormal(b)) {
        const U128 num = U128(a.significand) << 64;
        const U128 q = num / b.significand; // 2^63 < q < 2^65
        const auto rest = static_cast<std::uint64_t>(num - q * b.significand);
        int e = a.exponent() - b.exponent() + Float80::kBias;
        U128 sig;
        if (q >> 64) { // 65 bits: the last one is the rounding bit, the remainder sticky
            sig = (q << 63) | (rest != 0);
        } else { // 64 bits: the remainder against half the divisor decides
            --e;
            const U128 twice = U128(rest) << 1;
            const std::uint64_t half = std::uint64_t(1) << 63;
            const std::uint64_t below = rest == 0                ? 0
                                        : twice < b.significand  ? 1
                                        : twice == b.significand ? half
                                                                 : half + 1;
            sig = (q << 64) | below;
        }
        if (e >= 1 && roundNormal(negative, e, sig, r))
            return r;
    }
    return divGeneral(a, b, flags);
}

Float80 sqrt(Float80 a, unsigned& flags)
{
    Float80 r;
    if (special(a, a, flags, r))
        return r;
    if (a.isZero())
        return a;
    if (a.negative())
        return invalid(flags);
    if (a.isInfinity())
        return a;
    const Unpacked x = unpackNormalized(a);
    // v = significand x 2^63 or 2^64, whichever leaves an even exponent.
    const int shift = (x.exponent & 1) ? 63 : 64;
    const U128 v = U128(x.significand) << shift;
    const std::uint64_t root = isqrt(v);
    const U128 rest = v - U128(root) * root; // 0 <= rest <= 2 root
    // The root is never a half-way case: (root + 1/2)^2 is not an integer.
    const unsigned below = rest == 0 ? 0 : rest > root ? 3 : 1;
    const U128 sig = (U128(root) << 2) | below;
    return round(false, (x.exponent - shift) / 2 - 2, sig, false, flags);
}

Float80 fromDoubleOther(double d, unsigned& flags)
{
    const auto bits = bitsOf(d);
    const bool negative = bits >> 63;
    const int exponent = static_cast<int>(bits >> 52) & 0x7ff;
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    if (exponent == 0x7ff) {
        if (fraction == 0)
            return infinity(negative);
        Float80 nan = make(negative, Float80::kMaxExponent, Float80::kIntegerBit | (fraction << 11));
        if (nan.isSignalingNaN()) {
            flags |= kInvalid;
            nan.significand |= Float80::kQuietBit;
        }
        return nan;
    }
    if (exponent == 0) {
        if (fraction == 0)
            return zero(negative);
        const int shift = std::countl_zero(fraction); // a denormal double is a normal extended number
        return make(negative, Float80::kBias - 1022 - (shift - 11), fraction << shift);
    }
    return fromDouble(d, flags);
}

double toDouble(Float80 x, unsigned& flags)
{
    const std::uint64_t sign = std::uint64_t(x.negative()) << 63;
    const std::uint64_t exponentMask = std::uint64_t(0x7ff) << 52;
    if (x.isUnsupported()) {
        flags |= kInvalid;
        return doubleOf(0xfff8000000000000ULL);
    }
    if (x.isNaN()) {
        if (x.isSignalingNaN())
            flags |= kInvalid;
        const std::uint64_t fraction
            = ((x.significand >> 11) & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 51);
        return doubleOf(sign | exponentMask | fraction);
    }
    if (x.isInfinity())
        return doubleOf(sign | exponentMask);
    if (x.isZero())
        return doubleOf(sign);
    const Unpacked u = unpackNormalized(x);
    const int top = u.exponent + 63; // value = 1.f x 2^top
    if (top >= -1022) {
        std::uint64_t q = u.significand >> 11;
        const std::uint64_t rest = u.significand & 0x7ff;
        int e = top;
        if ((rest > 0x400 || (rest == 0x400 && (q & 1))) && ++q == (std::uint64_t(1) << 53)) {
            q >>= 1;
            ++e;
        }
        if (e > 1023) {
            flags |= kOverflow;
            return doubleOf(sign | exponentMask);
        }
        return doubleOf(sign | (std::uint64_t(e + 1023) << 52) | (q & ((std::uint64_t(1) << 52) - 1)));
    }
    // On the denormal grid 2^-1074; 2^52 there is the smallest normal double.
    const auto q = static_cast<std::uint64_t>(shiftRightRounded(u.significand, -1074 - u.exponent));
    return doubleOf(sign | q);
}

std::int64_t toInt64Truncated(Float80 x, unsigned& flags)
{
    if (x.isUnsupported() || x.exponent() == Float80::kMaxExponent) {
        flags |= kInvalid;
        return INT64_MIN;
    }
    if (x.isZero())
        return 0;
    const Unpacked u = unpack(x);
    if (u.exponent >= 0) { // 2^63 or more (the integer bit is set at such exponents)
        if (u.negative && u.exponent == 0 && u.significand == Float80::kIntegerBit)
            return INT64_MIN; // exactly -2^63
        flags |= kInvalid;
        return INT64_MIN;
    }
    const std::uint64_t magnitude = u.exponent <= -64 ? 0 : u.significand >> -u.exponent;
    return u.negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

namespace {

Order compareWith(Float80 a, Float80 b, bool quiet, unsigned& flags)
{
    if (a.isUnsupported() || b.isUnsupported()) {
        flags |= kInvalid;
        return Order::unordered;
    }
    if (a.isNaN() || b.isNaN()) {
        if (!quiet || a.isSignalingNaN() || b.isSignalingNaN())
            flags |= kInvalid;
        return Order::unordered;
    }
    if (a.isZero() && b.isZero())
        return Order::equal;
    // Magnitudes in order: exponent (a pseudo-denormal's is 1), then significand.
    const auto key = [](Float80 x) {
        const int e = x.exponent() == 0 && (x.significand & Float80::kIntegerBit) ? 1 : x.exponent();
        return (U128(e) << 64) | x.significand;
    };
    const U128 ka = key(a), kb = key(b);
    if (a.negative() != b.negative())
        return a.negative() ? Order::less : Order::greater; // not both zero
    if (ka == kb)
        return Order::equal;
    return (ka < kb) != a.negative() ? Order::less : Order::greater;
}

} // namespace

Order compare(Float80 a, Float80 b, unsigned& flags)
{
    return compareWith(a, b, false, flags);
}

Order compareQuiet(Float80 a, Float80 b, unsigned& flags)
{
    return compareWith(a, b, true, flags);
}

} // namespace kav::f80
