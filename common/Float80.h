#pragma once

// The extended format with a 64-bit significand, in software: the same
// values, roundings, special values and fault flags as the x87 unit gives
// with its start-up control word (64-bit precision, round to nearest with
// ties to even, every exception masked), on 64- and 128-bit integers only.
// Processors without that unit (arm64, WebAssembly) compute with it exactly
// as the x87 unit does.
//
// The layout is the unit's 80-bit register format as stored in memory: the
// significand with its explicit integer bit (bit 63), then the sign (bit 15)
// and the biased exponent (bias 16383) in 16 bits. Copying the first 10
// bytes of a Float80 into a `long double` on x86-64 gives the same value.
//
// Encodings:
//   exponent 1..0x7ffe, integer bit set      normal:   significand x 2^(exponent - 16446)
//   exponent 0, integer bit clear            zero or denormal: significand x 2^-16445
//   exponent 0, integer bit set              pseudo-denormal: read as exponent 1
//   exponent 0x7fff, significand 2^63        infinity
//   exponent 0x7fff, integer bit set, more   NaN; bit 62 set: quiet, clear: signaling
//   any other exponent, integer bit clear    unsupported (unnormals, pseudo-infinities,
//                                            pseudo-NaNs): an invalid operand
// Results are always normal, denormal, zero, infinity or quiet NaN.
//
// Fault flags are sticky, as in the unit's status word and with its bit
// values: every operation ORs its faults into `flags` and never clears it.
//   kInvalid     an operation without a meaningful result (0/0, inf - inf,
//                0 x inf, sqrt of a negative, a signaling NaN or unsupported
//                operand, an ordered comparison with a NaN, a conversion to
//                int64 out of range); its result is then the default NaN
//                below, or the integer indefinite INT64_MIN
//   kZeroDivide  a finite non-zero number divided by zero (result infinity)
//   kOverflow    a rounded result beyond the format's range (result infinity)
// Underflow, denormal operands and inexact results raise nothing here.
//
// NaN operands: the result is the NaN operand made quiet; of two NaNs the
// one with the larger significand (the raw 64 bits), on equal significands
// the positive one. A signaling NaN among the operands raises kInvalid.
//
// Examples (hexadecimal significands):
//   mul(fromDouble(0.6), fromInt64(100)) = 4004 effffffffffffd80 (exactly
//   59.999999999999997779...), so toInt64Truncated gives 59 and toDouble 60.0
//   div(fromInt64(1), fromInt64(0)) = +infinity, kZeroDivide
//   div(fromInt64(0), fromInt64(0)) = the default NaN ffff c000000000000000, kInvalid
//   toDouble(2^1024 in extended) = +infinity, kOverflow
//   toInt64Truncated(2^63)       = INT64_MIN, kInvalid; of -2^63: INT64_MIN, no fault

#include <bit>
#include <cstdint>
#include <cstring>

namespace kav {

struct Float80 {
    std::uint64_t significand = 0;  // bit 63: the explicit integer bit
    std::uint16_t signExponent = 0; // bit 15: sign; bits 0-14: biased exponent

    static constexpr std::uint16_t kSignBit = 0x8000;
    static constexpr int kMaxExponent = 0x7fff; // infinities and NaNs
    static constexpr int kBias = 16383;
    static constexpr std::uint64_t kIntegerBit = std::uint64_t(1) << 63;
    static constexpr std::uint64_t kQuietBit = std::uint64_t(1) << 62;

    constexpr bool negative() const { return (signExponent & kSignBit) != 0; }
    constexpr int exponent() const { return signExponent & kMaxExponent; }

    constexpr bool isNaN() const
    {
        return exponent() == kMaxExponent && (significand & kIntegerBit) && (significand << 1) != 0;
    }
    constexpr bool isSignalingNaN() const { return isNaN() && !(significand & kQuietBit); }
    constexpr bool isInfinity() const { return exponent() == kMaxExponent && significand == kIntegerBit; }
    constexpr bool isZero() const { return exponent() == 0 && significand == 0; }
    constexpr bool isUnsupported() const { return exponent() != 0 && !(significand & kIntegerBit); }

