#include "common/Float80Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <vector>

namespace kav {

namespace {

using U128 = unsigned __int128;

// A natural number of any size, for the exact conversions outside the fast
// ranges: 64-bit limbs, least significant first, no leading zero limbs.
class Natural {
public:
    explicit Natural(std::uint64_t v = 0)
    {
        if (v != 0)
            limbs_.push_back(v);
    }

    bool isZero() const { return limbs_.empty(); }

    int bitLength() const
    {
        return limbs_.empty() ? 0 : static_cast<int>(64 * limbs_.size()) - std::countl_zero(limbs_.back());
    }

    // The value when it fits 64 bits.
    bool toUint64(std::uint64_t& v) const
    {
        if (limbs_.size() > 1)
            return false;
        v = limbs_.empty() ? 0 : limbs_[0];
        return true;
    }

    // this = this * m + add
    void mulAdd(std::uint64_t m, std::uint64_t add)
    {
        U128 carry = add;
        for (std::uint64_t& limb : limbs_) {
            const U128 t = U128(limb) * m + carry;
            limb = static_cast<std::uint64_t>(t);
            carry = t >> 64;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint64_t>(carry));
    }

    void mulPow5(int n)
    {
        constexpr std::uint64_t kFive27 = 7450580596923828125ULL; // 5^27, the largest power below 2^63
        for (; n >= 27; n -= 27)
            mulAdd(kFive27, 0);
        std::uint64_t rest = 1;
        for (; n > 0; --n)
            rest *= 5;
        mulAdd(rest, 0);
    }

    void shiftLeft(int bits)
    {
        if (isZero() || bits == 0)
            return;
        const auto words = static_cast<std::size_t>(bits / 64);
        const int b = bits % 64;
        if (b != 0) {
            std::uint64_t carry = 0;
            for (std::uint64_t& limb : limbs_) {
                const std::uint64_t next = limb >> (64 - b);
                limb = (limb << b) | carry;
                carry = next;
            }
            if (carry != 0)
                limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), words, 0);
    }

    void shiftRightOne()
    {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint64_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << 63 : 0;
            limbs_[i] = (limbs_[i] >> 1) | high;
        }
        trim();
    }

    int compare(const Natural& o) const
    {
        if (limbs_.size() != o.limbs_.size())
            return limbs_.size() < o.limbs_.size() ? -1 : 1;
        for (std::size_t i = limbs_.size(); i-- > 0;)
            if (limbs_[i] != o.limbs_[i])
                return limbs_[i] < o.limbs_[i] ? -1 : 1;
        return 0;
    }

    // this -= o, for o <= this.
    void subtract(const Natural& o)
    {
        std::uint64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint64_t s = i < o.limbs_.size() ? o.limbs_[i] : 0;
            const std::uint64_t d = limbs_[i] - s - borrow;
            borrow = (limbs_[i] < s || (limbs_[i] == s && borrow)) ? 1 : 0;
            limbs_[i] = d;
        }
        trim();
    }

    // Bits [from, from + 128) as an integer, and whether any bit below
    // `from` is set.
    U128 bitsFrom(int from, bool& lowerBitsSet) const
    {
        const auto w = static_cast<std::size_t>(from / 64);
        const int b = from % 64;
        const auto word = [&](std::size_t i) { return i < limbs_.size() ? limbs_[i] : 0; };
        const auto shifted
            = [&](std::size_t i) { return b == 0 ? word(i) : (word(i) >> b) | (word(i + 1) << (64 - b)); };
        lowerBitsSet = b != 0 && (word(w) & ((std::uint64_t(1) << b) - 1)) != 0;
        for (std::size_t i = 0; i < w && i < limbs_.size() && !lowerBitsSet; ++i)
            lowerBitsSet = limbs_[i] != 0;
        return (U128(shifted(w + 1)) << 64) | shifted(w);
    }

private:
    void trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    std::vector<std::uint64_t> limbs_;
};

Natural powerOfFive(int n)
{
    Natural p(1);
    p.mulPow5(n);
    return p;
}

// floor(a / b) when it is below 2^bits (bits <= 128); a is left holding
// the remainder. Long division, one quotient bit at a time.
U128 divide(Natural& a, Natural b, int bits)
{
    b.shiftLeft(bits - 1);
    U128 q = 0;
    for (int i = bits - 1; i >= 0; --i) {
        if (a.compare(b) >= 0) {
            a.subtract(b);
            q |= U128(1) << i;
        }
        if (i > 0)
            b.shiftRightOne();
    }
    return q;
}

// ---------------------------------------------------------------------------
// Number entry

// The digits before and after the separator, read as one sequence.
struct DigitRun {
    std::string_view integer, fraction;

    std::size_t size() const { return integer.size() + fraction.size(); }
    char operator[](std::size_t i) const { return i < integer.size() ? integer[i] : fraction[i - integer.size()]; }
};

