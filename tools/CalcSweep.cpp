#include "tools/CalcSweep.h"

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/NumberText.h"
#include "common/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kav::calc {

namespace {

constexpr int kMaxDigits = 30;
constexpr int kMaxExponent = 40;
// Aligned to a common exponent, a value stays below 10^37, far inside the
// 128-bit range even after adding two of them.
constexpr int kMaxAlignedDigits = 37;

// n must stay at 38 or below: a signed 128-bit integer ends near 1.7 × 10^38. Callers keep to this
// through kMaxAlignedDigits or by aligning only values of equal order.
__int128 power10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

int digitCount(__int128 v)
{
    if (v < 0)
        v = -v;
    int n = 0;
    while (v != 0) {
        v /= 10;
        ++n;
    }
    return n;
}

// `value` with `exponent` lowered to `target`, or nullopt if too long.
std::optional<__int128> aligned(const Decimal& value, int target)
{
    if (value.digits == 0)
        return 0; // zero has every exponent: 0 must not limit the places of the others
    const int shift = value.exponent - target;
    if (digitCount(value.digits) + shift > kMaxAlignedDigits)
        return std::nullopt;
    return value.digits * power10(shift);
}

std::string digitsText(__int128 v)
{
    if (v == 0)
        return "0";
    const bool negative = v < 0;
    std::string s;
    while (v != 0) {
        // The remainder takes the sign of v, so each digit is made positive on its own and v
        // itself need not be negated. Digits come out last first, which is why the sign is
        // appended at the end and the whole text reversed.
        const int d = static_cast<int>(v % 10);
        s += static_cast<char>('0' + (d < 0 ? -d : d));
        v /= 10;
    }
    if (negative)
        s += '-';
    std::reverse(s.begin(), s.end());
    return s;
}

// Empty parts are kept: n separators give n + 1 parts, so "0::1" yields three, and parseDecimal
// then refuses the empty one.
std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

double number(const std::string& text)
{
    return toDouble(numberFromText(text));
}

} // namespace

Decimal parseDecimal(std::string_view text, std::string_view what)
{
    const auto bad = [&] { return SweepError(std::string(what) + " '" + excerpt(text) + "' is not a decimal number"); };
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    __int128 digits = 0;
    int significant = 0, exponent = 0;
    bool anyDigit = false;
    const auto takeDigit = [&](char c) {
        anyDigit = true;
        if (digits == 0 && c == '0')
            return; // leading zeros count for nothing
        if (++significant > kMaxDigits)
            throw SweepError(std::string(what) + " '" + excerpt(text) + "' has more than " + std::to_string(kMaxDigits)
                             + " digits");
        digits = digits * 10 + (c - '0');
    };
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        takeDigit(text[i++]);
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            takeDigit(text[i++]);
            --exponent;
        }
    }
    if (!anyDigit)
        throw bad();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        if (i == text.size())
            throw bad();
        int e = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            e = std::min(e * 10 + (text[i++] - '0'), 10000);
        }
        exponent += negativeExponent ? -e : e;
    }
    if (i != text.size())
        throw bad();
    // Trailing zeros of the digits go into the exponent.
    while (digits != 0 && digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    if (digits == 0)
        exponent = 0;
    if (exponent > kMaxExponent || exponent < -kMaxExponent)
        throw SweepError(std::string(what) + " '" + excerpt(text) + "' is out of range");
    return Decimal{negative ? -digits : digits, exponent};
}

// Signs decide first, then the position of the leading digit, then the aligned digits. For 1.5 and
// 1.25 both orders are 1, so 150 is compared with 125 and the result is 1.
int compare(const Decimal& a, const Decimal& b)
{
    const int sa = a.digits < 0 ? -1 : a.digits > 0, sb = b.digits < 0 ? -1 : b.digits > 0;
    if (sa != sb || sa == 0)
        return sa < sb ? -1 : sa > sb ? 1 : 0;
    // Same sign: compare the magnitudes by their order first, so that only
    // values of the same order are aligned (which then always fits).
    const __int128 ma = a.digits < 0 ? -a.digits : a.digits, mb = b.digits < 0 ? -b.digits : b.digits;
    const int oa = digitCount(ma) + a.exponent, ob = digitCount(mb) + b.exponent;
    int magnitude = 0;
    if (oa != ob) {
        magnitude = oa < ob ? -1 : 1;
    } else {
        const int target = std::min(a.exponent, b.exponent);
        const __int128 x = ma * power10(a.exponent - target), y = mb * power10(b.exponent - target);
        magnitude = x < y ? -1 : x > y ? 1 : 0;
    }
    // Among negative values the larger magnitude is the smaller number, so the sign turns the
    // result round.
    return sa * magnitude;
}

