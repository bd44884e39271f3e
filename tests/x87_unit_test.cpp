// The x87 unit itself, in the build that computes on it: the truncation
// without fisttp, the control word, flags left by plain long double code, and
// number entry's fast conversions against the C library's strtold.

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/NumberText.h"
#include "common/RecordingHost.h"
#include "common/StagedHost.h"

#include "tests/Differential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace kav;

namespace {

double zero()
{
    return 0.0;
}

TEST(checked_arithmetic, flags_left_by_plain_long_double_code_do_not_fault)
{
    volatile long double a = 1.0L, b = 0.0L;
    volatile long double junk = a / b; // sets the x87 divide-by-zero flag
    (void)junk;
    EXPECT_EQ(toDouble(Ext(6.0) / 3.0), 2.0);

    // A stale flag never stands in for, or hides, the operation's own fault.
    junk = b / b; // leaves the invalid-operation flag set
    EXPECT_THROW(Ext(1.0) / zero(), EZeroDivide);
    junk = a / b;
    EXPECT_THROW(Ext(1.0) / zero(), EZeroDivide);
}

// The conversion used where the processor lacks fisttp: same results, the
// invalid flag for NaN and out-of-range values, and the rounding mode left
// as it was (the next rounding store must still round to nearest).
TEST(pixel_conversion, fallback_without_fisttp_truncates_and_flags_like_fisttp)
{
    struct Case {
        long double value;
        std::int64_t expected;
        bool invalid;
    };
    const Case cases[] = {
        {59.99999999999999L, 59, false},
        {-2.5L, -2, false},
        {-0.9L, 0, false},
        {9223372036854775807.0L - 1024.0L, 9223372036854774783LL, false},
        {9223372036854775808.0L, INT64_MIN, true},
        {-1e30L, INT64_MIN, true},
        {std::numeric_limits<long double>::quiet_NaN(), INT64_MIN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        fpu::clearFlags();
        std::int64_t t = fpu::truncate64Fallback(c.value);
        const bool invalid = fpu::statusAfter(t) & fpu::kInvalid;
        fpu::clearFlags();
        EXPECT_EQ(t, c.expected);
        EXPECT_EQ(invalid, c.invalid);
        EXPECT_EQ(fpu::truncate64(c.value), c.expected);
        fpu::clearFlags();
    }
    unsigned short cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    EXPECT_EQ(cw & 0x0c00, 0); // round to nearest again
}

TEST(environment, reset_restores_extended_precision_after_a_fault)
{
    try {
        Ext r = Ext(0.0) / 0.0;
        (void)r;
    } catch (const EInvalidOp&) {
    }
    fpu::resetEnvironment();
    unsigned short cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    EXPECT_EQ(cw, 0x037f);
    EXPECT_EQ(truncPx(Ext(0.6) * 100), 59);
}

// Flags left by other code before a stage are not the stage's faults.
TEST(stage, flags_left_by_plain_long_double_code_do_not_fault)
{
    volatile long double one = 1.0L, nothing = 0.0L;
    volatile long double junk = one / nothing; // sets the divide-by-zero flag
    (void)junk;
    RecordingHost h;
    StagedHost host(h);
    struct Record {
        double a = 0;
    } r;
    host.stage(r, [&] { r.a = toDouble(Ext(1.0) / 4); });
    EXPECT_EQ(r.a, 0.25);
}

// ---------------------------------------------------------------------------
// Number entry's fast paths against the library conversion they stand in for.

bool sameBits(long double a, long double b)
{
    return std::memcmp(&a, &b, 10) == 0;
}

// The outcome of a conversion as text: the value's bits or the error message.
std::string entryOutcome(Ext (*convert)(std::string_view), const std::string& text)
{
    try {
        const long double v = convert(text).v;
        unsigned char b[10];
        std::memcpy(b, &v, 10);
        char out[32];
        for (int i = 0; i < 10; ++i)
            std::snprintf(out + 2 * i, 3, "%02x", b[9 - i]);
        return out;
    } catch (const EConvertError& e) {
        return "error " + e.message();
    }
}

void expectSameEntry(const std::string& text)
{
    const std::string fast = entryOutcome(&numberFromText, text);
    const std::string library = entryOutcome(&numberFromTextByLibrary, text);
    if (fast != library)
        ADD_FAILURE() << "text '" << text << "': fast " << fast << ", library " << library;
}

// Texts of every shape the entry rule accepts, weighted toward the edges of
// the fast conversion: 19 and 20 significant digits, powers of ten near 27,
// leading and trailing zeros, and a few invalid ones.
std::string randomEntryText(std::mt19937_64& rng)
{
    std::string t;
    const auto pick = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
    if (pick(8) == 0)
        t.append(pick(3), ' ');
    if (pick(3) == 0)
        t += pick(2) ? '-' : '+';
    const unsigned leadingZeros = pick(4) == 0 ? pick(30) : 0;
    unsigned digits = pick(4) == 0 ? 17 + pick(5) : 1 + pick(22); // 17..21 often
    std::string mantissa(leadingZeros, '0');
    for (unsigned i = 0; i < digits; ++i)
        mantissa += static_cast<char>('0' + (i == 0 ? 1 + pick(9) : pick(10)));
    if (pick(4) == 0)
        mantissa.append(pick(30), '0'); // trailing zeros
    if (pick(50) == 0)
        mantissa = std::string(1 + pick(5), '0');
    if (pick(50) == 0) // around 2^64, where 20 digits no longer fit an integer
        mantissa = "184467440737095516" + std::to_string(10 + pick(90));
    const std::size_t point = pick(3) == 0 ? mantissa.size() + 1 : pick(static_cast<unsigned>(mantissa.size()) + 1);
    if (point <= mantissa.size()) {
        t += mantissa.substr(0, point);
        t += '.';
        t += mantissa.substr(point);
    } else {
        t += mantissa;
    }
    if (pick(3) != 0) {
        t += pick(2) ? 'e' : 'E';
        const unsigned s = pick(3);
        if (s == 1)
            t += '-';
        else if (s == 2)
            t += '+';
        int e;
        switch (pick(4)) {
        case 0:
            e = 20 + static_cast<int>(pick(20));
            break; // around the exact powers
        case 1:
            e = static_cast<int>(pick(60));
            break;
        case 2:
            e = static_cast<int>(pick(5000));
            break; // far out, beyond the range
        default:
            e = static_cast<int>(pick(10));
            break;
        }
        if (pick(10) == 0)
            t += "00";
        t += std::to_string(e);
    }
    if (pick(8) == 0)
        t.append(pick(3), ' ');
    if (pick(100) == 0)
        t.insert(pick(static_cast<unsigned>(t.size()) + 1), 1, "x,.e+ \t"[pick(7)]);
    return t;
}

TEST(number_entry_fast_path, chosen_edges_match_the_library)
{
    const char* texts[] = {
        "0.1",
        "11.8",
        "0.6",
        "1e15",
        "1e18",
        "0.5",
        "-0",
        "+0.000",
        ".",
        "-.",
        "0e4999",
        "1e",
        "1e27",
        "1e28",
        "1e-27",
        "1e-28",
        "9e27",
        "1.5e-27",
        "12e-28",
        "1e45",
        "1e46",
        "1e47",
        "9999999999999999999",
        "99999999999999999999",
        "18446744073709551615",
        "18446744073709551616",
        "1000000000000000000000000000000000000000000000",
        "10000000000000000000e27",
        "0.0000000000000000000000000001",
        "0.000000000000000000000000001",
        "123456789012345678.9",
        "1234567890123456789e-27",
        "1234567890123456789e-28",
        "1234567890123456789e27",
        "4.9e-324",
        "1e4931",
        "1.18973149535723176502e4932",
        "1.2e4932",
        "3.6e-4951",
        "1e-4951",
        "00000000000000000000001",
        "1.0000000000000000000",
        "10000000000000000000",
        "100000000000000000000e-2",
    };
    for (const char* t : texts)
        expectSameEntry(t);
}

TEST(number_entry_fast_path, random_texts_match_the_library)
{
    differential(12021, 100000, randomEntryText, expectSameEntry);
}

// Only extended precision with rounding to nearest makes one multiplication
// equal to strtold: any other control word takes the library's way.
TEST(number_entry_fast_path, other_control_words_take_the_library_conversion)
{
    unsigned short saved;
    asm volatile("fnstcw %0" : "=m"(saved));
    for (unsigned short cw : {0x027f, 0x0b7f, 0x077f}) { // 53-bit precision, round up, round down
        SCOPED_TRACE(cw);
        asm volatile("fldcw %0" : : "m"(cw));
        for (const char* t : {"0.1", "11.8", "1e-20", "123456789.123456789"}) {
            const long double fast = numberFromText(t).v, library = numberFromTextByLibrary(t).v;
            asm volatile("fldcw %0" : : "m"(saved));
            EXPECT_TRUE(sameBits(fast, library)) << t;
            asm volatile("fldcw %0" : : "m"(cw));
        }
        asm volatile("fldcw %0" : : "m"(saved));
    }
    // Rounded down, 0.1 lies below the nearest value (which is above 0.1):
    // the comparison above really ran with another rounding.
    const unsigned short down = 0x077f;
    asm volatile("fldcw %0" : : "m"(down));
    const long double downward = numberFromText("0.1").v;
    asm volatile("fldcw %0" : : "m"(saved));
    EXPECT_LT(downward, 0.1L);
}

} // namespace
