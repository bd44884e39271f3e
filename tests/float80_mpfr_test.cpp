// The software extended format against MPFR, an independent exact
// reference: each operation, the store to double, the integer conversion,
// the comparison, number entry and the 18-digit rounding. The same harness
// run with a wrong MPFR setting must find mismatches, which shows that it
// looks where the emulation could go wrong.

#include "common/Float80.h"
#include "common/Float80Text.h"
#include "tests/Float80Operands.h"
#include "tests/MpfrReference.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>

using namespace kav;
using operands::Op;

namespace {

// Prints the raw fields, so that a failure report shows signed zeros, denormals and NaN payloads
// exactly.
std::string hex(Float80 x)
{
    char b[32];
    std::snprintf(b, sizeof b, "%04x %016" PRIx64, x.signExponent, x.significand);
    return b;
}

std::string hex(double d)
{
    char b[24];
    std::snprintf(b, sizeof b, "%016" PRIx64, std::bit_cast<std::uint64_t>(d));
    return b;
}

// NaNs carry no sign or payload in MPFR: any NaN matches any NaN.
bool sameValue(Float80 a, Float80 b)
{
    return (a.isNaN() && b.isNaN()) || a == b;
}

// Compares bits rather than values, because == would let +0 pass for -0 and hide a wrong sign.
bool sameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The formats are fields rather than constants so that a test can copy a Reference, spoil one
// setting and run the same comparison with it.
struct Reference {
    mpfrref::Format extended = mpfrref::kExtended;
    mpfrref::Format dbl = mpfrref::kDouble;

    // a op b in the extended format, with the x87 fault flags.
    Float80 operation(Op op, Float80 a, Float80 b, unsigned& flags) const
    {
        // The order matters: load the operands, begin the format, do a single rounded operation,
        // finish it, then read the flags. MPFR keeps its exponent range and flags as state outside
        // the numbers, so another call in between could disturb them.
        mpfrref::Number x, y, r;
        mpfrref::set(x.get(), a);
        mpfrref::set(y.get(), b);
        mpfrref::begin(extended);
        int t;
        switch (op) {
        case Op::add:
            t = mpfr_add(r.get(), x.get(), y.get(), MPFR_RNDN);
            break;
        case Op::sub:
            t = mpfr_sub(r.get(), x.get(), y.get(), MPFR_RNDN);
            break;
        case Op::mul:
            t = mpfr_mul(r.get(), x.get(), y.get(), MPFR_RNDN);
            break;
        case Op::div:
            t = mpfr_div(r.get(), x.get(), y.get(), MPFR_RNDN);
            break;
        default:
            t = mpfr_sqrt(r.get(), x.get(), MPFR_RNDN);
            break;
        }
        // t is MPFR's ternary value, which says on which side of the exact result the rounded one
        // lies. Rounding once more to a denormal's shorter significand needs it, or a tie made by
        // the first rounding could go the wrong way.
        mpfrref::finish(r.get(), t, extended);
        // MPFR raises its NaN flag for a NaN that was merely passed on as well as for a new one,
        // so the call says whether an operand was already NaN. For sqrt b plays no part and must
        // not count.
        flags |= mpfrref::faults(a.isNaN() || (op != Op::sqrt && b.isNaN()));
        return mpfrref::toFloat80(r.get());
    }

