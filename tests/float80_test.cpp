// Worked examples of the software extended format, with results known from
// the x87 unit: what the differential tests establish at large, here as a
// record that needs neither the unit nor MPFR (it runs on any processor).

#include "common/Float80.h"
#include "common/Float80Text.h"
#include "tests/Float80Digest.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

using namespace kav;

namespace {

// The leading significand bit is stored here, not implied as in a double: a finite value is
// significand x 2^(exponent - 16383 - 63). kTop under exponent field 0x3fff is therefore exactly
// 1, and in a NaN kTop >> 1 is the bit that makes it quiet.
constexpr std::uint64_t kTop = std::uint64_t(1) << 63;

// Takes its arguments in the order hex() prints them, the reverse of the struct's fields. Bit 15
// of the first is the sign. Nothing is normalised or checked, so the tables can build unnormals,
// pseudo-denormals and signaling NaNs.
Float80 v(std::uint16_t signExponent, std::uint64_t significand)
{
    return Float80{significand, signExponent};
}

// Results are compared as this text because it shows every bit: -0 differs from +0, and a NaN's
// sign and payload count.
std::string hex(Float80 x)
{
    char b[32];
    // Four digits, a space, sixteen digits and the terminator take 22 of the 32 bytes.
    std::snprintf(b, sizeof b, "%04x %016" PRIx64, x.signExponent, x.significand);
    return b;
}

// Widens the double nearest to the literal, so d(0.6) has the significand 9999999999999800, not
// the 999999999999999a that the text "0.6" reads as. The flags are dropped: the finite literals
// used here raise none.
Float80 d(double x)
{
    unsigned flags = 0;
    return f80::fromDouble(x, flags);
}

// Exponent fields 0 and 1 share one scale, so kMinDenormal is 2^-16445 and kMinNormal is 2^-16382.
// kMax combines the last finite exponent field, 0x7ffe, with a significand of all ones; field
// 0x7fff is left to infinities and NaNs.
const Float80 kOne = v(0x3fff, kTop), kZero = v(0, 0), kInf = v(0x7fff, kTop), kMax = v(0x7ffe, ~std::uint64_t(0)),
              kMinNormal = v(1, kTop), kMinDenormal = v(0, 1);

// Being scoped, these names can stand beside the f80 functions of the same names, which the test
// brings in with a using directive.
enum class Op { add, sub, mul, div, sqrt };

// A square root takes only a; its rows pass kZero for b, which is ignored. The flags are the exact
// set expected, not a minimum.
struct OpCase {
    const char* what;
    Op op;
    Float80 a, b;
    const char* result;
    unsigned flags;
};

TEST(float80, operations_round_to_nearest_even_with_the_x87_faults)
{
    using namespace f80;
    // The unit of 1 is 2^-63, so adding 2^-64 is half a unit and stays at the even
    // 8000000000000000, while 3 x 2^-65 is three quarters of a unit and goes up to
    // 8000000000000001. Below the normals the unit stays at 2^-16445: 3 smallest denormals / 2 is
    // 1.5 units, a tie that goes to the even 2.
    const OpCase cases[] = {
        {"0.6 x 100 stays below 60", Op::mul, d(0.6), d(100), "4004 effffffffffffd80", 0},
        {"1 + 2^-64 is a tie: to even", Op::add, kOne, v(0x3fff - 64, kTop), "3fff 8000000000000000", 0},
        {"1 + 3 x 2^-65: above the tie", Op::add, kOne, v(0x3fff - 64, kTop | kTop >> 1), "3fff 8000000000000001", 0},
        {"x - x is +0", Op::sub, d(2.5), d(2.5), "0000 0000000000000000", 0},
        {"-0 + -0 is -0", Op::add, v(0x8000, 0), v(0x8000, 0), "8000 0000000000000000", 0},
        {"1 / 3", Op::div, kOne, d(3), "3ffd aaaaaaaaaaaaaaab", 0},
        {"sqrt 2", Op::sqrt, d(2), kZero, "3fff b504f333f9de6484", 0},
        {"1 / 0", Op::div, kOne, kZero, "7fff 8000000000000000", kZeroDivide},
        {"-1 / +0", Op::div, d(-1), kZero, "ffff 8000000000000000", kZeroDivide},
        {"inf / 0 is no fault", Op::div, kInf, kZero, "7fff 8000000000000000", 0},
        {"0 / 0", Op::div, kZero, kZero, "ffff c000000000000000", kInvalid},
        {"inf - inf", Op::sub, kInf, kInf, "ffff c000000000000000", kInvalid},
        {"0 x inf", Op::mul, kZero, kInf, "ffff c000000000000000", kInvalid},
        {"sqrt -1", Op::sqrt, d(-1), kZero, "ffff c000000000000000", kInvalid},
        {"sqrt -0 is -0", Op::sqrt, v(0x8000, 0), kZero, "8000 0000000000000000", 0},
        {"largest x 2 overflows", Op::mul, kMax, d(2), "7fff 8000000000000000", kOverflow},
        {"largest + half a unit: a tie, to even, overflows", Op::add, kMax, v(0x7ffe - 64, kTop),
         "7fff 8000000000000000", kOverflow},
        {"smallest normal / 2 is a denormal", Op::div, kMinNormal, d(2), "0000 4000000000000000", 0},
        {"smallest denormal / 2: a tie, to even zero", Op::div, kMinDenormal, d(2), "0000 0000000000000000", 0},
        {"3 smallest denormals / 2: a tie, to even 2", Op::div, v(0, 3), d(2), "0000 0000000000000002", 0},
        {"the largest denormal + the smallest is normal", Op::add, v(0, kTop - 1), kMinDenormal,
         "0001 8000000000000000", 0},
        {"a quiet NaN passes", Op::add, v(0xffff, kTop | kTop >> 1 | 5), kOne, "ffff c000000000000005", 0},
        {"of two NaNs the larger significand", Op::mul, v(0x7fff, kTop | kTop >> 1 | 1),
         v(0xffff, kTop | kTop >> 1 | 2), "ffff c000000000000002", 0},
        {"equal significands: the positive one", Op::sub, v(0xffff, kTop | kTop >> 1), v(0x7fff, kTop | kTop >> 1),
         "7fff c000000000000000", 0},
        {"a signaling NaN is made quiet, and invalid", Op::add, v(0x7fff, kTop | 1), kOne, "7fff c000000000000001",
         kInvalid},
        {"an unnormal is invalid", Op::add, v(0x3fff, kTop >> 1), kOne, "ffff c000000000000000", kInvalid},
        {"a pseudo-denormal reads as exponent 1", Op::add, v(0, kTop | 1), kZero, "0001 8000000000000001", 0},
    };
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from zero for each row, because the operations add to the flags and do not clear
        // them.
        unsigned flags = 0;
        Float80 r;
        switch (c.op) {
        case Op::add:
            r = add(c.a, c.b, flags);
            break;
        case Op::sub:
            r = sub(c.a, c.b, flags);
            break;
        case Op::mul:
            r = mul(c.a, c.b, flags);
            break;
        case Op::div:
            r = div(c.a, c.b, flags);
            break;
        default:
            r = sqrt(c.a, flags);
            break;
        }
        EXPECT_EQ(hex(r), c.result);
        // Equality also fails on a flag too many. Plain rounding is not reported: 1 / 3 is inexact
        // and the smallest denormal / 2 vanishes to zero, yet both rows expect 0.
        EXPECT_EQ(flags, c.flags);
    }
}