std::string decimalText(const Decimal& value)
{
    if (value.digits == 0)
        return "0";
    std::string s = digitsText(value.digits < 0 ? -value.digits : value.digits);
    if (value.exponent >= 0) {
        s.append(static_cast<std::size_t>(value.exponent), '0');
    } else {
        const auto fraction = static_cast<std::size_t>(-value.exponent);
        // Pads with zeros until one digit stands before the point: 5 × 10^-3 becomes "0005", then
        // "0.005".
        if (s.size() <= fraction)
            s.insert(0, fraction - s.size() + 1, '0');
        s.insert(s.size() - fraction, ".");
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    return value.digits < 0 ? "-" + s : s;
}

VoltageRange parseVoltageRange(std::string_view text, std::uint64_t maxPoints)
{
    const std::vector<std::string> parts = split(text, ':');
    if (parts.size() != 3)
        throw SweepError("--va takes FROM:TO:STEP, not '" + excerpt(text) + "'");
    const Decimal from = parseDecimal(parts[0], "FROM");
    const Decimal to = parseDecimal(parts[1], "TO");
    const Decimal step = parseDecimal(parts[2], "STEP");
    if (step.digits == 0)
        throw SweepError("STEP must not be zero");

    const int e = std::min({from.exponent, to.exponent, step.exponent});
    const auto f = aligned(from, e), t = aligned(to, e), s = aligned(step, e);
    if (!f || !t || !s)
        throw SweepError("FROM:TO:STEP '" + excerpt(text) + "' spans too many decimal places");
    const __int128 span = *t - *f;
    if ((span > 0 && *s < 0) || (span < 0 && *s > 0))
        throw SweepError("STEP " + excerpt(parts[2]) + " leads away from TO");
    const __int128 points = span / *s + 1; // whole steps from FROM towards TO, and FROM
    if (points > static_cast<__int128>(maxPoints))
        throw SweepError("--va '" + excerpt(text) + "' gives " + digitsText(points) + " points, more than "
                         + std::to_string(maxPoints) + " (--max-points N allows more)");

    VoltageRange range;
    range.text = std::string(text);
    range.count = static_cast<std::uint64_t>(points);
    range.first = *f;
    range.step = *s;
    range.exponent = e;
    return range;
}

Decimal VoltageRange::value(std::uint64_t k) const
{
    Decimal v{first + static_cast<__int128>(k) * step, exponent};
    while (v.digits != 0 && v.digits % 10 == 0) {
        v.digits /= 10;
        ++v.exponent;
    }
    if (v.digits == 0)
        v.exponent = 0;
    return v;
}

// The pointer refers into kind.inputs, and runSweep subtracts the start of that array to get an
// index.
const KindInput* voltageInput(const DiodeKind& kind)
{
    for (const KindInput& input : kind.inputs)
        if (input.role == InputRole::AppliedVoltage)
            return &input;
    return nullptr;
}

std::vector<std::size_t> sweepColumns(const DiodeKind& kind)
{
    std::vector<std::size_t> columns;
    // Roles form the outer loop, so the column order is that of this list, whatever the order of
    // the kind's results. A role held by several results yields a column for each.
    for (ResultRole role : {ResultRole::BiasWidth, ResultRole::BiasSideWidth, ResultRole::BiasCapacitance})
        for (std::size_t i = 0; i < kind.results.size(); ++i)
            if (kind.results[i].role == role)
                columns.push_back(i);
    return columns;
}

Status Sweep::worst() const
{
    Status worst = Status::Ok;
    for (const SweepPoint& p : points) {
        if (p.result.status == Status::Error)
            return Status::Error;
        // The search goes on after a rejection, because a later error outranks it. A sweep without
        // points is Ok.
        if (p.result.status == Status::Rejected)
            worst = Status::Rejected;
    }
    return worst;
}

std::string sweepInputError(const Request& request)
{
    const DiodeKind& kind = *request.kind;
    for (std::size_t i = 0; i < kind.inputs.size(); ++i) {
        const KindInput& input = kind.inputs[i];
        if (input.role == InputRole::AppliedVoltage || input.takesWords || !kind.reads(input, request.type))
            continue;
        const std::string shown = "--" + std::string(input.name) + " '" + excerpt(request.texts[i]) + "'";
        try {
            fpu::resetEnvironment();
            number(request.texts[i]);
        } catch (const EConvertError&) {
            return shown + " is not a number";
        } catch (const EOverflow&) {
            return shown + " is beyond the range of a double";
        } catch (const Exception& e) {
            return shown + ": " + e.message();
        }
    }
    return "";
}

SweepRun::SweepRun(const Request& request, const VoltageRange& range)
    : range_(range),
      request_(request),
      va_(static_cast<std::size_t>(voltageInput(*request.kind) - request.kind->inputs.data()))
{
}

bool SweepRun::next()
{
    if (done_ == range_.count)
        return false;
    const DiodeKind& kind = *request_.kind;
    SweepPoint& p = point_;
    p.va = range_.value(done_++);
    p.vaText = decimalText(p.va);
    request_.texts[va_] = p.vaText;
    runner_.run(request_, p.result, false);
    p.inverse = std::numeric_limits<double>::quiet_NaN();
    p.inverseRange = InverseRange::Normal;
    const double c = p.result.value(kind, ResultRole::BiasCapacitance);
    if (p.result.status == Status::Ok && std::isfinite(c) && c != 0) {
        fpu::UncheckedArithmetic unchecked; // a capacitance too small to square gives an infinity
        const Inverse inverse = inverseOf(Ext(c) * kExtPico, kind.law().power);
        p.inverse = inverse.value;
        p.inverseRange = inverse.range;
    }
    return true;
}

Inverse inverseOf(Ext farads, int power)
{
    fpu::UncheckedArithmetic unchecked;
    Ext product = farads;
    for (int k = 1; k < power; ++k)
        product = product * farads;
    const Ext exact = Ext(1) / product;
    const double value = toDouble(exact);
    if (std::isinf(value))
        return {value, InverseRange::Overflow};
    if (!isZero(exact) && !std::isnormal(value))
        return {value, InverseRange::Underflow};
    return {value, InverseRange::Normal};
}

void SweepMessages::add(const SweepPoint& point)
{
    for (const RunMessage& m : point.result.messages) {
        auto said = std::find_if(said_.begin(), said_.end(), [&](const Said& s) { return s.message.key == m.key; });
        if (said == said_.end())
            said = said_.insert(said_.end(), Said{point.vaText, m, 0});
        ++said->points;
    }
}

std::vector<std::string> SweepMessages::lines() const
{
    std::vector<std::string> lines;
    for (const Said& s : said_) {
        std::string line = "Va " + s.firstVa;
        if (s.points > 1)
            line += " and " + std::to_string(s.points - 1) + " more voltage" + (s.points > 2 ? "s" : "");
        lines.push_back(line + ": " + s.message.key + ": " + explained(s.message));
    }
    return lines;
}

Sweep runSweep(const Request& request, const VoltageRange& range)
{
    Sweep sweep;
    sweep.request = request;
    sweep.range = range;
    SweepRun run(sweep.request, sweep.range);
    while (run.next())
        sweep.points.push_back(run.point());
    return sweep;
}

FitRange parseFitRange(std::string_view text)
{
    const std::vector<std::string> parts = split(text, ':');
    if (parts.size() != 2)
        throw SweepError("--fit-range takes A:B, not '" + excerpt(text) + "'");
    FitRange range{std::string(text), parseDecimal(parts[0], "A"), parseDecimal(parts[1], "B")};
    if (compare(range.from, range.to) > 0)
        throw SweepError("--fit-range A:B needs A not above B, not '" + excerpt(text) + "'");
    return range;
}

std::string fitRangeText(const std::optional<FitRange>& range)
{
    return range ? decimalText(range->from) + " <= Va <= " + decimalText(range->to) : "Va <= 0";
}

std::string fitFailure(const LineFit& line, const CapacitanceLaw& law, const std::string& rangeText,
                       std::size_t underflows, std::size_t overflows)
{
    // A value beyond the double range is no value to fit: said as such, not
    // taken as a constant 0 or left out quietly.
    if (underflows + overflows > 0) {
        const std::size_t bad = underflows + overflows;
        return std::string(law.inverseText) + " "
               + (underflows ? "underflows to 0 or below the normal doubles" : "overflows") + " at "
               + std::to_string(bad) + " of " + std::to_string(bad + line.points) + " computed points with " + rangeText
               + " (the capacitance is too " + (underflows ? "large" : "small") + " for a double): no fit";
    }
    switch (line.outcome) {
    case LineFit::Outcome::Fitted:
        return "";
    case LineFit::Outcome::TooFewPoints:
        return "the fit needs two computed points with " + rangeText + ", found " + std::to_string(line.points);
    case LineFit::Outcome::SameX:
        return "every point with " + rangeText + " has the same voltage: no slope";
    case LineFit::Outcome::SameY:
        return std::string(law.inverseText) + " is the same at every point with " + rangeText + ": no slope";
    }
    return "no line";
}

FitSums::FitSums(std::optional<FitRange> range) : range_(std::move(range))
{
}

void FitSums::add(const SweepPoint& p)
{
    const bool inside = range_ ? compare(p.va, range_->from) >= 0 && compare(p.va, range_->to) <= 0 : p.va.digits <= 0;
    if (!inside || p.result.status != Status::Ok || std::isnan(p.inverse))
        return;
    if (p.inverseRange != InverseRange::Normal) {
        ++(p.inverseRange == InverseRange::Underflow ? underflows_ : overflows_);
        return;
    }
    sums_.add(number(p.vaText), p.inverse);
}

Fit FitSums::fit(const Request& request) const
{
    Fit fit;
    fit.law = &request.kind->law();
    fit.rangeText = fitRangeText(range_);
    const LineFit line = sums_.fit();
    fit.points = line.points;
    fit.error = fitFailure(line, *fit.law, fit.rangeText, underflows_, overflows_);
    if (!fit.error.empty())
        return fit;

    // In the Runs' extended arithmetic, its faults no errors.
    fpu::UncheckedArithmetic unchecked;
    // The permittivity and the area as the Run stores them.
    Ext eps = 0, area = 0;
    for (std::size_t i = 0; i < request.kind->inputs.size(); ++i) {
        const KindInput& input = request.kind->inputs[i];
        if (input.role == InputRole::RelativePermittivity)
            eps = toDouble(Ext(number(request.texts[i])) * physics::kEps0);
        else if (input.role == InputRole::Area)
            area = toDouble(Ext(number(request.texts[i])) * physics::kSquareMmToSquareM);
    }

    fit.slope = toDouble(line.slope);
    fit.intercept = toDouble(line.intercept);
    fit.vbi = toDouble(line.crossing);
    fit.doping = toDouble(fit.law->doping(abs(line.slope), eps, area));
    fit.r2 = line.r2;
    return fit;
}

Fit fitSweep(const Sweep& sweep, const std::optional<FitRange>& range)
{
    FitSums sums(range);
    for (const SweepPoint& p : sweep.points)
        sums.add(p);
    return sums.fit(sweep.request);
}

std::vector<FitField> fitFields(const Fit& fit)
{
    const CapacitanceLaw& law = *fit.law;
    return {
        {"intercept_V", "intercept on the voltage axis", "V", fit.vbi},
        {law.dopingKey, law.dopingLabel, law.dopingUnit, fit.doping},
        {"r2", "R^2", "", fit.r2},
        {law.slopeKey, "slope", law.slopeUnit, fit.slope},
        {law.interceptKey, law.interceptLabel, law.inverseUnit, fit.intercept},
    };
}

std::string fitHeading(const CapacitanceLaw& law, std::size_t points, const std::string& rangeText)
{
    return "fit of " + std::string(law.inverseText) + " against Va, " + std::to_string(points) + " points with "
           + rangeText;
}

std::string fitHeading(const Fit& fit)
{
    return fitHeading(*fit.law, fit.points, fit.rangeText);
}

} // namespace kav::calc
