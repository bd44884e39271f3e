// Number entry on the x87 unit (the build's arithmetic is the unit's): the
// fast conversions in extended arithmetic, the C library's strtold for the
// rest; and the library's digits where the display's own do not reach.

#include "common/NumberText.h"

#include "common/Exceptions.h"
#include "common/Powers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

namespace kav {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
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
    if (i != end && (*i == g_decimalSeparator || *i == '.')) {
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
    if (i != end && (*i == '.' || *i == g_decimalSeparator)) {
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

} // namespace

Ext numberFromText(std::string_view text)
{
    long double v;
    if (quickValue(text, v))
        return Ext(v);
    const NumberParts p = splitNumber(text);
    if (fastValue(p, v))
        return Ext(v);
    return libraryValue(text, p);
}

Ext numberFromTextByLibrary(std::string_view text)
{
    return libraryValue(text, splitNumber(text));
}

Digits18 digits18Reference(double magnitude)
{
    // d.ddddddddddddddddde[+-]xx, correctly rounded from the exact double.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
    Digits18 d;
    d.digits = static_cast<std::uint64_t>(buf[0] - '0');
    for (int i = 2; i < 19; ++i)
        d.digits = d.digits * 10 + static_cast<std::uint64_t>(buf[i] - '0');
    const char* e = buf + 20; // the exponent's sign, after the 'e'
    const bool negative = *e == '-';
    std::from_chars(e + 1, res.ptr, d.exponent);
    if (negative)
        d.exponent = -d.exponent;
    return d;
}

} // namespace kav
