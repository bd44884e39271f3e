#include "common/NumberText.h"

#include "common/Float80.h"
#include "common/Powers.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace kav {

namespace {

<<<<<<< HEAD
char g_separator = '.';

// The conversion error for `text`, which its message quotes after the
// opening quote mark.
EConvertError conversionError(std::string_view text)
{
    return EConvertError(conversionErrorMessage(text), 1, text.size());
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// base^0 .. base^(n-1), exact in T.
template <class T, std::size_t n>
constexpr std::array<T, n> powers(T base)
{
    std::array<T, n> t{};
    T p = 1;
    for (T& v : t) {
        v = p;
        p *= base;
    }
    return t;
}

// ---------------------------------------------------------------------------
// Number entry

// A text that passed the entry rule, split into its parts.
struct NumberParts {
    char sign = 0;            // '+', '-' or none
    std::string_view integer; // digits before the separator
    bool separator = false;
    std::string_view fraction; // digits after it
    char exponentSign = 0;     // '+', '-' or none
    std::string_view exponent; // exponent digits read (value below 500 before the last)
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
        throw conversionError(text);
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
        throw conversionError(text);
    return p;
}

// Exact powers of ten in the extended format: 5^27 < 2^63, 5^28 > 2^64.
constexpr int kMaxExactPow10 = 27;
constexpr auto kPow10 = powers<long double, kMaxExactPow10 + 1>(10);

// True when the x87 unit computes with a 64-bit significand and rounds to
// nearest, as strtold's correctly rounded result assumes.
bool extendedRoundToNearest()
{
    unsigned short cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return (cw & 0x0f00) == 0x0300;
}

// m * 10^power rounded once to the extended format, when m has at most 19
// digits and the power of ten is exact: m is exact in the extended format,
// so one multiplication or division rounds exactly as strtold does.
// False where that does not hold.
bool exactValue(std::uint64_t m, std::int64_t power, bool negative, long double& out)
{
    if (m == 0) {
        out = negative ? -0.0L : 0.0L;
        return true;
    }
    // Trailing powers of ten go into the integer while it has room.
    while (power > kMaxExactPow10 && m <= UINT64_MAX / 10) {
        m *= 10;
        --power;
    }
    if (power > kMaxExactPow10 || power < -kMaxExactPow10 || !extendedRoundToNearest())
        return false;
    long double v = static_cast<long double>(m);
    if (power > 0)
        v *= kPow10[static_cast<std::size_t>(power)];
    else if (power < 0)
        v /= kPow10[static_cast<std::size_t>(-power)];
    out = negative ? -v : v;
    return true;
}

// The value of a text of at most 19 significant digits whose power of ten is
// exact. False for every other text.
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
    std::int64_t power = 0;
    for (char ch : p.exponent)
        power = power * 10 + (ch - '0');
    if (p.exponentSign == '-')
        power = -power;
    power += zeros - static_cast<std::int64_t>(p.fraction.size());
    return exactValue(m, power, p.sign == '-', out);
}

// The value of a text in its plainest form, as the input fields hold it:
// a sign, digits, a separator and digits, an exponent of one to three
// digits, no blanks, at most 19 digits from the first non-zero one. Every
// such text is valid, and its value is as fastValue's. False for any other
// text, which the complete reading then takes.
bool quickValue(std::string_view text, long double& out)
{
    const char* i = text.data();
    const char* const end = i + text.size();
    bool negative = false;
    if (i != end && (*i == '-' || *i == '+'))
        negative = *i++ == '-';
    std::uint64_t m = 0; // wraps beyond 19 digits, and is then not used
    bool started = false;
    std::int64_t significant = 0;
    std::int64_t digits = 0;
    std::int64_t fraction = 0;
    const auto take = [&] {
        for (; i != end && isDigit(*i); ++i) {
            const auto d = static_cast<unsigned>(*i - '0');
            started |= d != 0;
            significant += started;
            m = m * 10 + d;
            ++digits;
        }
    };
    take();
    if (i != end && (*i == '.' || *i == g_separator)) {
        ++i;
        const std::int64_t before = digits;
        take();
        fraction = digits - before;
    }
    if (digits == 0 || significant > 19)
        return false;
    int exponent = 0;
    if (i != end && (*i == 'e' || *i == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i != end && (*i == '-' || *i == '+'))
            negativeExponent = *i++ == '-';
        const char* start = i;
        for (; i != end && isDigit(*i) && i - start < 3; ++i)
            exponent = exponent * 10 + (*i - '0');
        if (i == start)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != end)
        return false;
    return exactValue(m, exponent - fraction, negative, out);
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
        throw conversionError(text); // beyond the extended range
    return Ext(v);
}

// ---------------------------------------------------------------------------
// Number display

=======
>>>>>>> main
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
