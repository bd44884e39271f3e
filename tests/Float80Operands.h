#pragma once

// Operands for the differential tests of the software extended format,
// weighted toward where an emulation goes wrong: special values, denormals
// of both formats, the largest and smallest exponents, results at the edges
// of both ranges, cancellation, exact half-way cases of the store to double
// after an operation (the double rounding), values near 2^63 for the
// integer conversion, and texts next to rounding boundaries.

#include "common/Float80.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace operands {

using kav::Float80;

// How many random cases a differential test tries: the fallback (seconds
// in the suite) unless KAVRELON_DIFFERENTIAL_COUNT asks for more. Under the
// sanitizers (a build that looks for memory faults and undefined behaviour,
// ten times slower) a tenth of the fallback.
inline long count(long fallback)
{
#if defined(__SANITIZE_ADDRESS__)
    fallback /= 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    fallback /= 10;
#endif
#endif
    const char* v = std::getenv("KAVRELON_DIFFERENTIAL_COUNT");
    return v ? std::atol(v) : fallback;
}

enum class Op { add, sub, mul, div, sqrt };

class Generator {
public:
    // `canonical`: only values an arithmetic library knows (no NaN payloads,
    // no signaling NaNs, no pseudo-denormals or unsupported encodings).
    explicit Generator(std::uint64_t seed, bool canonical = false) : rng_(seed), canonical_(canonical) {}

