#include "common/Exceptions.h"
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
    {"1e-400", 0.0},        // underflow is silent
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
        "", "   ", "+", "-", "e5", "E", "+e1", "abc", "\t1", "1\t", "1,5", "1 000", "1.2.3",
        "0x10", "inf", "nan", "1e5000", "1e4999", "1e1e1", "１２", "1e+-3", "--1", " 1 x",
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
    EXPECT_EQ(numberFromText("0.1").v, 0.1L);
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
    EXPECT_EQ(numberFromText(" , ").v, 0.0L);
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
