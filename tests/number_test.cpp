#include "common/Exceptions.h"
#include "common/NumberText.h"

#include "tests/Differential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace kav;

namespace {

struct EntryCase {
    const char* text;
    double expected;
};

// Texts that read as a number, and the double they store.
const EntryCase kValidEntries[] = {
    {"0.6", 0.6},
    {"11.8", 11.8},
    {"1e15", 1e15},
    {"1E-3", 1e-3},
    {"   1e18", 1e18},
    {"0.5   ", 0.5},
    {"  -5  ", -5.0},
    {"+7", 7.0},
    {".", 0.0},
    {".5", 0.5},
    {"5.", 5.0},
    {"-.25", -0.25},
    {".e5", 0.0},
    {"1e", 1.0},
    {"1e+", 1.0},
    {"1e-", 1.0},
    {"2e+3", 2000.0},
    {"1e0000000001", 10.0}, // leading zeros keep the exponent below 500
    {"0012.50", 12.5},
    {"1e-400", 0.0}, // underflow is silent
    {"123456789012345678901234567890", 1.2345678901234568e29},
};

TEST(number_entry, valid_texts_store_expected_double)
{
    for (const auto& c : kValidEntries) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toDouble(numberFromText(c.text)), c.expected);
    }
}

TEST(number_entry, negative_zero_keeps_its_sign)
{
    EXPECT_TRUE(std::signbit(toDouble(numberFromText("-0"))));
}

TEST(number_entry, invalid_texts_raise_conversion_error_naming_the_text)
{
    const char* texts[] = {
        "",      "   ",  "+",   "-",   "e5",     "E",      "+e1",   "abc",  "\t1",   "1\t", "1,5",  "1 000",
        "1.2.3", "0x10", "inf", "nan", "1e5000", "1e4999", "1e1e1", "１２", "1e+-3", "--1", " 1 x",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        try {
            numberFromText(t);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), std::string("'") + t + "' は浮動小数点数ではありません");
        }
    }
}

TEST(number_entry, message_keeps_blanks_and_percent_signs_literally)
{
    try {
        numberFromText(" %s%n %d ");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), "' %s%n %d ' は浮動小数点数ではありません");
    }
}

TEST(number_entry, value_beyond_double_overflows_on_store)
{
    for (const char* t : {"1e400", "1e500", "-1e499", "2e308"}) {
        SCOPED_TRACE(t);
        Ext v = numberFromText(t); // fits the extended format
        EXPECT_THROW(toDouble(v), EOverflow);
    }
    EXPECT_EQ(toDouble(numberFromText("1.7976931348623157e308")), std::numeric_limits<double>::max());
}

TEST(number_entry, exponent_digits_stop_at_500)
{
    // 4, 49, 499 are below 500, so the fourth digit is still read.
    EXPECT_THROW(numberFromText("1e4999"), EConvertError); // read, but beyond the extended range
    EXPECT_THROW(toDouble(numberFromText("1e500")), EOverflow);
    EXPECT_THROW(numberFromText("1e5000"), EConvertError); // a digit left over
    EXPECT_EQ(toDouble(numberFromText("1e-0499")), 0.0);
}

TEST(number_entry, extended_value_before_store)
{
    // 0.6 is read in the extended format, then rounded to the double below 0.6.
    EXPECT_EQ(toDouble(numberFromText("0.6")), 0.59999999999999997779553950749686919152736663818359375);
    EXPECT_EQ(float80Of(numberFromText("0.1")), (Float80{0xcccccccccccccccdULL, 0x3ffb})); // 0.1 rounded up
}

class DecimalComma : public ::testing::Test {
protected:
    void SetUp() override { setDecimalSeparator(','); }
    void TearDown() override { setDecimalSeparator('.'); }
};

// The window's default texts are written with a full stop, so it reads as
// the separator in every locale, besides the locale's own; one number still
// has one separator at most, and display uses the locale's.
TEST_F(DecimalComma, separator_follows_the_locale_setting)
{
    EXPECT_EQ(toDouble(numberFromText("1,5")), 1.5);
    EXPECT_EQ(toDouble(numberFromText("1.5")), 1.5);
    EXPECT_EQ(toDouble(numberFromText("0.6")), toDouble(numberFromText("0,6")));
    EXPECT_EQ(toDouble(numberFromText(",5e1")), 5.0);
    for (const char* invalid : {"1.000,5", "1,000.5", "1,5,", "1..5", "1.5."})
        EXPECT_THROW(numberFromText(invalid), EConvertError) << invalid;
    EXPECT_EQ(float80Of(numberFromText(" , ")), Float80{}); // +0
    EXPECT_EQ(textFromNumber(2.0 / 3.0), "0,666666666666667");
    EXPECT_EQ(textFromNumber(1.5e-10), "1,5E-10");
}