    unsigned pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }
    std::uint64_t bits() { return rng_(); }
    std::mt19937_64& rng() { return rng_; }

    static Float80 make(bool negative, int exponent, std::uint64_t significand)
    {
        return Float80{significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent)};
    }

    // A significand with the integer bit, random or of a telling pattern:
    // few bits, runs of ones, the half-way and neighbouring patterns of the
    // store to double (bits 10..0 = 10000000000 and its neighbours).
    std::uint64_t significand()
    {
        const std::uint64_t top = std::uint64_t(1) << 63;
        switch (pick(8)) {
        case 0: { // fewer bits
            const std::uint64_t b = bits();
            const unsigned right = 1 + pick(63), left = pick(40);
            return top | (b >> right << left);
        }
        case 1:
            return ~std::uint64_t(0) << pick(64) | top; // ones then zeros
        case 2: {
            const std::uint64_t b = bits();
            const unsigned right = pick(3), left = pick(3);
            return (b | top) >> right << left | top;
        }
        case 3: { // double half-way, and a unit either side
            const std::uint64_t m = (bits() | top) & ~std::uint64_t(0x7ff);
            const std::uint64_t d = pick(3);
            return (m | 0x400) + d - 1;
        }
        case 4: {
            const unsigned bit = pick(63), low = pick(2);
            return top | (std::uint64_t(1) << bit) | low;
        }
        default:
            return bits() | top;
        }
    }

    // Any double: every bit pattern (denormals, extremes and specials too),
    // or one of the magnitudes the calculations meet.
    double anyDouble()
    {
        switch (pick(6)) {
        case 0:
        case 1:
            return std::bit_cast<double>(bits());
        case 2: { // small and large exponents, denormals
            const std::uint64_t e = pick(2) ? pick(60) : 2047 - pick(60);
            return std::bit_cast<double>((bits() & 0x800fffffffffffffULL) | (e << 52));
        }
        case 3:
            return physicsDouble();
        case 4: {
            const double specials[] = {0.0,
                                       1.0,
                                       2.0,
                                       0.5,
                                       100.0,
                                       0.1,
                                       0.6,
                                       1e300,
                                       5e-324,
                                       2.2250738585072014e-308,
                                       1.7976931348623157e308,
                                       9.223372036854775807e18,
                                       4.9406564584124654e-324};
            const double v = specials[pick(13)];
            return pick(2) ? -v : v;
        }
        default:
            const std::uint64_t b = bits(), e = 1023 - 60 + pick(120);
            return std::bit_cast<double>((b & 0x800fffffffffffffULL) | e << 52);
        }
    }

    // 1e-25 to 1e27, a quarter negative. Made from bits, not with the math
    // library, so that every processor generates the same operands.
    double physicsDouble()
    {
        const std::uint64_t exponent = 1023 - 83 + pick(174); // 2^-83 .. 2^90
        const std::uint64_t sign = pick(4) ? 0 : std::uint64_t(1) << 63;
        return std::bit_cast<double>(sign | exponent << 52 | (bits() >> 12));
    }

    Float80 fromDouble(double d)
    {
        if (canonical_ && d != d)
            d = __builtin_nan(""); // a plain quiet NaN
        unsigned flags = 0;
        return kav::f80::fromDouble(d, flags);
    }

    // A value of the given sign and exponent with a significand drawn after
    // them (each random draw in a statement of its own: the order in which a
    // call's arguments are evaluated differs between compilers and
    // processors, and the operands must be the same everywhere).
    Float80 withSignificand(bool negative, int exponent)
    {
        const std::uint64_t m = significand();
        return make(negative, exponent, m);
    }

    // A NaN payload of any length.
    std::uint64_t payload()
    {
        const std::uint64_t b = bits();
        return b >> (2 + pick(62));
    }

    // One operand of any kind.
    Float80 any()
    {
        const bool negative = pick(2);
        switch (pick(12)) {
        case 0:
        case 1:
        case 2:
            return fromDouble(anyDouble());
        case 3:
        case 4: // any exponent
            return withSignificand(negative, 1 + pick(0x7ffe));
        case 5: // the ends of the range, denormals
            switch (pick(3)) {
            case 0:
                return withSignificand(negative, 1 + pick(80));
            case 1:
                return withSignificand(negative, 0x7ffe - pick(80));
            default: {
                const std::uint64_t m = significand();
                return make(negative, 0, m >> pick(64));
            }
            }
        case 6: // the ends of double's range, its denormals
            return withSignificand(negative, pick(2) ? 16383 - 1022 - pick(70) : 16383 + 1021 + pick(5));
        case 7: // near 1, the values the conversions and Runs meet
            return withSignificand(negative, 16383 - 40 + pick(80));
        case 8: // near 2^63 and other integers
            return nearInteger(negative);
        case 9:
            return special(negative);
        case 10:
            if (!canonical_ && pick(4) == 0)
                return oddEncoding(negative);
            return withSignificand(negative, 16383 + pick(64));
        default: {
            const int e = 1 + pick(0x7ffe);
            return make(negative, e, bits() | (std::uint64_t(1) << 63));
        }
        }
    }

    Float80 nearInteger(bool negative)
    {
        switch (pick(4)) {
        case 0: { // 2^63 and the values a few units away
            const int e = 16383 + 63 - static_cast<int>(pick(2));
            const std::uint64_t m = pick(2) ? (std::uint64_t(1) << 63) + pick(4) : ~std::uint64_t(0) - pick(4);
            return make(negative, e, m);
        }
        case 1: // 2^31 to 2^64, where the 32-bit pixel value wraps
            return withSignificand(negative, 16383 + 30 + pick(35));
        case 2: { // just below and above small integers
            unsigned flags = 0;
            const Float80 n = kav::f80::fromInt64(static_cast<std::int64_t>(pick(1000)));
            const bool below = pick(2);
            const Float80 tiny = withSignificand(below, 16383 - 1 - pick(70));
            Float80 r = kav::f80::add(n, tiny, flags);
            if (negative)
                r.signExponent ^= 0x8000;
            return r;
        }
        default:
            return withSignificand(negative, 16383 - 2 + pick(66));
        }
    }

    Float80 special(bool negative)
    {
        const std::uint64_t top = std::uint64_t(1) << 63, quiet = std::uint64_t(1) << 62;
        switch (pick(canonical_ ? 3 : 6)) {
        case 0:
            return make(negative, 0, 0);
        case 1:
            return make(negative, 0x7fff, top); // infinity
        case 2:
            return make(negative, 0x7fff, top | quiet); // the default NaN, or its positive twin
        case 3:
            return make(negative, 0x7fff, top | quiet | payload()); // quiet, with payload
        case 4:
            return make(negative, 0x7fff, top | payload() | 1); // signaling
        default:                                                // pairs of NaNs with equal significands
            return make(negative, 0x7fff, top | quiet | pick(3));
        }
    }

    // Encodings no operation produces: pseudo-denormals, unnormals,
    // pseudo-infinities, pseudo-NaNs.
    Float80 oddEncoding(bool negative)
    {
        const std::uint64_t top = std::uint64_t(1) << 63;
        switch (pick(4)) {
        case 0:
            return make(negative, 0, top | bits());
        case 1: {
            const int e = 1 + pick(0x7ffe);
            return make(negative, e, bits() & ~top);
        }
        case 2:
            return make(negative, 0x7fff, 0);
        default:
            return make(negative, 0x7fff, (bits() & ~top) | 1);
        }
    }

    // A pair of operands for `op`: often related, so that results fall at
    // the edges an independent pair rarely reaches.
    std::pair<Float80, Float80> pair(Op op)
    {
        auto [a, b] = relatedPair(op);
        if (canonical_) // a pseudo-denormal made by a nudge: the same value, written as normal
            for (Float80* x : {&a, &b})
                if (x->exponent() == 0 && (x->significand >> 63))
                    x->signExponent |= 1;
        return {a, b};
    }