struct ParsedNumber {
    bool negative = false;
    DigitRun digits;
    int exponent = 0; // the exponent as written, -4999..4999
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool parse(std::string_view text, char separator, ParsedNumber& p)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < n && isDigit(text[i]))
            ++i;
        return text.substr(start, i - start);
    };
    while (i < n && text[i] == ' ')
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        p.negative = text[i++] == '-';
    p.digits.integer = digits();
    bool hasSeparator = false;
    if (i < n && (text[i] == separator || text[i] == '.')) {
        ++i;
        hasSeparator = true;
        p.digits.fraction = digits();
    }
    if (p.digits.integer.empty() && !hasSeparator)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        int value = 0;
        while (i < n && isDigit(text[i]) && value < 500)
            value = value * 10 + (text[i++] - '0');
        p.exponent = negativeExponent ? -value : value;
    }
    while (i < n && text[i] == ' ')
        ++i;
    return i == n;
}

// 10^0 .. 10^27, exact in the extended format (5^27 < 2^64).
constexpr int kMaxExactPow10 = 27;

constexpr std::array<Float80, kMaxExactPow10 + 1> exactPowersOfTen()
{
    std::array<Float80, kMaxExactPow10 + 1> t{};
    std::uint64_t five = 1;
    for (int p = 0; p <= kMaxExactPow10; ++p) { // 10^p = 5^p x 2^p
        const int shift = std::countl_zero(five);
        t[static_cast<std::size_t>(p)]
            = Float80{five << shift, static_cast<std::uint16_t>(Float80::kBias + 63 - shift + p)};
        five *= 5;
    }
    return t;
}

constexpr std::array<Float80, kMaxExactPow10 + 1> kPow10 = exactPowersOfTen();

// Significant digits kept of a longer text. The exact value of a text
// rounds as that of its first kMaxDigits digits followed by a 1 (standing
// for the non-zero digits left out): every half-way point between two
// extended values (at most about 11,516 significant digits, the smallest
// denormals' having the most) lies outside the interval such a text spans.
constexpr std::int64_t kMaxDigits = 11600;

// Extended range in powers of ten: the largest finite value is below
// 10^4933, half the smallest denormal above 10^-4951.
constexpr std::int64_t kAboveRange = 4933;
constexpr std::int64_t kBelowHalfDenormal = -4951;

Float80Reading exactReading(bool negative, const DigitRun& run, std::int64_t first, std::int64_t count,
                            std::int64_t power)
{
    Float80Reading r;
    r.outcome = Float80Reading::Outcome::number;
    const std::int64_t top = count - 1 + power; // 10^top <= value < 10^(top + 1)
    if (top >= kAboveRange) {
        r.outcome = Float80Reading::Outcome::outOfRange;
        return r;
    }
    if (top + 1 <= kBelowHalfDenormal) {
        r.value = Float80{0, static_cast<std::uint16_t>(negative ? Float80::kSignBit : 0)};
        return r;
    }
    Natural n;
    const std::int64_t kept = std::min(count, kMaxDigits);
    std::int64_t i = 0;
    for (; i + 19 <= kept; i += 19) { // 19 digits at a time
        std::uint64_t chunk = 0;
        for (std::int64_t j = 0; j < 19; ++j)
            chunk = chunk * 10 + static_cast<std::uint64_t>(run[static_cast<std::size_t>(first + i + j)] - '0');
        n.mulAdd(10000000000000000000ULL, chunk);
    }
    for (; i < kept; ++i)
        n.mulAdd(10, static_cast<std::uint64_t>(run[static_cast<std::size_t>(first + i)] - '0'));
    if (kept < count) { // the last digit is not 0, so a non-zero digit was left out
        n.mulAdd(10, 1);
        power += count - kept - 1;
    }

    unsigned flags = 0;
    if (power >= 0) { // n x 5^power x 2^power: the top 128 bits, the rest sticky
        n.mulPow5(static_cast<int>(power));
        const int from = std::max(0, n.bitLength() - 128);
        bool sticky;
        const U128 sig = n.bitsFrom(from, sticky);
        r.value = f80::fromScaled(negative, static_cast<int>(power) + from, sig, sticky, flags);
    } else { // n / 5^-power x 2^power: a quotient of 66 to 67 bits, the remainder sticky
        Natural five = powerOfFive(static_cast<int>(-power));
        const int shift = 66 - (n.bitLength() - five.bitLength());
        if (shift >= 0)
            n.shiftLeft(shift);
        else
            five.shiftLeft(-shift);
        const U128 q = divide(n, five, 68);
        r.value = f80::fromScaled(negative, static_cast<int>(power) - shift, q, !n.isZero(), flags);
    }
    if (flags & f80::kOverflow)
        r.outcome = Float80Reading::Outcome::outOfRange;
    return r;
}

