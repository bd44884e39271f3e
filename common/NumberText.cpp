#include "common/NumberText.h"

#include "common/Exceptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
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
    // Validate by the entry rule and build a plain C-locale text for strtold.
    std::string clean;
    clean.reserve(text.size() + 2);
    std::size_t i = 0;
    const std::size_t n = text.size();
    const auto invalid = [&]() { return EConvertError(conversionErrorMessage(text)); };

    while (i < n && text[i] == ' ')
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        clean += text[i++];
    bool mantissa = false;
    bool anyDigit = false;
    while (i < n && isDigit(text[i])) {
        clean += text[i++];
        mantissa = anyDigit = true;
    }
    if (i < n && (text[i] == g_separator || text[i] == '.')) {
        ++i;
        mantissa = true;
        clean += '.';
        while (i < n && isDigit(text[i])) {
            clean += text[i++];
            anyDigit = true;
        }
    }
    if (!mantissa)
        throw invalid();
    if (!anyDigit)
        clean += '0'; // a lone separator reads as zero
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        std::string exponent = "e";
        if (i < n && (text[i] == '+' || text[i] == '-'))
            exponent += text[i++];
        int value = 0;
        bool expDigit = false;
        while (i < n && isDigit(text[i]) && value < 500) {
            value = value * 10 + (text[i] - '0');
            exponent += text[i++];
            expDigit = true;
        }
        if (expDigit) // "1e" and "1e+" read as 1
            clean += exponent;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        throw invalid();

    errno = 0;
    char* end = nullptr;
    long double v = strtold_l(clean.c_str(), &end, cLocale());
    if (end != clean.c_str() + clean.size() || std::isinf(v))
        throw invalid(); // beyond the extended range
    return Ext(v);
}

std::string textFromNumber(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (value == 0)
        return "0";

    // 18 significant digits, correctly rounded from the exact double.
    char buf[40];
    const double magnitude = std::fabs(value);
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
    // buf: d.ddddddddddddddddde[+-]xx
    char digits[19];
    digits[0] = buf[0];
    for (int k = 1; k < 18; ++k)
        digits[k] = buf[k + 1];
    int exp10 = 0;
    {
        const char* e = buf + 20; // the exponent's sign, after the 'e'
        bool negExp = *e == '-';
        ++e;
        std::from_chars(e, res.ptr, exp10);
        if (negExp)
            exp10 = -exp10;
    }

    // Round to 15 digits, the 16th deciding.
    int count = 15;
    if (digits[15] >= '5') {
        int k = 14;
        while (k >= 0 && digits[k] == '9') {
            digits[k] = '0';
            --k;
        }
        if (k < 0) {
            digits[0] = '1';
            for (int j = 1; j < 15; ++j)
                digits[j] = '0';
            ++exp10;
        } else {
            ++digits[k];
        }
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;

    std::string out;
    out.reserve(24);
    if (std::signbit(value))
        out += '-';
    const int E = exp10 + 1; // value = 0.d1d2... x 10^E
    if (E >= -3 && E <= 15) {
        if (E <= 0) {
            out += '0';
            out += g_separator;
            out.append(static_cast<std::size_t>(-E), '0');
            out.append(digits, static_cast<std::size_t>(count));
        } else {
            for (int k = 0; k < E; ++k)
                out += k < count ? digits[k] : '0';
            if (count > E) {
                out += g_separator;
                out.append(digits + E, static_cast<std::size_t>(count - E));
            }
        }
    } else {
        out += digits[0];
        if (count > 1) {
            out += g_separator;
            out.append(digits + 1, static_cast<std::size_t>(count - 1));
        }
        out += 'E';
        if (exp10 < 0)
            out += '-';
        out += std::to_string(exp10 < 0 ? -exp10 : exp10);
    }
    return out;
}

} // namespace kav
