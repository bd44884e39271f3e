#include "common/NumberText.h"

#include "common/Float80.h"
#include "common/Powers.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace kav {

namespace {

using U128 = unsigned __int128;

constexpr std::uint64_t kTen15 = 1000000000000000ULL;
constexpr std::uint64_t kTen17 = 100000000000000000ULL;
constexpr std::uint64_t kTen18 = 1000000000000000000ULL;
constexpr U128 kAsciiZeros = (static_cast<U128>(0x3030303030303030ULL) << 64) | 0x3030303030303030ULL; // "0" x 16

constexpr int kMaxPow5 = 32; // 5^32 < 2^75, so m * 5^32 < 2^128 for m < 2^53
constexpr auto kPow5 = powers<U128, kMaxPow5 + 1>(5);

constexpr int kMaxPow10 = 38; // 10^38 < 2^127
constexpr auto kPow10Int = powers<U128, kMaxPow10 + 1>(10);

bool roundsUp(U128 remainder, U128 half, std::uint64_t quotient)
{
    return remainder > half || (remainder == half && (quotient & 1));
}

// m * 2^e * 10^s rounded to an integer, ties to even, for results below
// 10^19; false where 128-bit integers cannot hold the exact product.
bool scaledRounded(std::uint64_t m, int e, int s, std::uint64_t& n)
{
    if (s >= 0) {
        if (s > kMaxPow5)
            return false;
        // m * 10^s * 2^e = m * 5^s * 2^(e + s)
        const U128 x = static_cast<U128>(m) * kPow5[static_cast<std::size_t>(s)];
        const int t = e + s;
        if (t >= 0) {
            if (t > 63 || (x >> (64 - t)) != 0)
                return false;
            n = static_cast<std::uint64_t>(x << t);
            return true;
        }
        const int shift = -t;
        if (shift > 127)
            return false;
        const U128 q = x >> shift;
        if ((q >> 64) != 0)
            return false;
        const U128 remainder = x - (q << shift);
        n = static_cast<std::uint64_t>(q);
        if (roundsUp(remainder, static_cast<U128>(1) << (shift - 1), n))
            ++n;
        return true;
    }
    // A magnitude of 10^18 or more is an integer: m * 2^e, divided by 10^-s.
    if (e < 0 || e > 74 || -s > kMaxPow10)
        return false;
    const U128 v = static_cast<U128>(m) << e;
    const U128 d = kPow10Int[static_cast<std::size_t>(-s)];
    const U128 q = v / d;
    if ((q >> 64) != 0)
        return false;
    const U128 remainder = v - q * d;
    n = static_cast<std::uint64_t>(q);
    if (roundsUp(remainder, d / 2, n)) // d is a power of ten: d / 2 is exact
        ++n;
    return true;
}

// The same for the results a Run shows (about 1e-5 to 1e10): 5^s fits 64
// bits and the shift is below 64, so a single 64 x 64 multiplication and
// 64-bit shifts do.
constexpr auto kPow5Narrow = powers<std::uint64_t, 28>(5);

inline bool scaledRoundedNarrow(std::uint64_t m, int e, int s, std::uint64_t& n)
{
    const int shift = -(e + s);
    if (static_cast<unsigned>(s) >= kPow5Narrow.size() || shift < 1 || shift > 63)
        return false;
    const U128 x = static_cast<U128>(m) * kPow5Narrow[static_cast<std::size_t>(s)];
    const auto hi = static_cast<std::uint64_t>(x >> 64), lo = static_cast<std::uint64_t>(x);
    if ((hi >> shift) != 0)
        return false;
    const std::uint64_t q = (hi << (64 - shift)) | (lo >> shift);
    const std::uint64_t remainder = lo & ((std::uint64_t(1) << shift) - 1);
    const std::uint64_t half = std::uint64_t(1) << (shift - 1);
    n = q + (remainder > half || (remainder == half && (q & 1)));
    return true;
}

// The digits of y < 10^8 as eight bytes of values 0 to 9, the first digit
// in the lowest byte (so in the first character once stored): both halves
// of four digits, then all quarters of two, divided at once by fixed-point
// multiplication (exact for every such y).
inline std::uint64_t eightDigits(std::uint32_t y)
{
    const std::uint64_t merged = (y / 10000) | (static_cast<std::uint64_t>(y % 10000) << 32);
    const std::uint64_t top = ((merged * 10486ULL) >> 20) & ((0x7FULL << 32) | 0x7FULL); // / 100
    const std::uint64_t bottom = merged - 100ULL * top;
    const std::uint64_t hundreds = (bottom << 16) + top;
    std::uint64_t tens = (hundreds * 103ULL) >> 10; // / 10
    tens &= (0xFULL << 48) | (0xFULL << 32) | (0xFULL << 16) | 0xFULL;
    tens += (hundreds - 10ULL * tens) << 8;
    return tens;
}

bool fastDigits18(double magnitude, Digits18& out)
{
    const std::uint64_t bits = f80::bitsOf(magnitude);
    const int biased = static_cast<int>(bits >> 52) & 0x7ff;
    if (biased == 0 || biased == 0x7ff)
        return false; // subnormal (far below the fast range), infinity, NaN
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int e = biased - 1075; // magnitude = m * 2^e
    // floor(log10(magnitude)) is k or k + 1: k = floor((biased - 1023) * log10(2)).
    int k = ((biased - 1023) * 78913) >> 18;
    std::uint64_t n;
    if (!scaledRoundedNarrow(m, e, 17 - k, n) && !scaledRounded(m, e, 17 - k, n))
        return false;
    if (n >= kTen18) {
        ++k;
        if (!scaledRoundedNarrow(m, e, 17 - k, n) && !scaledRounded(m, e, 17 - k, n))
            return false;
    }
    if (n == kTen18) { // rounding carried into a 19th digit
        n = kTen17;
        ++k;
    }
    out.digits = n;
    out.exponent = k;
    return true;
}

} // namespace

