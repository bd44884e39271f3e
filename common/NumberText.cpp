#include "common/NumberText.h"

#include "common/Exceptions.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace kav {

namespace {

char g_separator = '.';

bool isDigit(char c) { return c >= '0' && c <= '9'; }

locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// ---------------------------------------------------------------------------
// Number entry

// A text that passed the entry rule, split into its parts.
struct NumberParts {
    char sign = 0;                 // '+', '-' or none
    std::string_view integer;      // digits before the separator
    bool separator = false;
    std::string_view fraction;     // digits after it
    char exponentSign = 0;         // '+', '-' or none
    std::string_view exponent;     // exponent digits read (value below 500 before the last)
};

// Checks the text against the entry rule; throws EConvertError naming it.
NumberParts splitNumber(std::string_view text)
{
    NumberParts p;
    const char* i = text.data();
    const char* const end = i + text.size();
    const auto digits = [&] {
        const char* start = i;
        while (i != end && isDigit(*i))
            ++i;
        return std::string_view(start, static_cast<std::size_t>(i - start));
    };

    while (i != end && *i == ' ')
        ++i;
    if (i != end && (*i == '+' || *i == '-'))
        p.sign = *i++;
    p.integer = digits();
    if (i != end && (*i == g_separator || *i == '.')) {
        ++i;
        p.separator = true;
        p.fraction = digits();
    }
    if (p.integer.empty() && !p.separator)
        throw EConvertError(conversionErrorMessage(text));
    if (i != end && (*i == 'e' || *i == 'E')) {
        ++i;
        if (i != end && (*i == '+' || *i == '-'))
            p.exponentSign = *i++;
        const char* start = i;
        int value = 0;
        while (i != end && isDigit(*i) && value < 500)
            value = value * 10 + (*i++ - '0');
        p.exponent = std::string_view(start, static_cast<std::size_t>(i - start)); // empty: "1e", "1e+" read as 1
    }
    while (i != end && *i == ' ')
        ++i;
    if (i != end)
        throw EConvertError(conversionErrorMessage(text));
    return p;
}

// Exact powers of ten in the extended format: 5^27 < 2^63, 5^28 > 2^64.
constexpr int kMaxExactPow10 = 27;
constexpr std::array<long double, kMaxExactPow10 + 1> kPow10 = [] {
    std::array<long double, kMaxExactPow10 + 1> t{};
    long double p = 1;
    for (long double& v : t) {
        v = p;
        p *= 10;
    }
    return t;
}();

// True when the x87 unit computes with a 64-bit significand and rounds to
// nearest, as strtold's correctly rounded result assumes.
bool extendedRoundToNearest()
{
    unsigned short cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return (cw & 0x0f00) == 0x0300;
}

// The value of a text of at most 19 significant digits whose power of ten is
// exact: the integer of its digits, exact in the extended format, times or
// divided by that power, rounded once. False for every other text.
bool fastValue(const NumberParts& p, long double& out)
{
    std::uint64_t m = 0;
    std::int64_t significant = 0; // digits taken into m
    std::int64_t zeros = 0;       // zeros after the last non-zero digit, not yet taken
    const auto take = [&](std::string_view digits) {
        for (char ch : digits) {
            const unsigned d = static_cast<unsigned>(ch - '0');
            if (d == 0) {
                if (m != 0)
                    ++zeros;
                continue;
            }
            significant += zeros + 1;
            if (significant > 19)
                return false;
            for (; zeros > 0; --zeros)
                m *= 10;
            m = m * 10 + d;
        }
        return true;
    };
    if (!take(p.integer) || !take(p.fraction))
        return false;

    if (m != 0) {
        std::int64_t exponent = 0;
        for (char ch : p.exponent)
            exponent = exponent * 10 + (ch - '0');
        if (p.exponentSign == '-')
            exponent = -exponent;
        exponent += zeros - static_cast<std::int64_t>(p.fraction.size());
        // Trailing powers of ten go into the integer while it has room.
        while (exponent > kMaxExactPow10 && m <= UINT64_MAX / 10) {
            m *= 10;
            --exponent;
        }
        if (exponent > kMaxExactPow10 || exponent < -kMaxExactPow10 || !extendedRoundToNearest())
            return false;
        long double v = static_cast<long double>(m);
        if (exponent > 0)
            v *= kPow10[static_cast<std::size_t>(exponent)];
        else if (exponent < 0)
            v /= kPow10[static_cast<std::size_t>(-exponent)];
        out = p.sign == '-' ? -v : v;
    } else {
        out = p.sign == '-' ? -0.0L : 0.0L;
    }
    return true;
}

Ext libraryValue(std::string_view text, const NumberParts& p)
{
    // A plain C-locale text for strtold.
    std::string clean;
    clean.reserve(text.size() + 2);
    if (p.sign)
        clean += p.sign;
    clean += p.integer;
    if (p.separator) {
        clean += '.';
        clean += p.fraction;
    }
    if (p.integer.empty() && p.fraction.empty())
        clean += '0'; // a lone separator reads as zero
    if (!p.exponent.empty()) {
        clean += 'e';
        if (p.exponentSign)
            clean += p.exponentSign;
        clean += p.exponent;
    }
    char* end = nullptr;
    const long double v = strtold_l(clean.c_str(), &end, cLocale());
    if (end != clean.c_str() + clean.size() || std::isinf(v))
        throw EConvertError(conversionErrorMessage(text)); // beyond the extended range
    return Ext(v);
}

// ---------------------------------------------------------------------------
// Number display

constexpr std::uint64_t kTen17 = 100000000000000000ULL;
constexpr std::uint64_t kTen18 = 1000000000000000000ULL;

using U128 = unsigned __int128;

constexpr int kMaxPow5 = 32; // 5^32 < 2^75, so m * 5^32 < 2^128 for m < 2^53
constexpr std::array<U128, kMaxPow5 + 1> kPow5 = [] {
    std::array<U128, kMaxPow5 + 1> t{};
    U128 p = 1;
    for (U128& v : t) {
        v = p;
        p *= 5;
    }
    return t;
}();

constexpr int kMaxPow10 = 38; // 10^38 < 2^127
constexpr std::array<U128, kMaxPow10 + 1> kPow10Int = [] {
    std::array<U128, kMaxPow10 + 1> t{};
    U128 p = 1;
    for (U128& v : t) {
        v = p;
        p *= 10;
    }
    return t;
}();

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
    // remainder vs d / 2 without losing the half of an odd d (d is even here)
    if (roundsUp(remainder, d / 2, n))
        ++n;
    return true;
}