    friend constexpr bool operator==(const Float80&, const Float80&) = default; // the same bits
};

namespace f80 {

inline constexpr unsigned kInvalid = 0x01;
inline constexpr unsigned kZeroDivide = 0x04;
inline constexpr unsigned kOverflow = 0x08;
inline constexpr unsigned kFaults = kInvalid | kZeroDivide | kOverflow;

// The NaN an invalid operation yields: negative, quiet, no payload.
inline constexpr Float80 kDefaultNaN{Float80::kIntegerBit | Float80::kQuietBit, 0xffff};
inline constexpr Float80 kInfinity{Float80::kIntegerBit, Float80::kMaxExponent};

// significand x 2^exponent rounded to the format as an operation's exact
// result is (significand not 0); `inexactBelow` says that non-zero bits
// below the significand's last bit were left out.
Float80 fromScaled(bool negative, int exponent, unsigned __int128 significand, bool inexactBelow, unsigned& flags);

Float80 add(Float80 a, Float80 b, unsigned& flags);
Float80 sub(Float80 a, Float80 b, unsigned& flags);
Float80 mul(Float80 a, Float80 b, unsigned& flags);
Float80 div(Float80 a, Float80 b, unsigned& flags);
// sqrt(-0) = -0; any other negative (-infinity too) is invalid.
Float80 sqrt(Float80 a, unsigned& flags);

// A double's bits and back (std::bit_cast is missing from some of the
// targets' libraries).
inline std::uint64_t bitsOf(double d)
{
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

inline double doubleOf(std::uint64_t b)
{
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// Exact. A signaling NaN is made quiet and raises kInvalid, as the unit's
// load does. Inline for the normal doubles every calculation starts from.
Float80 fromDoubleOther(double d, unsigned& flags); // zeros, denormals, infinities, NaNs
inline Float80 fromDouble(double d, unsigned& flags)
{
    const std::uint64_t bits = bitsOf(d);
    const unsigned exponent = static_cast<unsigned>(bits >> 52) & 0x7ff;
    if (exponent - 1 < 0x7fe) // the fraction below the integer bit (bits << 11 puts the exponent's last bit there)
        return Float80{Float80::kIntegerBit | (bits << 11),
                       static_cast<std::uint16_t>(((bits >> 63) << 15) | (exponent - 1023 + Float80::kBias))};
    return fromDoubleOther(d, flags);
}

// Exact, for every 64-bit integer.
constexpr Float80 fromUint64(std::uint64_t u)
{
    if (u == 0)
        return Float80{};
    const int shift = std::countl_zero(u);
    return Float80{u << shift, static_cast<std::uint16_t>(Float80::kBias + 63 - shift)};
}

constexpr Float80 fromInt64(std::int64_t i)
{
    const std::uint64_t magnitude = i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    Float80 r = fromUint64(magnitude);
    if (i < 0)
        r.signExponent |= Float80::kSignBit;
    return r;
}

// The store into a double: one rounding of the extended value to 53 bits
// on double's range (denormals on 2^-1074, ties to even); beyond it
// infinity and kOverflow. A NaN keeps its sign and its top significand
// bits and is made quiet (kInvalid if it was signaling); an unsupported
// operand gives double's default NaN (negative, quiet) and kInvalid.
double toDouble(Float80 x, unsigned& flags);

// Truncation toward zero. NaN, infinities, unsupported operands and values
// whose truncation lies outside the int64 range give INT64_MIN and kInvalid.
std::int64_t toInt64Truncated(Float80 x, unsigned& flags);

enum class Order { less, equal, greater, unordered };

// The ordered comparison (`<`, `<=`, `>`, `>=`): a NaN or unsupported
// operand is unordered and invalid. -0 equals +0.
Order compare(Float80 a, Float80 b, unsigned& flags);
// The quiet comparison (`==`, `!=`, isless...): only a signaling NaN or an
// unsupported operand is invalid.
Order compareQuiet(Float80 a, Float80 b, unsigned& flags);

} // namespace f80

} // namespace kav