TEST(float80, flags_are_sticky_until_cleared)
{
    // One variable goes through all three calls. The exact 1 + 1 in the middle must leave the
    // zero-divide flag standing, and the overflow must join it, not replace it.
    unsigned flags = 0;
    f80::div(kOne, kZero, flags);
    f80::add(kOne, kOne, flags);
    f80::mul(kMax, kMax, flags);
    EXPECT_EQ(flags, f80::kZeroDivide | f80::kOverflow);
}

struct StoreCase {
    const char* what;
    Float80 value;
    std::uint64_t bits;
    unsigned flags;
};

// The store to double is a second rounding of the extended result: an
// operation then a store can differ from one rounding to 53 bits.
TEST(float80, store_to_double_rounds_once_more)
{
    // A double keeps 53 of the 64 significand bits, so for normal results its unit is bit 11 and
    // half of it is bit 10. 1 << 10 is thus a tie that falls to the even 1, and 3 << 9 is three
    // quarters of a unit, which goes up. A NaN's payload moves down by the same 11 bits: 0x12345
    // << 11 arrives as 0x12345.
    const StoreCase cases[] = {
        {"0.6 x 100 stores as 60", v(0x4004, 0xeffffffffffffd80), 0x404e000000000000, 0},
        {"1 + 2^-53 (a tie) to even: 1", v(0x3fff, kTop | 1 << 10), 0x3ff0000000000000, 0},
        {"1 + 3 x 2^-54: up", v(0x3fff, kTop | 3 << 9), 0x3ff0000000000001, 0},
        {"2^1024 overflows", v(0x3fff + 1024, kTop), 0x7ff0000000000000, f80::kOverflow},
        {"the largest double + half its unit: a tie, up, overflows", v(0x3fff + 1023, ~std::uint64_t(0) << 10),
         0x7ff0000000000000, f80::kOverflow},
        {"just below that stays finite", v(0x3fff + 1023, (~std::uint64_t(0) << 10) - 1), 0x7fefffffffffffff, 0},
        {"2^-1075 (half the smallest denormal) to even: 0", v(0x3fff - 1075, kTop), 0, 0},
        {"3 x 2^-1076: the smallest denormal", v(0x3fff - 1075, kTop | kTop >> 1), 1, 0},
        {"2^-1040 + 2^-1075 + 2^-1100: rounded once on the denormal grid, up (not first to 53 bits, a tie)",
         v(0x3fff - 1040, kTop | 1ULL << 28 | 1ULL << 3), 0x0000000400000001, 0},
        {"-inf", v(0xffff, kTop), 0xfff0000000000000, 0},
        {"a NaN keeps its sign and top bits", v(0xffff, kTop | kTop >> 1 | 0x12345ULL << 11), 0xfff8000000012345, 0},
        {"a signaling NaN is made quiet, and invalid", v(0x7fff, kTop | 1 << 11), 0x7ff8000000000001, f80::kInvalid},
        {"an unnormal gives the default NaN, invalid", v(0x3fff, 1), 0xfff8000000000000, f80::kInvalid},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned flags = 0;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(f80::toDouble(c.value, flags)), c.bits);
        EXPECT_EQ(flags, c.flags);
    }
    // Double rounding: 1 + 2^-53 + 2^-80 rounds to 64 bits as 1 + 2^-53, a
    // tie for the store (to 1), where one rounding would give 1 + 2^-52.
    unsigned flags = 0;
    // The inner sum is exact, as 2^-53 is bit 10 of the significand. The outer one loses 2^-80,
    // which is far less than half of the unit 2^-63, so the store sees a perfect tie.
    const Float80 sum = f80::add(f80::add(kOne, v(0x3fff - 53, kTop), flags), v(0x3fff - 80, kTop), flags);
    EXPECT_EQ(f80::toDouble(sum, flags), 1.0);
}

