#pragma once

#include "common/Exceptions.h"
#include "common/Extended.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

// The decimal separator used for number entry and display: the user's
// locale setting, a full stop unless the program says otherwise. (Hidden:
// read where it is defined, never through a table of addresses.)
[[gnu::visibility("hidden")]] inline char g_decimalSeparator = '.';
inline char decimalSeparator()
{
    return g_decimalSeparator;
}
inline void setDecimalSeparator(char separator)
{
    g_decimalSeparator = separator;
}

// Reads a field's whole text as a number in the extended format:
// leading spaces, optional sign, digits, optional separator (the locale's or
// a full stop, which every locale accepts too) and digits,
// optional exponent (digits read while the exponent is below 500), trailing
// spaces. Throws EConvertError naming the text as typed. The value is not
// yet rounded to double: storing it (toDouble) may overflow.
//
// A text of at most 19 significant digits whose power of ten is exact in the
// extended format is converted with one extended multiplication or division
// (correctly rounded); every other text goes through the C library's strtold
// on the x87 unit, through exact integer arithmetic (float80FromText) in
// the portable build.
Ext numberFromText(std::string_view text);

#if !KAVRELON_PORTABLE_ARITHMETIC
// The same conversion, always through strtold: the reference the fast
// conversion is tested against.
Ext numberFromTextByLibrary(std::string_view text);
#endif

// The 18 significant decimal digits of a finite, non-zero magnitude,
// correctly rounded from the exact double (ties to even), as one integer
// from 10^17 to 10^18 - 1, with the decimal exponent of the first digit:
// magnitude ~ digits x 10^(exponent - 17).
struct Digits18 {
    std::uint64_t digits;
    int exponent;
};

// From exact integer arithmetic on 128 bits when the magnitude lies between
// about 1e-15 and 2^127; otherwise as digits18Reference.
Digits18 digits18(double magnitude);

// The same digits the slower way, for every magnitude: the C++ library's
// std::to_chars on the x87 build, exact big-integer arithmetic
// (exactDigits18) in the portable one. The reference the fast digits are
// tested against.
Digits18 digits18Reference(double magnitude);

// Room for any text textFromNumber makes, and for the fixed-size copies
// that make it.
struct NumberTextBuffer {
    char chars[40];
};

// Lays out 18 digits as a result field shows them: rounded to 15 with the
// 16th digit deciding, trailing zeros dropped, plain for exponents -4..14
// (of the first digit), else scientific; a leading "-" when negative.
std::string_view layOutNumber(const Digits18& digits, bool negative, char separator, NumberTextBuffer& buffer);

// Shows a stored double as a result field does: 15 significant digits
// (from an 18-digit rounding), plain for exponents -3..15, else scientific;
// "0" for zeros, "NAN", "INF", "-INF". The view points into `buffer`.
std::string_view textFromNumber(double value, NumberTextBuffer& buffer);
std::string textFromNumber(double value);

// The conversion error's message for `text` (the text is inserted as is,
// never interpreted).
std::string conversionErrorMessage(std::string_view text);
// The conversion error for `text`: that message, which says where it quotes
// the text (Exception::quotedAt), so that the error box can set it apart.
EConvertError conversionError(std::string_view text);

} // namespace kav