private:
    std::pair<Float80, Float80> relatedPair(Op op)
    {
        Float80 a = any();
        const int ea = a.exponent();
        const bool finiteA = ea != 0x7fff && (a.significand >> 63 || ea == 0);
        switch (pick(10)) {
        case 0: // x and x, -x, or x a few units away: cancellation, x / x
            if (finiteA) {
                Float80 b = a;
                if (pick(2))
                    b.signExponent ^= 0x8000;
                if (pick(2) && b.significand > 8)
                    b.significand += pick(9) - 4;
                return {a, b};
            }
            break;
        case 1: // close exponents: partial cancellation, alignment by a few bits
            if (finiteA && ea > 70) {
                const bool negative = pick(2);
                return {a, withSignificand(negative, ea - static_cast<int>(pick(70)))};
            }
            break;
        case 2: // results at the ends of either range
            if (finiteA && ea != 0)
                return {a, towardEdge(op, a)};
            break;
        case 3: // an exact half-way case of the store to double
            return halfway(op);
        case 4:
        case 5: // doubles, as the calculations hold them
            return {fromDouble(anyDouble()), fromDouble(anyDouble())};
        default:
            break;
        }
        return {a, any()};
    }

    // b such that a op b lands next to an edge: extended overflow or
    // denormals, double overflow or denormals.
    Float80 towardEdge(Op op, Float80 a)
    {
        const int edges[] = {0x7ffe, 1, 16383 + 1023, 16383 - 1022, 16383 - 1022 - 52, 16383 - 1074};
        const int edge = edges[pick(6)];
        const int target = edge + static_cast<int>(pick(5)) - 2;
        int eb;
        switch (op) {
        case Op::mul:
            eb = target - a.exponent() + 16383;
            break;
        case Op::div:
            eb = a.exponent() - target + 16383;
            break;
        default:
            eb = target;
            break;
        }
        if (eb < 1 || eb > 0x7ffe)
            return any();
        return withSignificand(pick(2), eb);
    }

    // Operands whose exact result, rounded to 64 bits, is a half-way point
    // between two doubles, or within a few units of the 64-bit result of
    // one; with doubles' exponents from the denormals to the overflow.
    std::pair<Float80, Float80> halfway(Op op)
    {
        const std::uint64_t top = std::uint64_t(1) << 63;
        const int e = pick(3) ? 16383 - 200 + static_cast<int>(pick(400))
                              : (pick(2) ? 16383 - 1022 - static_cast<int>(pick(60)) : 16383 + 1023);
        const bool negative = pick(2);
        switch (op) {
        case Op::add:
        case Op::sub: {
            // a on the double grid, b half a double unit of it, give or take
            // a few bits below the 64-bit precision.
            const std::uint64_t m = (bits() | top) & ~std::uint64_t(0x7ff);
            const Float80 a = make(negative, e, m);
            std::uint64_t half = top;
            if (pick(2)) {
                const std::uint64_t b = bits();
                half |= b >> (1 + pick(63));
                const unsigned right = pick(2), left = pick(2);
                half = half >> right << left | top;
            }
            Float80 b = make(negative == (op == Op::add) ? negative : !negative, e - 53, half);
            if (pick(3) == 0)
                b.signExponent ^= 0x8000; // below the grid instead
            return {a, b};
        }
        case Op::div: {
            // a = q x d exactly, q a half-way (54-bit, odd) significand, d small and odd.
            const std::uint64_t q = ((bits() >> 11) | (std::uint64_t(1) << 53)) | 1;
            const std::uint64_t d = (bits() & 0x3ff) | 1;
            const unsigned __int128 p = static_cast<unsigned __int128>(q) * d;
            const int shift = std::countl_zero(static_cast<std::uint64_t>(p));
            const Float80 a = make(negative, e + 10, static_cast<std::uint64_t>(p) << shift);
            const int ds = std::countl_zero(d);
            const bool negativeD = pick(2);
            return {a, make(negativeD, 16383 + 10 - static_cast<int>(pick(2)), d << ds)};
        }
        default: { // products of two 32-bit significands are exact
            const std::uint64_t x = (bits() >> 32) | (std::uint64_t(1) << 31),
                                y = (bits() >> 32) | (std::uint64_t(1) << 31);
            const int half = e / 2;
            return {make(negative, half, x << 32), make(pick(2), e - half + 16383, y << 32)};
        }
        }
    }

    std::mt19937_64 rng_;
    bool canonical_;
};