constexpr char kDigitPairs[] = "00010203040506070809"
                               "10111213141516171819"
                               "20212223242526272829"
                               "30313233343536373839"
                               "40414243444546474849"
                               "50515253545556575859"
                               "60616263646566676869"
                               "70717273747576777879"
                               "80818283848586878889"
                               "90919293949596979899";

// The eight digits of y < 10^8, two at a time from a 32.32 fixed-point
// fraction y / 10^6 (exact for every such y).
inline void writeEight(std::uint32_t y, char* out)
{
    std::uint64_t f = ((static_cast<std::uint64_t>(y) * 281474977ULL) >> 16) + 1;
    std::memcpy(out, kDigitPairs + 2 * (f >> 32), 2);
    f = (f & 0xffffffffULL) * 100;
    std::memcpy(out + 2, kDigitPairs + 2 * (f >> 32), 2);
    f = (f & 0xffffffffULL) * 100;
    std::memcpy(out + 4, kDigitPairs + 2 * (f >> 32), 2);
    f = (f & 0xffffffffULL) * 100;
    std::memcpy(out + 6, kDigitPairs + 2 * (f >> 32), 2);
}

bool fastDigits18(double magnitude, Digits18& out)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>(bits >> 52) & 0x7ff;
    if (biased == 0 || biased == 0x7ff)
        return false; // subnormal (far below the fast range), infinity, NaN
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int e = biased - 1075; // magnitude = m * 2^e
    // floor(log10(magnitude)) is k or k + 1: k = floor((biased - 1023) * log10(2)).
    int k = ((biased - 1023) * 78913) >> 18;
    std::uint64_t n;
    if (!scaledRounded(m, e, 17 - k, n))
        return false;
    if (n >= kTen18) {
        ++k;
        if (!scaledRounded(m, e, 17 - k, n))
            return false;
    }
    if (n == kTen18) { // rounding carried into a 19th digit
        n = kTen17;
        ++k;
    }
    const std::uint64_t first = n / 10000000000000000ULL; // n < 10^18: two digits
    const std::uint64_t rest = n % 10000000000000000ULL;
    std::memcpy(out.digits, kDigitPairs + 2 * first, 2);
    writeEight(static_cast<std::uint32_t>(rest / 100000000), out.digits + 2);
    writeEight(static_cast<std::uint32_t>(rest % 100000000), out.digits + 10);
    out.exponent = k;
    return true;
}

} // namespace