struct DisplayCase {
    double value;
    const char* text;
};

const DisplayCase kDisplay[] = {
    {1e-6, "1E-6"},
    {0.0001, "0.0001"},
    {2.0 / 3.0, "0.666666666666667"},
    {3.4e20, "3.4E20"},
    {1e15, "1E15"},
    {123456789012345.0, "123456789012345"},
    {1e14, "100000000000000"},
    {0.0, "0"},
    {-0.0, "0"},
    {-2.5, "-2.5"},
    {0.1, "0.1"},
    {100.0, "100"},
    {0.00012345, "0.00012345"},
    {0.000012345, "1.2345E-5"},
    {-0.000012345, "-1.2345E-5"},
    {1234567890123456.0, "1.23456789012346E15"},
    {999999999999999.9, "1E15"}, // rounding carries into a new digit
    {0.99999999999999999, "1"},
    {9.9999999999999995e-5, "0.0001"},
    {1e100, "1E100"},
    {1.5e-10, "1.5E-10"},
    {5e-324, "4.94065645841247E-324"},
    {1.7976931348623157e308, "1.79769313486232E308"},
    {885.08945864965213, "885.089458649652"},
    {28.914120177766869, "28.9141201777669"},
    {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {std::numeric_limits<double>::infinity(), "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF"},
};

TEST(number_display, general_format_with_15_digits)
{
    for (const auto& c : kDisplay) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textFromNumber(c.value), c.text);
    }
}

TEST(number_display, sixteenth_digit_decides_after_18_digit_rounding)
{
    // 0.1234567890123455 is stored as 0.12345678901234549...; its 18 digits
    // are 123456789012345491, so the 16th digit is 4 and it rounds down.
    EXPECT_EQ(textFromNumber(0.1234567890123455), "0.123456789012345");
    // 1.0000000000000049 has 18 digits 100000000000000488: 16th digit 4.
    EXPECT_EQ(textFromNumber(1.0000000000000049), "1");
    // 1.0000000000000051070... has a 16th digit of 5: up.
    EXPECT_EQ(textFromNumber(1.0000000000000051), "1.00000000000001");
    // 1.000000000000144995127... rounds to 18 digits as ...14500, so the 16th
    // digit becomes 5 and it rounds up (a direct rounding would give ...14).
    EXPECT_EQ(textFromNumber(1.000000000000145), "1.00000000000015");
}

} // namespace

// ---------------------------------------------------------------------------
// Fast paths against the library conversions they stand in for.

