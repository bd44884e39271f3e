// The software extended format against the x87 unit and against the x87
// path's number entry and display, bit for bit, flags included. The suite
// runs a few seconds' worth; scripts/arith-differential.sh runs hundreds of
// millions of cases.

#include "common/Exceptions.h"
#include "common/Float80.h"
#include "common/Float80Text.h"
#include "common/NumberText.h"
#include "tests/Float80Digest.h"
#include "tests/Float80Operands.h"
#include "tests/MpfrReference.h"
#include "tests/X87Reference.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace kav;
using operands::Op;

namespace {

// Used in failure messages and also to compare entry results as text, with the refusal "error" as
// another possible text.
std::string hex(Float80 x)
{
    char b[32];
    std::snprintf(b, sizeof b, "%04x %016" PRIx64, x.signExponent, x.significand);
    return b;
}

// The bits of a double, so that stored NaNs can be compared: with == a NaN would differ from
// itself, and -0 would pass for +0.
std::string hex(double d)
{
    char b[24];
    std::snprintf(b, sizeof b, "%016" PRIx64, std::bit_cast<std::uint64_t>(d));
    return b;
}

// Counts the cases and the mismatches of one differential run, keeps the
// first few, and says how many there were.
class Tally {
public:
    explicit Tally(std::string what) : what_(std::move(what)) {}
    // The verdict falls here, so a tally must go out of scope inside the test it judges. One
    // declared in a loop over the operations reports each operation on its own line.
    ~Tally()
    {
        std::printf("[ figures  ] %s: %ld cases, %ld mismatches\n", what_.c_str(), cases_, mismatches_);
        EXPECT_EQ(mismatches_, 0) << what_ << ", first mismatches:\n" << first_;
    }
    // The description is passed as a function and called at once or not at all: the strings are
    // built only for the mismatches that are kept, which matters over millions of cases. Capturing
    // locals by reference is therefore fine.
    void check(bool same, const std::function<std::string()>& describe)
    {
        ++cases_;
        if (same)
            return;
        // The count goes on past ten, and only the text stops, so a systematic error does not
        // flood the output but its extent is still reported.
        if (++mismatches_ <= 10)
            first_ += describe() + "\n";
    }

private:
    std::string what_, first_;
    long cases_ = 0, mismatches_ = 0;
};

const char* opName(Op op)
{
    switch (op) {
    case Op::add:
        return "add";
    case Op::sub:
        return "sub";
    case Op::mul:
        return "mul";
    case Op::div:
        return "div";
    default:
        return "sqrt";
    }
}

// Gives the software result the shape of the unit's, value and flags together. The flags start at
// zero, so they belong to this one operation.
x87::Result<Float80> soft(Op op, Float80 a, Float80 b)
{
    unsigned flags = 0;
    Float80 r;
    switch (op) {
    case Op::add:
        r = f80::add(a, b, flags);
        break;
    case Op::sub:
        r = f80::sub(a, b, flags);
        break;
    case Op::mul:
        r = f80::mul(a, b, flags);
        break;
    case Op::div:
        r = f80::div(a, b, flags);
        break;
    default:
        r = f80::sqrt(a, flags);
        break;
    }
    return {r, flags};
}

// The counterpart of soft() on the unit, returning its own flags with each result. As there, b is
// ignored for the square root.
x87::Result<Float80> hardware(Op op, Float80 a, Float80 b)
{
    switch (op) {
    case Op::add:
        return x87::add(a, b);
    case Op::sub:
        return x87::sub(a, b);
    case Op::mul:
        return x87::mul(a, b);
    case Op::div:
        return x87::div(a, b);
    default:
        return x87::sqrt(a);
    }
}

// The tests that loop over this list also use the enumerator's value in the seed, so each
// operation has its own repeatable sequence of operands.
constexpr Op kOps[] = {Op::add, Op::sub, Op::mul, Op::div, Op::sqrt};

// Every pair of a list of special and edge values, each operation: the
// NaN rules (which NaN wins, signaling NaNs, the default NaN), infinities,
// signed zeros, denormals, pseudo-denormals and unsupported encodings.
TEST(float80_against_x87, every_pair_of_special_values)
{
    // top is the stored leading bit of the significand, quiet the bit below it that separates
    // quiet from signaling NaNs. An infinity is top alone under exponent 0x7fff; any further bit
    // makes a NaN.
    const std::uint64_t top = std::uint64_t(1) << 63, quiet = std::uint64_t(1) << 62;
    // Here the sign is a separate argument and the exponent follows it, unlike the helper of the
    // same name in the portable test.
    const auto v = operands::Generator::make;
    // The last group lacks the leading bit under a nonzero exponent field, which no valid number,
    // infinity or NaN does. 37 values make 37 x 37 x 5 = 6845 cases; each square root is simply
    // repeated 37 times, since b plays no part.
    const std::vector<Float80> values = {
        v(false, 0, 0),
        v(true, 0, 0), // zeros
        v(false, 0x7fff, top),
        v(true, 0x7fff, top), // infinities
        v(true, 0x7fff, top | quiet),
        v(false, 0x7fff, top | quiet), // the default NaN and its twin
        v(false, 0x7fff, top | quiet | 1),
        v(true, 0x7fff, top | quiet | 1),
        v(false, 0x7fff, top | quiet | 2),
        v(false, 0x7fff, top | 1),
        v(true, 0x7fff, top | 1),
        v(false, 0x7fff, top | 3), // signaling
        v(false, 0x7fff, top | (quiet >> 1)),
        v(false, 0, 1),
        v(true, 0, 1),
        v(false, 0, top - 1), // denormals
        v(false, 0, top),
        v(false, 0, top | 1),
        v(true, 0, top | 5), // pseudo-denormals
        v(false, 1, top),
        v(false, 1, top | 1),
        v(true, 1, ~std::uint64_t(0)), // smallest normals
        v(false, 0x7ffe, ~std::uint64_t(0)),
        v(true, 0x7ffe, top), // largest
        v(false, 16383, top),
        v(true, 16383, top),
        v(false, 16384, top | (top >> 1)), // 1, -1, 3
        v(false, 16383 + 63, top),
        v(true, 16383 + 63, top),
        v(false, 16383 + 62, ~std::uint64_t(0)), // 2^63
        v(false, 16383 + 1023, ~std::uint64_t(0)),
        v(false, 16383 - 1074, top), // double's ends
        v(false, 16383, 0),
        v(false, 1, 0),
        v(true, 0x7fff, 0),
        v(false, 0x7fff, quiet),
        v(false, 0x7fff, 1), // unsupported
    };
    Tally tally("special pairs, every operation");
    for (Op op : kOps)
        for (Float80 a : values)
            for (Float80 b : values) {
                const auto s = soft(op, a, b), h = hardware(op, a, b);
                tally.check(s.value == h.value && s.flags == h.flags, [&] {
                    return std::string(opName(op)) + " " + hex(a) + ", " + hex(b) + ": soft " + hex(s.value) + " flags "
                           + std::to_string(s.flags) + ", x87 " + hex(h.value) + " flags " + std::to_string(h.flags);
                });
            }
    // One tally for three kinds of check: a store and a truncation per value and a comparison per
    // pair, 37 x 2 + 37 x 37 = 1443 cases. The description's first word tells them apart.
    Tally stores("special values stored, converted, compared");
    for (Float80 a : values) {
        unsigned fs = 0;
        const double sd = f80::toDouble(a, fs);
        const auto hd = x87::toDouble(a);
        stores.check(hex(sd) == hex(hd.value) && fs == hd.flags, [&] { return "store " + hex(a); });
        unsigned fi = 0;
        const std::int64_t si = f80::toInt64Truncated(a, fi);
        const auto hi = x87::toInt64Truncated(a);
        stores.check(si == hi.value && fi == hi.flags, [&] { return "int64 " + hex(a); });
        for (Float80 b : values) {
            unsigned fo = 0, fq = 0;
            const auto so = f80::compare(a, b, fo), sq = f80::compareQuiet(a, b, fq);
            const auto ho = x87::compare<false>(a, b), hq = x87::compare<true>(a, b);
            // The ordered and the quiet comparison are judged together, each with its own flags,
            // so a fault raised by the wrong one of the two is a mismatch.
            stores.check(so == ho.value && fo == ho.flags && sq == hq.value && fq == hq.flags,
                         [&] { return "compare " + hex(a) + ", " + hex(b); });
        }
    }
}

TEST(float80_against_x87, random_operations)
{
    for (Op op : kOps) {
        // A fixed seed makes a failure repeatable, and a generator per operation keeps one
        // operation's draws from shifting the next one's.
        operands::Generator g(0x5eed0 + static_cast<unsigned>(op));
        Tally tally(std::string("random ") + opName(op));
        const long n = operands::count(200000);
        for (long i = 0; i < n; ++i) {
            // The operation is passed along because the operands are chosen for it.
            const auto [a, b] = g.pair(op);
            const auto s = soft(op, a, b), h = hardware(op, a, b);
            tally.check(s.value == h.value && s.flags == h.flags, [&] {
                return hex(a) + ", " + hex(b) + ": soft " + hex(s.value) + " flags " + std::to_string(s.flags)
                       + ", x87 " + hex(h.value) + " flags " + std::to_string(h.flags);
            });
        }
    }
}

// An operation then the store to double: two roundings, the second where
// overflow becomes a fault; the flags of both together.
TEST(float80_against_x87, operation_then_store)
{
    for (Op op : kOps) {
        operands::Generator g(0xd0b1e + static_cast<unsigned>(op));
        Tally tally(std::string("store after ") + opName(op));
        const long n = operands::count(200000);
        for (long i = 0; i < n; ++i) {
            const auto [a, b] = g.pair(op);
            // Not const, because the store on the next line adds its flags to s.flags.
            auto s = soft(op, a, b);
            const double sd = f80::toDouble(s.value, s.flags);
            const auto h = hardware(op, a, b);
            // The unit's store returns flags of its own, so the two sets have to be joined before
            // they can be compared with the software's single accumulated set. A product can be
            // finite in the extended format, with no flag from the multiplication, and overflow
            // only here.
            const auto hd = x87::toDouble(h.value);
            tally.check(hex(sd) == hex(hd.value) && s.flags == (h.flags | hd.flags), [&] {
                return hex(a) + ", " + hex(b) + ": soft " + hex(sd) + " flags " + std::to_string(s.flags) + ", x87 "
                       + hex(hd.value) + " flags " + std::to_string(h.flags | hd.flags);
            });
        }
    }
}

TEST(float80_against_x87, conversions_and_comparisons)
{
    // All four checks draw from this one generator in turn, so adding or removing a draw changes
    // every later case.
    operands::Generator g(0xc0de);
    const long n = operands::count(200000);
    Tally load("double to extended"), store("extended to double"), trunc("extended to int64"), cmp("comparisons");
    for (long i = 0; i < n; ++i) {
        // The load gets any double, NaNs included, which is why its flags are compared as well.
        const double d = g.anyDouble();
        unsigned fl = 0;
        const Float80 sl = f80::fromDouble(d, fl);
        const auto hl = x87::fromDouble(d);
        load.check(sl == hl.value && fl == hl.flags, [&] { return "load " + hex(d) + ": soft " + hex(sl); });

        // Drawn once and used for both the store and the truncation. A zero from pick(4) chooses a
        // value near an integer, where truncation is most easily off by one.
        const Float80 x = g.pick(4) ? g.any() : g.nearInteger(g.pick(2));
        unsigned fs = 0;
        const double sd = f80::toDouble(x, fs);
        const auto hd = x87::toDouble(x);
        store.check(hex(sd) == hex(hd.value) && fs == hd.flags,
                    [&] { return "store " + hex(x) + ": soft " + hex(sd) + ", x87 " + hex(hd.value); });

        unsigned ft = 0;
        const std::int64_t st = f80::toInt64Truncated(x, ft);
        const auto ht = x87::toInt64Truncated(x);
        trunc.check(st == ht.value && ft == ht.flags, [&] {
            return "int64 " + hex(x) + ": soft " + std::to_string(st) + ", x87 " + std::to_string(ht.value);
        });

        // Comparison has no operation of its own in Op, so it takes the pairs made for
        // subtraction.
        const auto [a, b] = g.pair(Op::sub);
        unsigned fo = 0, fq = 0;
        const auto so = f80::compare(a, b, fo), sq = f80::compareQuiet(a, b, fq);
        const auto ho = x87::compare<false>(a, b), hq = x87::compare<true>(a, b);
        cmp.check(so == ho.value && fo == ho.flags && sq == hq.value && fq == hq.flags,
                  [&] { return "compare " + hex(a) + ", " + hex(b); });
    }
}

// ---------------------------------------------------------------------------
// Number entry and display against the x87 path's.

// A conversion's outcome as text: the bits, or "error".
std::string softEntry(const std::string& text, char separator)
{
    const Float80Reading r = float80FromText(text, separator);
    // Why a text was refused is lost on purpose: x87Entry sees only an exception, so both sides
    // can say no more than "error".
    return r.outcome == Float80Reading::Outcome::number ? hex(r.value) : "error";
}

// The converter is a parameter so that the library's reading and the x87 path's faster one go
// through the same steps. Only EConvertError counts as a refusal; another exception would leave
// the function and fail the test.
std::string x87Entry(Ext (*convert)(std::string_view), const std::string& text)
{
    try {
        return hex(x87::fromLong(convert(text).v));
    } catch (const EConvertError&) {
        return "error";
    }
}

// glibc's strtold (2.36) misrounds one narrow class of texts: an exact value
// (m + 3/4) x 2^-16445 with m even, in the highest binade of the extended
// denormals, comes out as m, as if it were a tie. Such texts have about
// 11,500 significant digits. The software reading gives m + 1, which MPFR
// confirms; a mismatch counts as the library's only in that class and
// where MPFR agrees.
bool strtoldMisrounds(const std::string& text, const std::string& softHex, const std::string& libraryHex)
{
    const Float80Reading s = float80FromText(text, '.');
    // Admits only what the class allows as a correct result: exponent field 0, bit 62 set for the
    // highest binade, and an odd significand, which is m + 1 with m even.
    if (s.outcome != Float80Reading::Outcome::number || s.value.exponent() != 0 || !(s.value.significand >> 62 & 1)
        || !(s.value.significand & 1))
        return false;
    // This is m, what a tie to even would have given. The significand is odd and so not zero, and
    // the decrement cannot borrow.
    Float80 below = s.value;
    --below.significand;
    // Both readings must be exactly the expected neighbours; a library result off by more than one
    // unit remains a mismatch.
    if (libraryHex != hex(below) || softHex != hex(s.value))
        return false;
    mpfrref::Number m;
    mpfrref::begin(mpfrref::kExtended);
    // The software reading accepted this text, so it holds something other than spaces and the
    // search cannot come back empty, which would make substr throw.
    const std::string clean = text.substr(text.find_first_not_of(' '));
    // MPFR returns the direction in which it rounded. finish() gets it together with the number,
    // since a value already rounded once cannot be put on the coarser denormal grid correctly
    // without it.
    const int t = mpfr_strtofr(m.get(), clean.c_str(), nullptr, 10, MPFR_RNDN);
    mpfrref::finish(m.get(), t, mpfrref::kExtended);
    return mpfrref::toFloat80(m.get()) == s.value;
}

// Reads each text in three ways and wants one answer, apart from the class that strtold misrounds,
// which it counts separately instead of hiding it.
class EntryTally {
public:
    explicit EntryTally(const std::string& what) : what_(what), all_(what) {}
    // Runs before the members are destroyed, so this line is printed ahead of the totals and the
    // verdict that all_ gives in its own destructor.
    ~EntryTally()
    {
        std::printf("[ figures  ] %s: %ld misrounded by strtold (MPFR agrees with the software reading)\n",
                    what_.c_str(), misrounded_);
    }