TEST(float80, loads_of_doubles_are_exact)
{
    unsigned flags = 0;
    // 5e-324 is read as 2^-1074, well inside the extended exponent range: 16383 - 1074 is 0x3bcd,
    // with a normalised significand.
    EXPECT_EQ(hex(f80::fromDouble(5e-324, flags)), "3bcd 8000000000000000"); // a denormal double is normal here
    EXPECT_EQ(hex(f80::fromDouble(-0.0, flags)), "8000 0000000000000000");
    // The low 11 bits are zero: widening appends zeros to the double's 53 bits and does not
    // recover digits of the decimal 0.1.
    EXPECT_EQ(hex(f80::fromDouble(0.1, flags)), "3ffb ccccccccccccd000");
    // Has to come before the NaN below, which sets a flag in the same variable.
    EXPECT_EQ(flags, 0u);
    // Payload bit 0 of the double lands on bit 11, giving the 800 at the end; the quiet bit is
    // added, which turns 8 into c at the front.
    EXPECT_EQ(hex(f80::fromDouble(std::bit_cast<double>(0x7ff0000000000001ULL), flags)), "7fff c000000000000800");
    EXPECT_EQ(flags, f80::kInvalid); // a signaling NaN
    // The integer loads take no flags: a 64-bit magnitude always fits the 64-bit significand.
    // INT64_MIN is -2^63, hence the exponent 0x3fff + 63 with the sign bit, c03e.
    EXPECT_EQ(hex(f80::fromInt64(INT64_MIN)), "c03e 8000000000000000");
    EXPECT_EQ(hex(f80::fromUint64(UINT64_MAX)), "403e ffffffffffffffff");
}

