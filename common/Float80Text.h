#pragma once

// Decimal text to the extended format and doubles to decimal digits, exact
// for every input, with integer arithmetic only (no long double, no
// floating-point conversions of the libraries, which some targets lack).

#include "common/Float80.h"

#include <cstdint>
#include <string_view>

namespace kav {

struct Float80Reading {
    enum class Outcome {
        number,     // value holds the number
        invalid,    // the text breaks the entry rule
        outOfRange, // the value rounds beyond the largest finite extended number
    };
    Outcome outcome = Outcome::invalid;
    Float80 value;
};

// Reads a field's whole text by the entry rule: leading spaces, an optional
// sign, digits, optionally the separator (`separator` or a full stop) and
// digits, at least one digit or the separator, optionally "e" or "E", an
// optional sign and exponent digits read while the exponent is below 500,
// trailing spaces. The value is correctly rounded to the extended format
// (ties to even, denormals included; beyond its range outOfRange, below
// half its smallest denormal zero of the text's sign).
//
// Examples: "0.6" -> 3ffe 999999999999999a (0.6 rounded up), "-.5" -> -0.5,
// "." -> 0, "1e" -> 1, "1e5000" -> invalid (a digit left once the exponent
// reached 500), "1e4933" -> outOfRange, "1e-4999" -> 0.
//
// A text of at most 19 significant digits times a power of ten up to 10^27
// (exact in the extended format) takes one rounded multiplication or
// division; every other text is converted exactly with big integers.
Float80Reading float80FromText(std::string_view text, char separator);

// The 18 significant decimal digits of a finite, non-zero magnitude
// correctly rounded from the exact double (ties to even), as one integer
// from 10^17 to 10^18 - 1, with the decimal exponent of the first digit:
// magnitude ~ digits x 10^(exponent - 17). 0.1 -> 100000000000000006, -1;
// 5e-324 -> 494065645841246544, -324.
struct DecimalDigits18 {
    std::uint64_t digits;
    int exponent;
};
DecimalDigits18 exactDigits18(double magnitude);

} // namespace kav