char decimalSeparator() { return g_separator; }
void setDecimalSeparator(char separator) { g_separator = separator; }

std::string conversionErrorMessage(std::string_view text)
{
    std::string m;
    m.reserve(text.size() + 48);
    m += '\'';
    m += text;
    m += "' は浮動小数点数ではありません";
    return m;
}

Ext numberFromText(std::string_view text)
{
    const NumberParts p = splitNumber(text);
    long double v;
    if (fastValue(p, v))
        return Ext(v);
    return libraryValue(text, p);
}

Ext numberFromTextByLibrary(std::string_view text)
{
    return libraryValue(text, splitNumber(text));
}

Digits18 digits18ByLibrary(double magnitude)
{
    // d.ddddddddddddddddde[+-]xx, correctly rounded from the exact double.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
    Digits18 d;
    d.digits[0] = buf[0];
    std::memcpy(d.digits + 1, buf + 2, 17);
    const char* e = buf + 20; // the exponent's sign, after the 'e'
    const bool negative = *e == '-';
    std::from_chars(e + 1, res.ptr, d.exponent);
    if (negative)
        d.exponent = -d.exponent;
    return d;
}

Digits18 digits18(double magnitude)
{
    Digits18 d;
    if (fastDigits18(magnitude, d))
        return d;
    return digits18ByLibrary(magnitude);
}

std::string_view layOutNumber(const Digits18& d18, bool negative, char separator, NumberTextBuffer& buffer)
{
    // Round to 15 digits, the 16th deciding. Zeros after the 15th let every
    // copy below move a fixed 16 characters.
    char digits[32];
    std::memcpy(digits, d18.digits, 15);
    std::memset(digits + 15, '0', sizeof digits - 15);
    int exp10 = d18.exponent;
    if (d18.digits[15] >= '5') {
        int k = 14;
        while (k >= 0 && digits[k] == '9') {
            digits[k] = '0';
            --k;
        }
        if (k < 0) {
            digits[0] = '1';
            ++exp10;
        } else {
            ++digits[k];
        }
    }
    int count = 15;
    while (count > 1 && digits[count - 1] == '0')
        --count;

    char* out = buffer.chars;
    if (negative)
        *out++ = '-';
    const int E = exp10 + 1; // value = 0.d1d2... x 10^E
    if (E >= -3 && E <= 15) {
        if (E <= 0) { // 0.000ddd
            out[0] = '0';
            out[1] = separator;
            std::memcpy(out + 2, "000", 3);
            std::memcpy(out + 2 - E, digits, 16);
            out += 2 - E + count;
        } else {
            std::memcpy(out, digits, 16); // the integer part, '0' past the digits
            if (count > E) {
                out[E] = separator;
                std::memcpy(out + E + 1, digits + E, 16);
                out += count + 1;
            } else {
                out += E;
            }
        }
    } else {
        out[0] = digits[0];
        if (count > 1) {
            out[1] = separator;
            std::memcpy(out + 2, digits + 1, 16);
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
    const auto literal = [&](const char* s) {
        const std::size_t n = std::strlen(s);
        std::memcpy(buffer.chars, s, n);
        return std::string_view(buffer.chars, n);
    };
    if (std::isnan(value))
        return literal("NAN");
    if (std::isinf(value))
        return literal(value > 0 ? "INF" : "-INF");
    if (value == 0)
        return literal("0");
    return layOutNumber(digits18(std::fabs(value)), std::signbit(value), g_separator, buffer);
}

std::string textFromNumber(double value)
{
    NumberTextBuffer buffer;
    return std::string(textFromNumber(value, buffer));
}

} // namespace kav
