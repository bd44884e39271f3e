// Any bytes as a sweep's FROM:TO:STEP: either one usage error with a short
// message, or a range that starts at FROM, steps by STEP, ends within TO and
// has every point that lies there; and the rule is the same for both signs
// (the range with FROM, TO and STEP negated is taken or refused alike, with
// as many points).

#include "tools/CalcSweep.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kav::calc;

// Few enough that a fuzzed range meets the limit often.
constexpr std::uint64_t kMaxPoints = 5000;

[[noreturn]] void fail(const char* what, std::string_view text)
{
    std::fprintf(stderr, "sweep_range_fuzzer: %s\n  text: '%s'\n", what, terminalSafe(text).c_str());
    std::abort();
}

std::optional<VoltageRange> parsed(std::string_view text, std::string& error)
{
    try {
        return parseVoltageRange(text, kMaxPoints);
    } catch (const SweepError& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::vector<std::string_view> parts(std::string_view text)
{
    std::vector<std::string_view> out;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        out.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos)
            return out;
        start = colon + 1;
    }
}

bool isDecimal(std::string_view text)
{
    try {
        parseDecimal(text, "X");
        return true;
    } catch (const SweepError&) {
        return false;
    }
}

// The same decimal with the other sign, as typed.
std::string negated(std::string_view text)
{
    if (text.starts_with('-'))
        return std::string(text.substr(1));
    if (text.starts_with('+'))
        return "-" + std::string(text.substr(1));
    return "-" + std::string(text);
}

Decimal plus(const Decimal& a, __int128 digits, int exponent)
{
    // Both on the smaller exponent; the ranges keep these small.
    Decimal x = a, y{digits, exponent};
    while (x.exponent > y.exponent) {
        x.digits *= 10;
        --x.exponent;
    }
    while (y.exponent > x.exponent) {
        y.digits *= 10;
        --y.exponent;
    }
    return {x.digits + y.digits, x.exponent};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size > 4000)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    std::string error;
    const std::optional<VoltageRange> range = parsed(text, error);
    const std::vector<std::string_view> p = parts(text);

    if (!range) {
        // The message quotes an excerpt of the text, never all of it (the
        // tool escapes it for the terminal when it prints it).
        if (error.empty() || error.size() > 400)
            fail("a refusal without a short message", text);
    } else {
        if (p.size() != 3)
            fail("a range taken that is not three parts", text);
        const Decimal from = parseDecimal(p[0], "FROM"), to = parseDecimal(p[1], "TO");
        const Decimal step = parseDecimal(p[2], "STEP");
        if (range->count < 1 || range->count > kMaxPoints)
            fail("a point count outside 1..the limit", text);
        const Decimal first = range->value(0), last = range->value(range->count - 1);
        if (compare(first, from) != 0)
            fail("the first voltage is not FROM", text);
        const int direction = compare(to, from) != 0 ? compare(to, from) : (step.digits > 0 ? 1 : -1);
        if (compare(last, from) == -direction || compare(last, to) == direction)
            fail("the last voltage lies outside FROM..TO", text);
        if (range->count > 1 && compare(plus(range->value(range->count - 2), step.digits, step.exponent), last) != 0)
            fail("the last two voltages are not one STEP apart", text);
        if (compare(plus(last, step.digits, step.exponent), to) != direction)
            fail("a further step would still lie within TO", text);
    }

    // The mirror image, where each part is a decimal on its own.
    if (p.size() == 3 && isDecimal(p[0]) && isDecimal(p[1]) && isDecimal(p[2])) {
        const std::string mirror = negated(p[0]) + ":" + negated(p[1]) + ":" + negated(p[2]);
        std::string mirrorError;
        const std::optional<VoltageRange> other = parsed(mirror, mirrorError);
        if (range.has_value() != other.has_value())
            fail("the range and its mirror image are not taken alike", text);
        if (range && range->count != other->count)
            fail("the range and its mirror image have different point counts", text);
    }
    return 0;
}