// Decimal numbers in base 10^9 limbs, least significant first.
using Decimal = std::vector<std::uint32_t>;

inline void multiply(Decimal& d, std::uint32_t m)
{
    std::uint64_t carry = 0;
    for (std::uint32_t& l : d) {
        const std::uint64_t t = std::uint64_t(l) * m + carry;
        l = static_cast<std::uint32_t>(t % 1000000000);
        carry = t / 1000000000;
    }
    for (; carry != 0; carry /= 1000000000)
        d.push_back(static_cast<std::uint32_t>(carry % 1000000000));
}

// 2^n or 5^n; the powers at multiples of 256 are kept, so that the large
// powers the extended denormals need are built once.
inline Decimal power(unsigned base, int n)
{
    static std::vector<Decimal> kept[2]; // kept[.][i] = base^(256 i)
    std::vector<Decimal>& k = kept[base == 5];
    if (k.empty())
        k.push_back(Decimal{1});
    while (static_cast<int>(k.size()) <= n / 256) {
        Decimal next = k.back();
        for (int i = 0; i < 256; i += 8)
            multiply(next, base == 5 ? 390625 : 256); // base^8
        k.push_back(std::move(next));
    }
    Decimal d = k[static_cast<std::size_t>(n / 256)];
    for (int i = 0; i < n % 256 / 8; ++i)
        multiply(d, base == 5 ? 390625 : 256);
    for (int i = 0; i < n % 8; ++i)
        multiply(d, base);
    return d;
}

// The exact decimal expansion of odd x 2^k, plainly written ("12.375").
inline std::string exactDecimal(unsigned __int128 odd, int k)
{
    // odd x 2^k = odd x 5^-k / 10^-k for k < 0.
    Decimal p = power(k < 0 ? 5 : 2, k < 0 ? -k : k);
    Decimal factor; // odd in base 10^9
    for (unsigned __int128 v = odd; v != 0; v /= 1000000000)
        factor.push_back(static_cast<std::uint32_t>(v % 1000000000));
    Decimal limbs(p.size() + factor.size() + 1, 0);
    for (std::size_t j = 0; j < factor.size(); ++j) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < p.size() || carry; ++i) {
            const std::uint64_t t = limbs[i + j] + (i < p.size() ? std::uint64_t(p[i]) * factor[j] : 0) + carry;
            limbs[i + j] = static_cast<std::uint32_t>(t % 1000000000);
            carry = t / 1000000000;
        }
    }
    while (limbs.size() > 1 && limbs.back() == 0)
        limbs.pop_back();
    std::string digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        digits += std::string(9 - part.size(), '0') + part;
    }
    if (k >= 0)
        return digits;
    const auto point = static_cast<std::size_t>(-k);
    if (digits.size() <= point)
        digits.insert(0, point - digits.size() + 1, '0');
    digits.insert(digits.size() - point, 1, '.');
    return digits;
}