    // Rounds an extended value to 53 bits and the double's exponent range. A store can give NaN
    // only from a NaN, so the flag argument is simply true.
    double store(Float80 a, unsigned& flags) const
    {
        mpfrref::Number x, r(53);
        mpfrref::set(x.get(), a);
        mpfrref::begin(dbl);
        const int t = mpfr_set(r.get(), x.get(), MPFR_RNDN);
        mpfrref::finish(r.get(), t, dbl);
        flags |= mpfrref::faults(true);
        return mpfrref::toDouble(r.get());
    }
};

// The names must stay in the order of the Op values, which index the array directly.
const char* opName(Op op)
{
    const char* names[] = {"add", "sub", "mul", "div", "sqrt"};
    return names[static_cast<int>(op)];
}

// The counterpart of Reference::operation for the emulation. Both treat whatever is not one of the
// four named operations as a square root and ignore b.
Float80 soft(Op op, Float80 a, Float80 b, unsigned& flags)
{
    switch (op) {
    case Op::add:
        return f80::add(a, b, flags);
    case Op::sub:
        return f80::sub(a, b, flags);
    case Op::mul:
        return f80::mul(a, b, flags);
    case Op::div:
        return f80::div(a, b, flags);
    default:
        return f80::sqrt(a, flags);
    }
}

constexpr Op kOps[] = {Op::add, Op::sub, Op::mul, Op::div, Op::sqrt};

// mismatches counts them all, while first keeps the text of the first ten, so a broken emulation
// does not flood the report.
struct Count {
    long cases = 0, mismatches = 0;
    std::string first;
};

// Each operation, then the store of its result, against `ref`.
Count compareOperations(const Reference& ref, long n, std::uint64_t seed)
{
    Count c;
    for (Op op : kOps) {
        // Each operation has its own generator with a fixed seed, so a mismatch comes back on the
        // next run and changing one operation's draws leaves the others alone.
        operands::Generator g(seed + static_cast<unsigned>(op), true);
        for (long i = 0; i < n; ++i) {
            const auto [a, b] = g.pair(op);
            // One flag word per side gathers the faults of the operation and of the store after
            // it; the two steps are compared as a sequence.
            unsigned fs = 0, fm = 0;
            const Float80 s = soft(op, a, b, fs);
            const Float80 m = ref.operation(op, a, b, fm);
            // Each side stores its own result, so the double and its flags also depend on the
            // operation before.
            const double sd = f80::toDouble(s, fs);
            const double md = ref.store(m, fm);
            ++c.cases;
            // Values and flags must both agree: a right result with a missing or extra fault is a
            // mismatch.
            if (!sameValue(s, m) || !sameValue(sd, md) || fs != fm) {
                if (++c.mismatches <= 10)
                    c.first += std::string(opName(op)) + " " + hex(a) + ", " + hex(b) + ": soft " + hex(s) + " "
                               + hex(sd) + " flags " + std::to_string(fs) + ", mpfr " + hex(m) + " " + hex(md)
                               + " flags " + std::to_string(fm) + "\n";
            }
        }
    }
    return c;
}

TEST(float80_against_mpfr, operations_and_stores)
{
    // The count is per operation, so the total is five times as large.
    const Count c = compareOperations(Reference{}, operands::count(100000), 0x3f3f);
    std::printf("[ figures  ] mpfr operations then stores: %ld cases, %ld mismatches\n", c.cases, c.mismatches);
    EXPECT_EQ(c.mismatches, 0) << c.first;
}

// The harness finds the faults of a wrong emulation: the same comparison
// with MPFR set up wrongly (no denormals, or denormals cut short) finds
// mismatches, each setting on its own.
TEST(float80_against_mpfr, a_wrong_setting_is_caught)
{
    struct Wrong {
        const char* name;
        Reference ref;
    };
    // All three start as correct settings and each is spoiled separately, so that one fault cannot
    // hide that another goes unnoticed.
    Reference noSubnormalize, extendedEmin, doubleEmin;
    noSubnormalize.extended.subnormalize = false;
    noSubnormalize.dbl.subnormalize = false;
    // MPFR takes significands from 1/2 up to 1, so the smallest normal extended number, 2^-16382,
    // has exponent -16381 there. With that as the lowest exponent no denormals are left. For
    // double the same holds for 2^-1022 and -1021.
    extendedEmin.extended.emin = -16381;
    doubleEmin.dbl.emin = -1021;
    const Wrong wrongs[] = {
        {"without mpfr_subnormalize", noSubnormalize},
        {"extended emin -16381", extendedEmin},
        {"double emin -1021", doubleEmin},
    };
    for (const Wrong& w : wrongs) {
        const Count c = compareOperations(w.ref, operands::count(100000) / 10, 0x3f3f);
        std::printf("[ figures  ] mpfr %s: %ld cases, %ld mismatches\n", w.name, c.cases, c.mismatches);
        // A single lucky hit is not enough: more than one case in a thousand must differ, which
        // also shows that the operands often reach the denormal range.
        EXPECT_GT(c.mismatches, c.cases / 1000) << w.name;
    }
}

TEST(float80_against_mpfr, conversions_and_comparisons)
{
    operands::Generator g(0xc0c0, true);
    const long n = operands::count(100000);
    Count c;
    const auto fail = [&](const std::string& what) {
        if (++c.mismatches <= 10)
            c.first += what + "\n";
    };
    for (long i = 0; i < n; ++i) {
        // Mixes general operands with values near integers, where truncation is most easily wrong
        // by one.
        const Float80 x = g.pick(2) ? g.any() : g.nearInteger(g.pick(2));
        mpfrref::Number m;
        mpfrref::set(m.get(), x);

        // Truncation to int64.
        unsigned fs = 0;
        const std::int64_t s = f80::toInt64Truncated(x, fs);
        mpfrref::widest();
        // Whether it fits is judged after truncation, so 2^63 - 0.5 still fits and gives
        // INT64_MAX. NaN and values outside the range become INT64_MIN, as on the x87. Since -2^63
        // itself gives the same integer legitimately, only the invalid flag tells the two apart.
        const bool fits = !mpfr_nan_p(m.get()) && mpfr_fits_intmax_p(m.get(), MPFR_RNDZ);
        const std::int64_t r = fits ? mpfr_get_sj(m.get(), MPFR_RNDZ) : INT64_MIN;
        ++c.cases;
        if (s != r || fs != (fits ? 0 : f80::kInvalid))
            fail("int64 " + hex(x) + ": soft " + std::to_string(s) + ", mpfr " + std::to_string(r));

        // Ordered comparison.
        const auto [a, b] = g.pair(Op::sub);
        mpfrref::Number ma, mb;
        mpfrref::set(ma.get(), a);
        mpfrref::set(mb.get(), b);
        unsigned fo = 0;
        const f80::Order o = f80::compare(a, b, fo);
        f80::Order expected;
        // NaN must be sorted out first, because mpfr_cmp returns 0 for it and would report
        // equality.
        if (mpfr_unordered_p(ma.get(), mb.get()))
            expected = f80::Order::unordered;
        else {
            const int k = mpfr_cmp(ma.get(), mb.get());
            expected = k < 0 ? f80::Order::less : k == 0 ? f80::Order::equal : f80::Order::greater;
        }
        ++c.cases;
        // An unordered pair must raise the invalid flag and no other pair may raise anything.
        if (o != expected || fo != (expected == f80::Order::unordered ? f80::kInvalid : 0))
            fail("compare " + hex(a) + ", " + hex(b));
    }
    std::printf("[ figures  ] mpfr conversions and comparisons: %ld cases, %ld mismatches\n", c.cases, c.mismatches);
    EXPECT_EQ(c.mismatches, 0) << c.first;
}

// Texts the entry rule accepts, read by MPFR at the extended format's
// precision and range: the value, or beyond the range.
TEST(float80_against_mpfr, number_entry)
{
    operands::Generator g(0x7e7e, true);
    operands::TextGenerator texts(g);
    const long n = operands::count(100000) / 20; // texts: some have thousands of digits
    Count c;
    for (long i = 0; i < n; ++i) {
        const std::string t = texts.text(true);
        const Float80Reading s = float80FromText(t, '.');
        // Refused texts are skipped before counting, so the printed number of texts can be smaller
        // than n.
        if (s.outcome == Float80Reading::Outcome::invalid)
            continue; // the entry rule's own refusals are held against the x87 path's
        mpfrref::Number m;
        mpfrref::begin(mpfrref::kExtended);
        char* end = nullptr;
        // The text is rounded to binary once, straight from its decimal digits. The end pointer
        // shows whether MPFR read it to the last character; a partial reading counts as a
        // mismatch.
        const int tern = mpfr_strtofr(m.get(), t.c_str(), &end, 10, MPFR_RNDN);
        mpfrref::finish(m.get(), tern, mpfrref::kExtended);
        // Checked only after the result has been finished for the format, so infinity here means
        // that the text lies beyond the extended range. Values too small are not an error: they
        // must read as a number.
        const bool overflow = mpfr_inf_p(m.get());
        ++c.cases;
        const bool same
            = *end == '\0'
              && (overflow ? s.outcome == Float80Reading::Outcome::outOfRange
                           : s.outcome == Float80Reading::Outcome::number && s.value == mpfrref::toFloat80(m.get()));
        if (!same && ++c.mismatches <= 10)
            c.first += "'" + t.substr(0, 200) + "': soft " + hex(s.value) + ", mpfr " + hex(mpfrref::toFloat80(m.get()))
                       + "\n";
    }
    std::printf("[ figures  ] mpfr number entry: %ld texts, %ld mismatches\n", c.cases, c.mismatches);
    EXPECT_EQ(c.mismatches, 0) << c.first;
}

TEST(float80_against_mpfr, eighteen_digits)
{
    operands::Generator g(0x1818, true);
    const long n = operands::count(100000);
    Count c;
    for (long i = 0; i < n; ++i) {
        // The digits are compared without a sign, and zero has no leading digit to take an
        // exponent from, so zeros, infinities and NaNs are left out.
        const double v = std::fabs(g.anyDouble());
        if (!std::isfinite(v) || v == 0)
            continue;
        const DecimalDigits18 s = exactDigits18(v);
        mpfrref::widest();
        // 53 bits hold any double exactly, so the only rounding is the one to 18 digits.
        mpfrref::Number m(53);
        mpfr_set_d(m.get(), v, MPFR_RNDN);
        mpfr_exp_t e;
        char digits[32];
        // MPFR puts the point before the first digit and exactDigits18 after it, hence e - 1. For
        // 1.5 MPFR gives the digits 15 and sixteen zeros with e = 1, and the expected exponent is
        // 0.
        mpfr_get_str(digits, &e, 10, 18, m.get(), MPFR_RNDN); // 0.d1..d18 x 10^e
        ++c.cases;
        if (std::to_string(s.digits) != digits || s.exponent != e - 1) {
            if (++c.mismatches <= 10)
                c.first += hex(v) + ": soft " + std::to_string(s.digits) + "e" + std::to_string(s.exponent) + ", mpfr "
                           + digits + "e" + std::to_string(e - 1) + "\n";
        }
    }
    std::printf("[ figures  ] mpfr 18-digit roundings: %ld cases, %ld mismatches\n", c.cases, c.mismatches);
    EXPECT_EQ(c.mismatches, 0) << c.first;
}

} // namespace