    void check(const std::string& text)
    {
        // Asked anew for every text, because the chosen texts are run under two separators.
        const char separator = decimalSeparator();
        const std::string s = softEntry(text, separator);
        const std::string library = x87Entry(&numberFromTextByLibrary, text);
        const std::string fast = x87Entry(&numberFromText, text);
        // The cheap conditions come first, so MPFR works only on texts that really differ. The
        // separator must be a full stop because strtoldMisrounds reads the text with one. Both x87
        // readings have to agree on the wrong value; if just one has it, the case is a mismatch.
        const bool misrounded
            = s != library && library == fast && separator == '.' && strtoldMisrounds(text, s, library);
        // The bool adds 0 or 1.
        misrounded_ += misrounded;
        all_.check(misrounded || (s == library && s == fast), [&] {
            return "'" + text.substr(0, 200) + (text.size() > 200 ? "...'" : "'") + ": soft " + s + ", strtold "
                   + library + ", x87 path " + fast;
        });
    }

private:
    std::string what_;
    Tally all_;
    long misrounded_ = 0;
};

TEST(float80_entry_against_x87_path, chosen_texts)
{
    // No results are listed: only agreement is tested. Many texts come in pairs around a limit.
    // 10^27 is 5^27 x 2^27 with 5^27 below 2^64, so it is exact in the format, and 10^28 is the
    // first power of ten that is not. 18446744073709551615 is the last integer that fits in 64
    // bits.
    const char* texts[] = {
        "0.6",
        "11.8",
        "1e15",
        "1e18",
        "0.5",
        "0.1",
        "-0",
        "+0.000",
        ".",
        "-.",
        ".e5",
        "0e4999",
        "1e",
        "1e+",
        "1e-",
        "1e27",
        "1e28",
        "1e-27",
        "1e-28",
        "9e27",
        "1e45",
        "1e46",
        "9999999999999999999",
        "99999999999999999999",
        "18446744073709551615",
        "18446744073709551616",
        "1234567890123456789e-28",
        "1234567890123456789e27",
        "4.9e-324",
        "1e4931",
        "1.18973149535723176502e4932",
        "1.18973149535723176503e4932",
        "1.2e4932",
        "1e4933",
        "3.6e-4951",
        "3.64519953188247460252e-4951",
        "1.8225997659412373012e-4951",
        "1.8225997659412373013e-4951",
        "1e-4951",
        "1e-5000",
        "-1e-400",
        "1e400",
        "1e4999",
        "1e5000",
        "1e0000000001",
        "0012.50",
        "1e-0499",
        "123456789012345678901234567890",
        "",
        " ",
        "+",
        "-",
        "e5",
        "abc",
        "\t1",
        "1\t",
        "1,5",
        "1 000",
        "1.2.3",
        "0x10",
        "inf",
        "nan",
        "1e1e1",
        "1e+-3",
        "--1",
        "  1  ",
        "  -5  ",
        "1.5 x",
    };
    EntryTally tally("chosen texts");
    for (const char* t : texts)
        tally.check(t);
    // The same around a decimal comma: both separators read, display aside.
    setDecimalSeparator(',');
    // Includes texts that mix both separators or repeat the comma, where the readings must agree
    // on refusing as well as on the value.
    for (const char* t : {"1,5", "1.5", ",5e1", "1.000,5", "1,5,", " , ", "0,6", "-,1e-5"})
        tally.check(t);
    // The separator outlives this test, and later ones compare texts written with a full stop, so
    // it has to be put back.
    setDecimalSeparator('.');
}

// The class strtold misrounds, read correctly: (m + 3/4) x 2^-16445 rounds
// up to m + 1 (odd), not down to m as a tie would.
TEST(float80_entry_against_x87_path, exact_three_quarters_above_a_denormal_rounds_up)
{
    operands::Generator g(0x3434);
    for (int i = 0; i < 20; ++i) {
        // The shift clears bits 63 and 62, the OR sets bit 62 to land in the highest denormal
        // binade, and the mask makes m even. m + 1 then only sets bit 0, with no carry.
        const std::uint64_t m = ((g.bits() >> 2) | (std::uint64_t(1) << 62)) & ~std::uint64_t(1);
        // (m + 3/4) x 2^-16445 is (4m + 3) x 2^-16447. As m has 63 bits, 4m + 3 needs 65, hence
        // the 128-bit type.
        const std::string text = operands::exactDecimal((static_cast<unsigned __int128>(m) << 2) | 3, -16447);
        const Float80Reading r = float80FromText(text, '.');
        // Stops the test at a refusal, since r.value would then say nothing about rounding.
        ASSERT_EQ(r.outcome, Float80Reading::Outcome::number);
        EXPECT_EQ(hex(r.value), hex(Float80{m + 1, 0})) << text.substr(0, 40);
        mpfrref::Number ref;
        mpfrref::begin(mpfrref::kExtended);
        // The conversion is an argument of finish(), so it is complete, with its rounding
        // direction, before finish() starts. begin() must have come before both.
        mpfrref::finish(ref.get(), mpfr_strtofr(ref.get(), text.c_str(), nullptr, 10, MPFR_RNDN), mpfrref::kExtended);
        // Confirms with MPFR that m + 1 is right, so the expectation does not rest on the software
        // reading alone.
        EXPECT_EQ(hex(mpfrref::toFloat80(ref.get())), hex(r.value));
    }
}

TEST(float80_entry_against_x87_path, random_texts)
{
    operands::Generator g(0x7e47);
    operands::TextGenerator texts(g);
    EntryTally tally("random texts");
    const long n = operands::count(200000) / 40; // texts: some have thousands of digits
    for (long i = 0; i < n; ++i)
        tally.check(texts.text());
}

std::string digitsText(std::uint64_t digits, int exponent)
{
    return std::to_string(digits) + "e" + std::to_string(exponent);
}

// A double whose exact value ends in 5 at its 19th significant digit: a tie
// of the 18-digit rounding (k x 2^-j has the digits of k x 5^j).
double exactTie(operands::Generator& g)
{
    // j starts at 3 because 19 digits with j = 2 would need k of at least 4 x 10^16, above 2^53
    // and so not exact in a double for every k.
    const int j = 3 + static_cast<int>(g.pick(25));
    unsigned __int128 five = 1;
    for (int i = 0; i < j; ++i)
        five *= 5;
    // The smallest k for which k x 5^j has 19 digits, by division rounded up; hi is the largest,
    // rounded down. For j = 3 lo is 8000000000000000.
    const unsigned __int128 lo = (static_cast<unsigned __int128>(1000000000000000000ULL) + five - 1) / five;
    unsigned __int128 hi = (static_cast<unsigned __int128>(10000000000000000000ULL) - 1) / five;
    // Keeps k within 53 bits, so that its conversion to double is exact and the value is still a
    // tie.
    if (hi > (1ULL << 53) - 1)
        hi = (1ULL << 53) - 1;
    // With an empty range the unsigned hi - lo below would wrap to a huge number.
    if (lo > hi)
        return 1.0;
    const auto k = static_cast<std::uint64_t>(lo + g.bits() % static_cast<std::uint64_t>(hi - lo + 1));
    // An odd multiple of a power of five ends in 5. With j = 3 and k = 8000000000000001 the value
    // is 1000000000000000.125, whose digits are k x 125 = 1000000000000000125. Scaling by 2^-j
    // changes only the exponent and is exact.
    return std::ldexp(static_cast<double>(k | 1), -j);
}

// The 18 digits of every kind of double against the C++ library's exact
// conversion, and the whole text against the x87 path's display.
TEST(float80_display_against_x87_path, digits_and_texts)
{
    operands::Generator g(0xd15);
    Tally digits("18-digit roundings"), texts("displayed texts");
    const long n = operands::count(200000);
    for (long i = 0; i < n; ++i) {
        double v;
        switch (g.pick(4)) {
        case 0:
            v = exactTie(g);
            break;
        case 1:
            v = std::nextafter(std::pow(10.0, static_cast<int>(g.pick(640)) - 320), g.pick(2) ? 0.0 : 1e308);
            break;
        default:
            v = g.anyDouble();
            break;
        }
        if (!std::isfinite(v) || v == 0)
            continue;
        const double magnitude = std::fabs(v);
        const DecimalDigits18 s = exactDigits18(magnitude);
        const Digits18 library = digits18Reference(magnitude);
        digits.check(s.digits == library.digits && s.exponent == library.exponent, [&] {
            return hex(v) + ": soft " + digitsText(s.digits, s.exponent) + ", library "
                   + digitsText(library.digits, library.exponent);
        });
        NumberTextBuffer buffer;
        const std::string text(layOutNumber(Digits18{s.digits, s.exponent}, v < 0, decimalSeparator(), buffer));
        texts.check(text == textFromNumber(v),
                    [&] { return hex(v) + ": soft " + text + ", x87 path " + textFromNumber(v); });
    }
}

// The digest of the results the portable test compares with, from the x87
// unit and the x87 path's entry and display (where strtold misrounds, the
// correctly rounded value MPFR confirms).
struct X87Engine {
    // The unit's flags are ORed into the caller's variable to match the f80 functions, which
    // accumulate; assigning them would lose earlier flags and change the digest.
    Float80 op(Op op, Float80 a, Float80 b, unsigned& flags)
    {
        const auto r = hardware(op, a, b);
        flags |= r.flags;
        return r.value;
    }
    double store(Float80 x, unsigned& flags)
    {
        const auto r = x87::toDouble(x);
        flags |= r.flags;
        return r.value;
    }
    std::int64_t truncate(Float80 x, unsigned& flags)
    {
        const auto r = x87::toInt64Truncated(x);
        flags |= r.flags;
        return r.value;
    }
    f80::Order compare(Float80 a, Float80 b, bool quiet, unsigned& flags)
    {
        // The kind of comparison is a template argument on this side, so the run-time choice has
        // to select between two instances.
        const auto r = quiet ? x87::compare<true>(a, b) : x87::compare<false>(a, b);
        flags |= r.flags;
        return r.value;
    }
    std::string read(const std::string& text)
    {
        // Takes the x87 path's own reading, not strtold's directly.
        const std::string x = x87Entry(&numberFromText, text), s = softEntry(text, '.');
        // Only the confirmed class is replaced by the software's value. Any other difference is
        // returned as the x87 path gave it, and so shows up in the digest.
        if (x != s && strtoldMisrounds(text, s, x))
            return s;
        return x;
    }
    std::string digits(double magnitude)
    {
        const Digits18 d = digits18(magnitude);
        return std::to_string(d.digits) + "e" + std::to_string(d.exponent);
    }
};

TEST(float80_against_x87, results_digest_of_the_portable_test)
{
    X87Engine x87;
    // The same cases and the same kDigest as in the portable test: if both tests pass, the
    // software format and the unit agree on these cases, even when they ran on different
    // processors.
    const std::uint64_t digest = operands::resultsDigest(x87);
    EXPECT_EQ(digest, operands::kDigest) << "the x87 unit's digest of these cases: 0x" << std::hex << digest;
}

} // namespace