namespace {

std::string digitsText(const Digits18& d)
{
    return std::to_string(d.digits) + "e" + std::to_string(d.exponent);
}

struct DigitsCase {
    double value;
    const char* digits; // 18 digits, "e", the exponent
};

TEST(number_display_digits, eighteen_digits_correctly_rounded)
{
    const DigitsCase cases[] = {
        {1000000000000000.125, "100000000000000012e15"}, // exact tie: to even, down
        {1000000000000000.375, "100000000000000038e15"}, // exact tie: to even, up
        {0x1p-27, "745058059692382812e-9"},              // 7.450580596923828125e-9: tie, down
        {0.1, "100000000000000006e-1"},
        {1e-15, "100000000000000008e-15"},
        {1e23, "999999999999999916e22"},
        {0x1p127, "170141183460469232e38"},
        {5e-324, "494065645841246544e-324"},
        {1.7976931348623157e308, "179769313486231571e308"},
        {1e17, "100000000000000000e17"},
        {1e18, "100000000000000000e18"},
        {999999999999999872.0, "999999999999999872e17"}, // the double below 1e18
        {885.08945864965213, "885089458649652101e2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(digitsText(digits18(c.value)), c.digits);
        EXPECT_EQ(digitsText(digits18Reference(c.value)), c.digits);
    }
}

Digits18 makeDigits(const char* digits, int exponent)
{
    return Digits18{std::stoull(digits), exponent};
}

TEST(number_display_layout, rounds_to_15_and_chooses_the_notation)
{
    struct Case {
        const char* digits;
        int exponent;
        bool negative;
        char separator;
        const char* text;
    } cases[] = {
        {"123456789012345499", 2, false, '.', "123.456789012345"}, // 16th digit 4: down
        {"123456789012345500", 2, false, '.', "123.456789012346"}, // 16th digit 5: up
        {"999999999999999500", 14, false, '.', "1E15"},            // carries into a new digit
        {"999999999999999500", 13, false, '.', "100000000000000"},
        {"100000000000000000", -4, false, '.', "0.0001"},
        {"100000000000000000", -5, false, '.', "1E-5"},
        {"123450000000000000", -5, true, ',', "-1,2345E-5"},
        {"250000000000000000", 0, true, '.', "-2.5"},
        {"494065645841246544", -324, false, '.', "4.94065645841247E-324"},
        {"179769313486231571", 308, false, '.', "1.79769313486232E308"},
        {"340000000000000000", 20, false, '.', "3.4E20"},
        {"666666666666666630", -1, false, ',', "0,666666666666667"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NumberTextBuffer buffer;
        EXPECT_EQ(layOutNumber(makeDigits(c.digits, c.exponent), c.negative, c.separator, buffer), c.text);
    }
}

void expectSameDigits(double v)
{
    const Digits18 fast = digits18(v), library = digits18Reference(v);
    if (fast.digits != library.digits || fast.exponent != library.exponent)
        ADD_FAILURE() << std::hexfloat << v << ": fast " << digitsText(fast) << ", library " << digitsText(library);
}

// A double whose exact value ends in 5 at its 19th significant digit: a tie
// for the 18-digit rounding. k * 2^-j has the digits of k * 5^j.
double exactTie(std::mt19937_64& rng)
{
    const int j = 3 + static_cast<int>(rng() % 25); // 3..27
    unsigned __int128 five = 1;
    for (int i = 0; i < j; ++i)
        five *= 5;
    const unsigned __int128 lo = (static_cast<unsigned __int128>(1000000000000000000ULL) + five - 1) / five;
    unsigned __int128 hi = (static_cast<unsigned __int128>(10000000000000000000ULL) - 1) / five;
    if (hi > (1ULL << 53) - 1)
        hi = (1ULL << 53) - 1;
    if (lo > hi)
        return 1.0;
    std::uint64_t k = static_cast<std::uint64_t>(lo + rng() % static_cast<std::uint64_t>(hi - lo + 1)) | 1;
    if (k > hi)
        k -= 2;
    return std::ldexp(static_cast<double>(k), -j);
}

// Doubles of every kind: any bit pattern (subnormals and the largest
// included), the fast range's edges, exact ties, powers of ten and two and
// their neighbours.
double randomDisplayValue(std::mt19937_64& rng)
{
    switch (rng() % 6) {
    case 0: {
        double v;
        const std::uint64_t bits = rng() & 0x7fefffffffffffffULL; // finite, non-negative
        std::memcpy(&v, &bits, 8);
        return v == 0 ? 1.0 : v;
    }
    case 1:
        return std::pow(10.0, std::uniform_real_distribution<double>(-17, 40)(rng));
    case 2:
        return exactTie(rng);
    case 3: {
        const double base = rng() % 2 ? std::pow(10.0, static_cast<int>(rng() % 80) - 30)
                                      : std::ldexp(1.0, static_cast<int>(rng() % 260) - 130);
        double v = base;
        for (int steps = static_cast<int>(rng() % 5); steps > 0; --steps)
            v = std::nextafter(v, rng() % 2 ? 0.0 : 1e300);
        return v;
    }
    case 4:
        return std::uniform_real_distribution<double>(0, 1e4)(rng); // results as the Runs show them
    default: {
        // the extremes of the double range
        double v = rng() % 2 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::denorm_min();
        for (int steps = static_cast<int>(rng() % 1000); steps > 0; --steps)
            v = std::nextafter(v, 1.0);
        return v;
    }
    }
}

TEST(number_display_fast_path, random_values_match_the_library)
{
    differential(31337, 200000, randomDisplayValue, expectSameDigits);
}

// Values whose exact expansion lies closest to a tie at the 18th digit:
// digits 19 to 23 read 49999 or 50000.
TEST(number_display_fast_path, near_ties_match_the_library)
{
    std::mt19937_64 rng(4711);
    const long n = differentialCount(200000);
    int nearTies = 0;
    for (long i = 0; i < n; ++i) {
        const double v = std::pow(10.0, std::uniform_real_distribution<double>(-15, 38)(rng));
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.24e", v); // d.ddd...: digits 19..23 at 19..23
        if (std::strncmp(buf + 19, "49999", 5) == 0 || std::strncmp(buf + 19, "50000", 5) == 0) {
            ++nearTies;
            for (double w : {std::nextafter(v, 0.0), v, std::nextafter(v, 1e300)})
                expectSameDigits(w);
        }
    }
    EXPECT_GT(nearTies, 0);
}

} // namespace