TEST(float80, truncation_to_int64)
{
    struct Case {
        Float80 value;
        std::int64_t result;
        unsigned flags;
    };
    // A value that does not fit gives INT64_MIN with kInvalid, so only the flag tells it from a
    // true -2^63. All ones at exponent 62 is 2^63 - 1/2: dropping the fraction gives INT64_MAX,
    // where rounding to nearest would leave the range. A lost fraction raises no flag.
    const Case cases[] = {
        {v(0x4004, 0xeffffffffffffd80), 59, 0},               // 0.6 x 100
        {d(-2.75), -2, 0},                                    // toward zero
        {v(0x3fff + 62, ~std::uint64_t(0)), INT64_MAX, 0},    // 2^63 - 1
        {v(0x3fff + 63, kTop), INT64_MIN, f80::kInvalid},     // 2^63
        {v(0xbfff + 63, kTop), INT64_MIN, 0},                 // -2^63 fits
        {v(0xbfff + 63, kTop | 1), INT64_MIN, f80::kInvalid}, // -2^63 - 1
        {v(0x3fff + 32, kTop | 1ULL << 31), 4294967297LL, 0}, // 2^32 + 1: the pixel value keeps 1
        {kMinDenormal, 0, 0},
        {kInf, INT64_MIN, f80::kInvalid},
        {v(0x7fff, kTop | kTop >> 1), INT64_MIN, f80::kInvalid}, // NaN
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.value));
        unsigned flags = 0;
        EXPECT_EQ(f80::toInt64Truncated(c.value, flags), c.result);
        EXPECT_EQ(flags, c.flags);
    }
}

TEST(float80, comparisons)
{
    using f80::Order;
    const Float80 nan = v(0x7fff, kTop | kTop >> 1), signaling = v(0x7fff, kTop | 1);
    // The order is the same for both comparisons; only the flags may differ, hence two sets of
    // them.
    struct Case {
        Float80 a, b;
        Order order;
        unsigned orderedFlags, quietFlags;
    };
    // A quiet NaN raises kInvalid in compare alone, a signaling one in compareQuiet as well. The
    // pseudo-denormal equals kMinNormal although their bits differ, because exponent field 0 is
    // read as 1.
    const Case cases[] = {
        {d(1), d(2), Order::less, 0, 0},
        {v(0x8000, 0), kZero, Order::equal, 0, 0},
        {kMinDenormal, kMinNormal, Order::less, 0, 0},
        {v(0x8000 | 1, kTop), kMinDenormal, Order::less, 0, 0},
        {v(0xffff, kTop), v(0xfffe, ~std::uint64_t(0)), Order::less, 0, 0}, // -inf < -largest
        {v(0, kTop), kMinNormal, Order::equal, 0, 0},                       // a pseudo-denormal
        {nan, d(1), Order::unordered, f80::kInvalid, 0},
        {d(1), signaling, Order::unordered, f80::kInvalid, f80::kInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.a) + " vs " + hex(c.b));
        // Separate variables, so that a flag from the ordered comparison cannot hide a wrong one
        // from the quiet comparison.
        unsigned ordered = 0, quiet = 0;
        EXPECT_EQ(f80::compare(c.a, c.b, ordered), c.order);
        EXPECT_EQ(f80::compareQuiet(c.a, c.b, quiet), c.order);
        EXPECT_EQ(ordered, c.orderedFlags);
        EXPECT_EQ(quiet, c.quietFlags);
    }
}

// The text is a std::string because some rows append thousands of zeros to it.
struct TextCase {
    std::string text;
    const char* value; // bits, or "invalid", "outOfRange"
};

// Folds the outcome and the value into one string, so a table row can expect either bits or a
// refusal.
std::string reading(const std::string& text, char separator = '.')
{
    const Float80Reading r = float80FromText(text, separator);
    switch (r.outcome) {
    case Float80Reading::Outcome::invalid:
        return "invalid";
    case Float80Reading::Outcome::outOfRange:
        return "outOfRange";
    default:
        return hex(r.value);
    }
}

