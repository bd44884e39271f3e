#include "common/PortableMath.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kav {

namespace {

// The bits of a double and back (std::bit_cast is missing from some of the
// C++ libraries the core is built with).
std::uint64_t bitsOf(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double fromBits(std::uint64_t bits)
{
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// ln 2 split in two: the high part has 32 significant bits, so that k times
// it is exact for every exponent k of a double; the low part is the rest.
const double kLn2Hi = fromBits(0x3FE62E42FEE00000);
const double kLn2Lo = fromBits(0x3DEA39EF35793C76);
const double kInvLn2 = fromBits(0x3FF71547652B82FE); // 1/ln 2, rounded
const double kSqrt2 = fromBits(0x3FF6A09E667F3BCD);  // √2, rounded

constexpr std::uint64_t kExponentMask = 0x7FF0000000000000;
constexpr std::uint64_t kFractionMask = 0x000FFFFFFFFFFFFF;
constexpr int kExponentBias = 1023;

// 1/n!, each the double nearest to it (n! itself is exact up to 18!).
constexpr auto kInverseFactorials = [] {
    std::array<double, 18> inverse{};
    double factorial = 1.0;
    for (int n = 0; n < 18; ++n) {
        factorial *= n == 0 ? 1 : n;
        inverse[static_cast<std::size_t>(n)] = 1.0 / factorial;
    }
    return inverse;
}();

// 2^k for a normal exponent, -1022 <= k <= 1023.
double twoTo(int k)
{
    return fromBits(static_cast<std::uint64_t>(k + kExponentBias) << 52);
}

} // namespace

// log x = k ln 2 + log(1 + f) with x = 2^k (1 + f), √½ <= 1 + f < √2. With
// s = f / (2 + f), log(1 + f) = 2 atanh s = f - f²/2 + s (f²/2 + R) where
// R = 2s²/3 + 2s⁴/5 + ...; |s| <= 0.172, so eleven terms of R leave less
// than 2^-60 of the result. An error in s only reaches the small last term.
double portableLog(double x)
{
    if (std::isnan(x))
        return x;
    if (x <= 0)
        return x == 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    if (std::isinf(x))
        return x;

    int k = 0;
    if (x < std::numeric_limits<double>::min()) {
        x *= twoTo(54); // a denormal, made normal exactly
        k = -54;
    }
    std::uint64_t bits = bitsOf(x);
    k += static_cast<int>((bits & kExponentMask) >> 52) - kExponentBias;
    bits = (bits & kFractionMask) | (std::uint64_t{kExponentBias} << 52);
    double m = fromBits(bits); // 1 <= m < 2
    if (m > kSqrt2) {
        m *= 0.5;
        ++k;
    }

    const double f = m - 1.0; // exact: m lies within a factor 2 of 1
    const double s = f / (2.0 + f);
    const double z = s * s;
    double r = 2.0 / 23.0;
    for (int n = 10; n >= 1; --n)
        r = r * z + 2.0 / (2 * n + 1);
    r *= z;
    const double halfSquare = 0.5 * f * f;
    const double dk = k;
    return dk * kLn2Hi - ((halfSquare - (s * (halfSquare + r) + dk * kLn2Lo)) - f);
}

// exp x = 2^k exp r with k the integer nearest to x / ln 2 and
// r = x - k ln 2, |r| <= 0.347, formed in two steps of which the first is
// exact (k ln 2 high part lies within a factor 2 of x). exp r = 1 + r +
// r² (1/2! + r/3! + ...); sixteen terms leave less than 2^-60.
double portableExp(double x)
{
    if (std::isnan(x))
        return x;
    if (x > 709.782712893384) // beyond log(largest double)
        return std::numeric_limits<double>::infinity();
    if (x < -745.1332191019412) // below log(half the smallest denormal)
        return 0.0;

    const double dk = std::floor(x * kInvLn2 + 0.5);
    const double r = (x - dk * kLn2Hi) - dk * kLn2Lo;

    double p = kInverseFactorials[17];
    for (int n = 16; n >= 2; --n)
        p = p * r + kInverseFactorials[n];
    const double e = 1.0 + (r + r * r * p);

    const int k = static_cast<int>(dk);
    if (k > 1023)
        return e * twoTo(1023) * twoTo(k - 1023);
    if (k < -1022)
        return e * twoTo(k + 600) * twoTo(-600); // one rounding, into the denormals
    return e * twoTo(k);
}

} // namespace kav
