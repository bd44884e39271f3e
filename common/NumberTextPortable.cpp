// Number entry in the portable build: the software extended format's own
// reading, and its exact digits where the display's fast ones do not reach.
// No long double and no floating-point conversions of the libraries.

#include "common/NumberText.h"

#include "common/Exceptions.h"
#include "common/Float80Text.h"

namespace kav {

Ext numberFromText(std::string_view text)
{
    const Float80Reading r = float80FromText(text, decimalSeparator());
    if (r.outcome != Float80Reading::Outcome::number)
        throw conversionError(text); // not a number, or beyond the extended range
    return Ext(r.value);
}

Digits18 digits18Reference(double magnitude)
{
    const DecimalDigits18 d = exactDigits18(magnitude);
    return Digits18{d.digits, d.exponent};
}

} // namespace kav
