#include "soak/RandomTexts.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// Numbers at the edges: zeros, signs, the ends of the double and extended
// ranges, the spellings number entry accepts only just, and values whose
// band diagrams reach the ends of the 32-bit pixel range.
constexpr std::array<std::string_view, 36> kEdges{
    "0",
    "-0",
    ".",
    "5.",
    "1e",
    "1e+",
    "-1",
    "-1e18",
    "1e300",
    "1e308",
    "1.8e308",
    "1e500",
    "1e-320",
    "4.9e-324",
    "1e-5000",
    "1e4931",
    "42949671",
    "21474835.25",
    "-42949670",
    "-21474835",
    "2147483647",
    "9.3e18",
    "9.3e20",
    " 0.6 ",
    "+.5",
    "1e499",
    "0.6",
    "0.59999999999999998",
    "1e-300",
    "-1e-300",
    "1E+015",
    "000000000000000000001",
    "0.5e-0",
    "1e-0000000000000000000000001",
    "123456789012345678901234567890",
    "-.0e-5",
};

// Texts that are not numbers, or only look like one.
constexpr std::array<std::string_view, 28> kInvalid{
    "",
    " ",
    "\t1",
    "1\t",
    "abc",
    "1 000",
    "1,000.5",
    "１",
    "０．６",
    "<b>x</b>",
    "<img src=\"/dev/zero\">",
    "1e5000",
    "0x10",
    "1e+-3",
    "--1",
    "1..2",
    "NaN",
    "inf",
    "1e400000",
    "e5",
    "+",
    "-",
    "実行",
    "1e1e1",
    "1.5.",
    "&amp;",
    "\u05d0\u05d1 1", // right to left letters
    "1\u202e2\u2069", // a right-to-left override and the end of an isolate
};

// Character pools for junk: number-like characters (junk may well be a
// number), printable ASCII, control characters, and other scripts.
constexpr std::array<std::string_view, 4> kNumberish{"0123456789", "+-", "eE", ". "};
constexpr std::array<std::string_view, 12> kWide{
    "実", "行", "０", "１", "．", "ｅ", "−", "é", "\u0301", "😀", "\u200b", "\ufeff",
};

} // namespace

std::string RandomTexts::text(Field field)
{
    const int r = below(100);
    if (r < 80)
        return plausible(field);
    if (r < 90)
        return edge();
    return invalid();
}

std::string RandomTexts::plausible(Field field)
{
    const auto uniform = [this](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); };
    switch (field) {
    case Field::Area:
        return spelled(std::pow(10.0, uniform(-3, 1)));
    case Field::Permittivity:
        return spelled(uniform(1, 20));
    case Field::Potential:
        return spelled(uniform(0.05, 1.5));
    case Field::Density:
        return spelled(std::pow(10.0, uniform(13, 20)));
    case Field::Voltage:
        return spelled(uniform(-10, 1.5));
    }
    return "0";
}

// A value written the many ways a user might: general, scientific or fixed,
// a few or many digits, "e" or "E", with or without the exponent's sign and
// zeros, a leading "+", blanks around it, the locale's separator or a full
// stop, no zero before the separator.
std::string RandomTexts::spelled(double value)
{
    char buf[400];
    std::to_chars_result res{};
    switch (below(4)) {
    case 0:
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 1 + below(17));
        break;
    case 1:
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, below(16));
        break;
    case 2:
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, below(8));
        break;
    default:
        res = std::to_chars(buf, buf + sizeof buf, value);
        break;
    }
    std::string s(buf, res.ptr);

    if (const auto e = s.find('e'); e != std::string::npos) {
        if (chance(0.4))
            s[e] = 'E';
        if (e + 1 < s.size() && s[e + 1] == '+' && chance(0.5))
            s.erase(e + 1, 1);
        const std::size_t digits = s.find_first_of("0123456789", e + 1);
        while (digits != std::string::npos && digits + 1 < s.size() && s[digits] == '0' && chance(0.5))
            s.erase(digits, 1);
    }
    if (const auto point = s.find('.'); point != std::string::npos) {
        if (separator_ != '.' && chance(0.7))
            s[point] = separator_;
        if (point == 1 && s[0] == '0' && chance(0.3))
            s.erase(0, 1);
    }
    if (chance(0.05))
        s.insert(0, "+");
    if (chance(0.08))
        s.insert(0, std::string(1 + below(3), ' '));
    if (chance(0.08))
        s.append(std::string(1 + below(3), ' '));
    return s;
}

std::string RandomTexts::edge()
{
    std::string s(kEdges[below(static_cast<int>(kEdges.size()))]);
    if (separator_ != '.' && chance(0.5))
        for (char& c : s)
            if (c == '.')
                c = separator_;
    return s;
}

std::string RandomTexts::invalid()
{
    const int r = below(10);
    if (r < 6)
        return std::string(kInvalid[below(static_cast<int>(kInvalid.size()))]);
    if (r < 9)
        return junk(1 + below(20));
    return junk(200 + below(2000));
}

std::string RandomTexts::junk(std::size_t length)
{
    std::string s;
    while (s.size() < length) {
        switch (below(4)) {
        case 0: {
            const std::string_view pool = kNumberish[below(static_cast<int>(kNumberish.size()))];
            s += pool[below(static_cast<int>(pool.size()))];
            break;
        }
        case 1:
            s += static_cast<char>(0x20 + below(0x5f)); // printable ASCII
            break;
        case 2:
            s += static_cast<char>(below(2) ? 1 + below(0x1f) : 0x7f); // control characters
            break;
        default:
            s += kWide[below(static_cast<int>(kWide.size()))];
            break;
        }
    }
    return s;
}