// Texts for number entry: every shape the entry rule accepts and some it
// refuses, texts at and next to the half-way points between extended
// values, the ends of the range, long digit strings.
class TextGenerator {
public:
    explicit TextGenerator(Generator& g) : g_(g) {}

    // `valid`: only texts the rule accepts, without blanks (for a reference
    // that reads plain C texts).
    std::string text(bool valid = false)
    {
        std::string t;
        switch (g_.pick(8)) {
        case 0:
        case 1:
        case 2:
            t = shaped();
            break;
        case 3:
        case 4:
            t = nearHalfway();
            break;
        case 5:
            t = longDigits();
            break;
        case 6:
            t = rangeEnd();
            break;
        default:
            t = std::to_string(g_.pick(1000)) + ".";
            t += std::to_string(g_.pick(1000000));
            break;
        }
        if (g_.pick(3) == 0)
            t.insert(0, 1, g_.pick(2) ? '-' : '+');
        if (!valid) {
            if (g_.pick(10) == 0) {
                t.insert(0, g_.pick(3), ' ');
                t.append(g_.pick(3), ' ');
            }
            if (g_.pick(40) == 0) {
                const unsigned at = g_.pick(static_cast<unsigned>(t.size()) + 1);
                t.insert(at, 1, "x,.e+- \t0"[g_.pick(10)]);
            }
        }
        return t;
    }

private:
    std::string digits(unsigned n, bool leadingNonZero)
    {
        std::string d;
        for (unsigned i = 0; i < n; ++i)
            d += static_cast<char>('0' + (i == 0 && leadingNonZero ? 1 + g_.pick(9) : g_.pick(10)));
        return d;
    }

    std::string exponent()
    {
        std::string e = g_.pick(2) ? "e" : "E";
        const unsigned s = g_.pick(3);
        if (s)
            e += s == 1 ? '-' : '+';
        switch (g_.pick(5)) {
        case 0:
            return e + std::to_string(20 + g_.pick(20)); // near the exact powers of ten
        case 1:
            return e + std::to_string(4900 + g_.pick(100)); // near the ends of the range
        case 2:
            return e + std::to_string(g_.pick(5000));
        case 3:
            return e + "00" + std::to_string(g_.pick(60));
        default:
            return e + std::to_string(g_.pick(10));
        }
    }

    std::string shaped()
    {
        std::string m = std::string(g_.pick(4) == 0 ? g_.pick(30) : 0, '0');
        m += digits(g_.pick(4) == 0 ? 17 + g_.pick(5) : 1 + g_.pick(24), true);
        if (g_.pick(4) == 0)
            m.append(g_.pick(30), '0');
        const unsigned point = g_.pick(static_cast<unsigned>(m.size()) + 2);
        if (point <= m.size())
            m.insert(point, 1, '.');
        if (g_.pick(3))
            m += exponent();
        return m;
    }