std::string conversionErrorMessage(std::string_view text)
{
    std::string m;
    m.reserve(text.size() + 48);
    m += '\'';
    m += text;
    m += "' は浮動小数点数ではありません";
    return m;
}

EConvertError conversionError(std::string_view text)
{
    return EConvertError(conversionErrorMessage(text), 1, text.size());
}

Digits18 digits18(double magnitude)
{
    Digits18 d;
    if (fastDigits18(magnitude, d))
        return d;
    return digits18Reference(magnitude);
}

std::string_view layOutNumber(const Digits18& d18, bool negative, char separator, NumberTextBuffer& buffer)
{
    // Round to 15 digits, the 16th deciding (the 17th and 18th do not).
    std::uint64_t q = d18.digits / 1000;
    int exp10 = d18.exponent;
    if (d18.digits % 1000 >= 500 && ++q == kTen15) { // carried into a 16th digit
        q = kTen15 / 10;
        ++exp10;
    }
    // The 15 digits, in the low 15 bytes of `chars` (the 16th is '0'); the
    // text is stored from registers, never read back from memory.
    const std::uint64_t hi = eightDigits(static_cast<std::uint32_t>(q / 100000000)); // a 0, then 7 digits
    const std::uint64_t lo = eightDigits(static_cast<std::uint32_t>(q % 100000000));
    const U128 chars = (((static_cast<U128>(lo) << 64) | hi) >> 8) | kAsciiZeros;
    // Trailing zeros dropped: the last digit that is not 0, a word at a time
    // (later digits are a word's higher bytes; q >= 10^14 keeps hi non-zero).
    const int count = lo != 0 ? 15 - __builtin_clzll(lo) / 8 : 7 - __builtin_clzll(hi) / 8;
    const auto store16 = [](char* to, U128 v) {
        const auto a = static_cast<std::uint64_t>(v), b = static_cast<std::uint64_t>(v >> 64);
        std::memcpy(to, &a, 8);
        std::memcpy(to + 8, &b, 8);
    };

    char* out = buffer.chars;
    if (negative)
        *out++ = '-';
    const int E = exp10 + 1; // value = 0.d1d2... x 10^E
    if (E >= -3 && E <= 15) {
        if (E <= 0) { // 0.000ddd
            out[0] = '0';
            out[1] = separator;
            std::memcpy(out + 2, "000", 3);
            store16(out + 2 - E, chars);
            out += 2 - E + count;
        } else {
            store16(out, chars); // the integer part, '0' past the digits
            if (count > E) {
                out[E] = separator;
                store16(out + E + 1, chars >> (8 * E));
                out += count + 1;
            } else {
                out += E;
            }
        }
    } else {
        out[0] = static_cast<char>(chars);
        if (count > 1) {
            out[1] = separator;
            store16(out + 2, chars >> 8);
            out += count + 1;
        } else {
            out += 1;
        }
        *out++ = 'E';
        if (exp10 < 0)
            *out++ = '-';
        out = std::to_chars(out, buffer.chars + sizeof buffer.chars, exp10 < 0 ? -exp10 : exp10).ptr;
    }
    return std::string_view(buffer.chars, static_cast<std::size_t>(out - buffer.chars));
}

std::string_view textFromNumber(double value, NumberTextBuffer& buffer)
{
    const std::uint64_t bits = f80::bitsOf(value);
    const std::uint64_t magnitude = bits & ~(std::uint64_t(1) << 63);
    const bool negative = bits >> 63;
    if (__builtin_expect(magnitude == 0 || magnitude >= 0x7ff0000000000000ULL, 0)) {
        const char* s = magnitude == 0 ? "0" : magnitude > 0x7ff0000000000000ULL ? "NAN" : negative ? "-INF" : "INF";
        const std::size_t n = std::strlen(s);
        std::memcpy(buffer.chars, s, n);
        return std::string_view(buffer.chars, n);
    }
    return layOutNumber(digits18(f80::doubleOf(magnitude)), negative, g_decimalSeparator, buffer);
}

std::string textFromNumber(double value)
{
    NumberTextBuffer buffer;
    return std::string(textFromNumber(value, buffer));
}

} // namespace kav