TEST(float80_text, entry_rule_and_correct_rounding)
{
    // The two ends of the range differ: too large is outOfRange, while too small becomes a zero
    // that keeps its sign, as -1e-4999 shows. An exponent mark without digits counts as no
    // exponent, so "1e" is 1. 4.9e-324 is read at full extended precision and stays just below
    // 2^-1074, hence 3bcc and not the 3bcd of the double 5e-324.
    const TextCase cases[] = {
        {"0.6", "3ffe 999999999999999a"},
        {"0.1", "3ffb cccccccccccccccd"},
        {"  -11.8  ", "c002 bccccccccccccccd"},
        {"-.5", "bffe 8000000000000000"},
        {".", "0000 0000000000000000"},
        {"-0", "8000 0000000000000000"},
        {"5.", "4001 a000000000000000"},
        {"1e", "3fff 8000000000000000"},
        {"1e+", "3fff 8000000000000000"},
        {"1e0000000001", "4002 a000000000000000"},
        {"123456789012345678901234567890", "405f c77487fb61b9f077"},
        {"4.9e-324", "3bcc fde4b4fb194fced9"},
        {"1e400", "452f da763fc8cb9ff9e6"},
        {"1.18973149535723176502e4932", "7ffe ffffffffffffffff"}, // the largest
        {"1.189731495357231765053511589829488667966e4932", "7ffe ffffffffffffffff"},
        {"1.189731495357231765053511589829488667967e4932", "outOfRange"}, // above the half-way point
        {"1e4933", "outOfRange"},
        {"3.64519953188247460253e-4951", "0000 0000000000000001"}, // the smallest denormal
        {"1.8225997659412373012e-4951", "0000 0000000000000000"},  // below half of it
        {"1.8225997659412373013e-4951", "0000 0000000000000001"},  // above half
        {"-1e-4999", "8000 0000000000000000"},
        {"1" + std::string(4000, '0') + "e-4000", "3fff 8000000000000000"}, // long texts are exact
        {"1" + std::string(12000, '0'), "outOfRange"},
        {"0.1" + std::string(12000, '0') + "1", "3ffb cccccccccccccccd"},
        {"", "invalid"},
        {"  ", "invalid"},
        {"+", "invalid"},
        {"e5", "invalid"},
        {"\t1", "invalid"},
        {"1,5", "invalid"},
        {"1.2.3", "invalid"},
        {"1e5000", "invalid"}, // the digit after 500 is left over
        {"1e+-3", "invalid"},
        {"inf", "invalid"},
    };
    for (const TextCase& c : cases) {
        // Cut to 60 characters to keep texts of 12,000 digits out of the failure messages.
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(reading(c.text), c.value);
    }
    // The locale's separator, and the full stop in every locale.
    EXPECT_EQ(reading("1,5", ','), "3fff c000000000000000");
    EXPECT_EQ(reading("1.5", ','), "3fff c000000000000000");
    // Either separator is accepted, but only one per number: there is no grouping of thousands.
    EXPECT_EQ(reading("1.000,5", ','), "invalid");
}

// The exact value (m + 3/4) x 2^-16445, m even, in the top binade of the
// denormals: a text of 11,516 digits that must round up, not as a tie.
TEST(float80_text, exact_value_three_quarters_above_a_denormal)
{
    // m = 2^62: the value is (2^64 + 3) x 2^-16447 = (2^64 + 3) x 5^16447 / 10^16447.
    std::vector<std::uint32_t> limbs{709551619, 446744073, 18}; // 2^64 + 3 in base 10^9
    // Schoolbook multiplication in base 10^9, lowest limb first. With a factor of at most
    // 1220703125 the product plus carry stays below 1.3 x 10^18, well within 64 bits.
    const auto times = [&](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& l : limbs) {
            const std::uint64_t t = std::uint64_t(l) * factor + carry;
            l = static_cast<std::uint32_t>(t % 1000000000);
            carry = t / 1000000000;
        }
        // The final carry can reach 1220703124, more than one limb holds, so it may add two.
        for (; carry != 0; carry /= 1000000000)
            limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000));
    };
    // 5^13 is the largest power of five that fits in 32 bits. 16447 is 1265 x 13 + 2, so the next
    // loop supplies the last two factors.
    for (int i = 0; i < 16447 / 13; ++i)
        times(1220703125); // 5^13
    for (int i = 0; i < 16447 % 13; ++i)
        times(5);
    // The highest limb is written as it is; every lower one is padded to nine digits, or its inner
    // zeros would be lost and the number would shrink.
    std::string digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        digits += std::string(9 - part.size(), '0') + part;
    }
    // Checks the multiplication above, and ensures that the subtraction in the next line cannot
    // wrap.
    ASSERT_EQ(digits.size(), 11516u);
    // Dividing by 10^16447 means 16447 decimal places: 4931 zeros, then the 11516 digits.
    const std::string text = "0." + std::string(16447 - digits.size(), '0') + digits;
    // m is 4000000000000000 in hexadecimal; three quarters above it must give m + 1.
    EXPECT_EQ(reading(text), "0000 4000000000000001");
}