    // The exact half-way point between two extended values (ties to even),
    // or that point cut short or followed by a further digit: just below
    // or just above it.
    std::string nearHalfway()
    {
        const std::uint64_t m = g_.bits() | (std::uint64_t(1) << 63);
        const unsigned __int128 odd = (static_cast<unsigned __int128>(m) << 1) | 1;
        int k;
        switch (g_.pick(10)) {
        case 8: // half the smallest denormal, or three halves of it
            return exactDecimal(g_.pick(2) ? 1 : 3, -16446);
        case 9: // the half-way point above the largest value
            return exactDecimal((static_cast<unsigned __int128>(1) << 65) - 1, 16383 - 64);
        case 0: // extended denormals and the smallest normals
            k = -16446 + static_cast<int>(g_.pick(70));
            k -= g_.pick(2) ? 0 : 64;
            break;
        case 1: // the top of the range
            k = 16384 - 65 - static_cast<int>(g_.pick(3));
            break;
        default:
            k = static_cast<int>(g_.pick(400)) - 200 - 64;
            break;
        }
        if (k < -16446 - 64)
            k = -16446 - 64;
        std::string d = exactDecimal(odd, k);
        switch (g_.pick(5)) {
        case 0:
            break; // exactly half-way
        case 1:
            d += d.find('.') == std::string::npos ? ".000001" : "000001"; // just above
            break;
        case 2: { // the last digit one higher: just above, an integer where the point is an integer
            const std::size_t i = d.size() - 1;
            if (d[i] != '.' && d[i] < '9')
                ++d[i];
            break;
        }
        case 3: { // cut short: just below
            const std::size_t keep = 1 + g_.pick(static_cast<unsigned>(d.size()));
            if (d.find('.') != std::string::npos && keep < d.size() && d.find('.') < keep)
                d.resize(keep);
            break;
        }
        default: { // the last digit one lower: just below
            std::size_t i = d.size() - 1;
            if (d[i] != '.' && d[i] > '0')
                --d[i];
            break;
        }
        }
        if (g_.pick(4) == 0 && d.size() < 400) { // the same value with an exponent
            const std::size_t point = d.find('.');
            std::string whole = d;
            int shift = 0;
            if (point != std::string::npos) {
                whole.erase(point, 1);
                shift = -static_cast<int>(d.size() - point - 1);
            }
            const int e = static_cast<int>(g_.pick(40)) - 20;
            if (e < 0)
                whole.append(static_cast<std::size_t>(-e), '0');
            return whole + "e" + std::to_string(shift + (e < 0 ? e : 0)); // whole x 10^shift
        }
        return d;
    }

    std::string longDigits()
    {
        unsigned n;
        switch (g_.pick(4)) {
        case 0:
            n = 11590 + g_.pick(20); // around the digits kept exactly
            break;
        case 1:
            n = 20000 + g_.pick(1000);
            break;
        default:
            n = 20 + g_.pick(400);
            break;
        }
        std::string d = digits(n, true);
        if (g_.pick(3) == 0) // a tail of zeros, or of zeros then a 1
            for (std::size_t i = d.size() / 2; i < d.size(); ++i)
                d[i] = i + 1 == d.size() && g_.pick(2) ? '1' : '0';
        const unsigned point = g_.pick(n + 1);
        if (g_.pick(2))
            d.insert(point, 1, '.');
        if (g_.pick(2))
            d += exponent();
        return d;
    }

    std::string rangeEnd()
    {
        // The largest extended value is 1.18973149535723176502e4932, the
        // half-way point above it 1.1897314953572317650535115898294886679662...e4932.
        const char* bases[] = {"1.18973149535723176502",
                               "1.189731495357231765053511589829488667966",
                               "1.189731495357231765053511589829488667967",
                               "3.64519953188247460253",
                               "1.82259976594123730126",
                               "3.6451995318824746025e-4951",
                               "1.7976931348623157",
                               "1.797693134862315807937",
                               "4.9406564584124654e-324",
                               "2.4703282292062327208828",
                               "2.2250738585072011e-308",
                               "9.223372036854775807"};
        const char* exps[]
            = {"e4932", "e4932", "e4932", "e-4951", "e-4951", "", "e308", "e308", "", "e-324", "", "e18"};
        const unsigned i = g_.pick(12);
        std::string t = bases[i];
        if (g_.pick(2))
            t += std::to_string(g_.pick(10));
        return t + exps[i];
    }

    Generator& g_;
};

} // namespace operands