// ---------------------------------------------------------------------------
// Number display

// m x 2^e x 10^s rounded to an integer, ties to even; UINT64_MAX when the
// result does not fit 64 bits.
std::uint64_t scaledRounded(std::uint64_t m, int e, int s)
{
    const int twos = e + s; // m x 5^s x 2^(e + s), or m x 2^(e + s) / 5^-s
    Natural a(m);
    if (s >= 0) {
        a.mulPow5(s);
        if (twos >= 0) {
            a.shiftLeft(twos);
            std::uint64_t n;
            return a.toUint64(n) ? n : UINT64_MAX;
        }
        // Divided by a power of two: a shift, rounded by the bits shifted out.
        const int from = -twos - 1; // the rounding bit
        if (a.bitLength() - from > 65)
            return UINT64_MAX;
        bool below;
        const U128 h = a.bitsFrom(from, below);
        const auto q = static_cast<std::uint64_t>(h >> 1);
        const bool up = (h & 1) && (below || (q & 1));
        return up && q == UINT64_MAX ? UINT64_MAX : q + up;
    }
    // Divided by a power of five: long division, rounded by the remainder.
    Natural b = powerOfFive(-s);
    if (twos >= 0)
        a.shiftLeft(twos);
    else
        b.shiftLeft(-twos);
    const int bits = std::max(1, a.bitLength() - b.bitLength() + 1);
    if (bits > 64)
        return UINT64_MAX;
    const Natural divisor = b;
    auto q = static_cast<std::uint64_t>(divide(a, b, bits));
    a.shiftLeft(1); // twice the remainder, against the divisor
    const int c = a.compare(divisor);
    if ((c > 0 || (c == 0 && (q & 1))) && q != UINT64_MAX)
        ++q;
    return q;
}

} // namespace

Float80Reading float80FromText(std::string_view text, char separator)
{
    ParsedNumber p;
    if (!parse(text, separator, p))
        return {};
    const DigitRun& run = p.digits;
    const auto size = static_cast<std::int64_t>(run.size());
    std::int64_t first = 0;
    while (first < size && run[static_cast<std::size_t>(first)] == '0')
        ++first;
    Float80Reading r;
    r.outcome = Float80Reading::Outcome::number;
    if (first == size) {
        r.value = Float80{0, static_cast<std::uint16_t>(p.negative ? Float80::kSignBit : 0)};
        return r;
    }
    std::int64_t last = size - 1;
    while (run[static_cast<std::size_t>(last)] == '0')
        --last;
    const std::int64_t count = last - first + 1;
    // value = digits first..last x 10^power
    std::int64_t power = p.exponent - static_cast<std::int64_t>(run.fraction.size()) + (size - 1 - last);

    if (count <= 19) {
        std::uint64_t m = 0;
        for (std::int64_t i = first; i <= last; ++i)
            m = m * 10 + static_cast<std::uint64_t>(run[static_cast<std::size_t>(i)] - '0');
        std::int64_t p10 = power; // trailing powers of ten go into m while it has room
        while (p10 > kMaxExactPow10 && m <= UINT64_MAX / 10) {
            m *= 10;
            --p10;
        }
        if (p10 >= -kMaxExactPow10 && p10 <= kMaxExactPow10) {
            // m and 10^|p10| are exact: one rounding, as the exact value's.
            unsigned flags = 0;
            const Float80 v = f80::fromUint64(m);
            r.value = p10 >= 0 ? f80::mul(v, kPow10[static_cast<std::size_t>(p10)], flags)
                               : f80::div(v, kPow10[static_cast<std::size_t>(-p10)], flags);
            if (p.negative)
                r.value.signExponent |= Float80::kSignBit;
            return r;
        }
    }
    return exactReading(p.negative, run, first, count, power);
}

DecimalDigits18 exactDigits18(double magnitude)
{
    const auto bits = f80::bitsOf(magnitude);
    const int biased = static_cast<int>(bits >> 52) & 0x7ff;
    std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
    int e = -1074;
    if (biased != 0) {
        m |= std::uint64_t(1) << 52;
        e = biased - 1075;
    }
    // floor(log10(magnitude)) is within one of k = floor(log2(magnitude) x log10(2)).
    const int log2 = 63 - std::countl_zero(m) + e;
    int k = (log2 * 78913) >> 18;
    constexpr std::uint64_t kTen17 = 100000000000000000ULL;
    constexpr std::uint64_t kTen18 = 1000000000000000000ULL;
    for (;;) {
        const std::uint64_t n = scaledRounded(m, e, 17 - k);
        if (n >= kTen18) // also where rounding carried into a 19th digit: one digit fewer then
            ++k;
        else if (n < kTen17)
            --k;
        else
            return {n, k};
    }
}

} // namespace kav