// The digits read as d.ddd x 10^exponent with 18 digits in all, so 885.089... has the exponent 2.
struct DigitsCase {
    double value;
    std::uint64_t digits;
    int exponent;
};

TEST(float80_text, eighteen_digits_of_any_double)
{
    // The first tie has the exact digits 1000000000000000125: cutting the 19th leaves ...012 and a
    // half, and the even 12 stays. With ...375 the even neighbour is 38, above. 1e23 shows that
    // the double is what counts, not the literal: the nearest double lies just under 10^23, so the
    // exponent is 22.
    const DigitsCase cases[] = {
        {1000000000000000.125, 100000000000000012, 15}, // exact tie: to even, down
        {1000000000000000.375, 100000000000000038, 15}, // exact tie: to even, up
        {0x1p-27, 745058059692382812, -9},              // 7.450580596923828125e-9: a tie, down
        {0.1, 100000000000000006, -1},
        {885.08945864965213, 885089458649652101, 2},
        {1e23, 999999999999999916, 22},
        {999999999999999872.0, 999999999999999872, 17},
        {0x1p127, 170141183460469232, 38},
        {1e-300, 100000000000000003, -300},
        {5e-324, 494065645841246544, -324},
        {2.2250738585072014e-308, 222507385850720138, -308},
        {1.7976931348623157e308, 179769313486231571, 308},
    };
    for (const DigitsCase& c : cases) {
        SCOPED_TRACE(c.value);
        const DecimalDigits18 r = exactDigits18(c.value);
        EXPECT_EQ(r.digits, c.digits);
        EXPECT_EQ(r.exponent, c.exponent);
    }
}

// The software format on this processor gives the results the x87 unit
// gives on x86-64 (float80_x87_test checks the same digest against the unit).
struct SoftEngine {
    // These members have the same names and parameters as those of X87Engine in the x87 test, so
    // that resultsDigest can drive either. Flags are added to the caller's variable, as the f80
    // functions do.
    Float80 op(operands::Op op, Float80 a, Float80 b, unsigned& flags)
    {
        switch (op) {
        case operands::Op::add:
            return f80::add(a, b, flags);
        case operands::Op::sub:
            return f80::sub(a, b, flags);
        case operands::Op::mul:
            return f80::mul(a, b, flags);
        case operands::Op::div:
            return f80::div(a, b, flags);
        default:
            return f80::sqrt(a, flags);
        }
    }
    double store(Float80 x, unsigned& flags) { return f80::toDouble(x, flags); }
    std::int64_t truncate(Float80 x, unsigned& flags) { return f80::toInt64Truncated(x, flags); }
    f80::Order compare(Float80 a, Float80 b, bool quiet, unsigned& flags)
    {
        return quiet ? f80::compareQuiet(a, b, flags) : f80::compare(a, b, flags);
    }
    std::string read(const std::string& text)
    {
        const Float80Reading r = float80FromText(text, '.');
        // Invalid and out of range become one word, because the x87 path reports both by the same
        // exception and the two engines must spell an outcome alike.
        return r.outcome == Float80Reading::Outcome::number ? operands::hexOf(r.value) : "error";
    }
    std::string digits(double magnitude)
    {
        const DecimalDigits18 d = exactDigits18(magnitude);
        return std::to_string(d.digits) + "e" + std::to_string(d.exponent);
    }
};

TEST(float80, results_digest_is_the_x87_units)
{
    SoftEngine soft;
    const std::uint64_t digest = operands::resultsDigest(soft);
    // On a mismatch the message shows the digest found, in hexadecimal. It cannot say which case
    // differed; the comparisons against the unit can.
    EXPECT_EQ(digest, operands::kDigest) << std::hex << "digest " << digest;
}

} // namespace
