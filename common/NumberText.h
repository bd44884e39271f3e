#pragma once

#include "common/Extended.h"

#include <string>
#include <string_view>

namespace kav {

// The decimal separator used for number entry and display: the user's
// locale setting, a full stop unless the program says otherwise.
char decimalSeparator();
void setDecimalSeparator(char separator);

// Reads a field's whole text as a number in the extended format:
// leading spaces, optional sign, digits, optional separator (the locale's or
// a full stop, which every locale accepts too) and digits,
// optional exponent (digits read while the exponent is below 500), trailing
// spaces. Throws EConvertError naming the text as typed. The value is not
// yet rounded to double: storing it (toDouble) may overflow.
Ext numberFromText(std::string_view text);

// Shows a stored double as a result field does: 15 significant digits
// (from an 18-digit rounding), plain for exponents -3..15, else scientific;
// "0" for zeros, "NAN", "INF", "-INF".
std::string textFromNumber(double value);

// The conversion error's message for `text` (the text is inserted as is,
// never interpreted).
std::string conversionErrorMessage(std::string_view text);

} // namespace kav
