// Number entry and display on arbitrary field texts, with a full stop and
// with a comma as the decimal separator.
//
// - Entry throws nothing but the conversion error, and its message is the
//   text exactly as typed inside the fixed Japanese sentence.
// - Storing an accepted value overflows exactly when it rounds past the
//   largest double.
// - The display text of a stored value is accepted again and reads back to a
//   value that displays the same, unless that 15-digit text itself lies past
//   the largest double (the display of values next to it).

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/NumberText.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, std::string_view text, const std::string& detail = {})
{
    std::fprintf(stderr, "number_text_fuzzer: %s\n  text: '%.*s' (%zu bytes)\n  separator: '%c'\n  %s\n", what,
                 static_cast<int>(text.size()), text.data(), text.size(), kav::decimalSeparator(), detail.c_str());
    std::abort();
}

// The one message a refused text may carry, built here from the sentence
// rather than by the code under test.
std::string expectedMessage(std::string_view text)
{
    return "'" + std::string(text) + "' は浮動小数点数ではありません";
}

// Half an ulp above the largest double: from here on a store overflows
// (the tie rounds to the even significand, which is 2^1024).
const long double kOverflowFrom = std::ldexp(1.0L, 1024) - std::ldexp(1.0L, 970);

enum class Entry { Accepted, Refused };

Entry enter(std::string_view text, long double& value)
{
    try {
        value = kav::numberFromText(text).v;
        return Entry::Accepted;
    } catch (const kav::EConvertError& e) {
        if (e.message() != expectedMessage(text))
            fail("conversion error with the wrong message", text, e.message());
        return Entry::Refused;
    } catch (const std::exception& e) {
        fail("number entry threw something other than the conversion error", text, e.what());
    } catch (...) {
        fail("number entry threw a non-standard exception", text);
    }
}

bool store(std::string_view text, long double value, double& stored)
{
    try {
        stored = kav::toDouble(kav::Ext(value));
    } catch (const kav::EOverflow&) {
        if (std::fabs(value) < kOverflowFrom)
            fail("store overflowed below the largest double", text);
        return false;
    } catch (const std::exception& e) {
        fail("store raised something other than overflow", text, e.what());
    }
    if (std::fabs(value) >= kOverflowFrom)
        fail("store did not overflow past the largest double", text);
    return true;
}

void check(std::string_view text)
{
    long double value = 0;
    if (enter(text, value) == Entry::Refused)
        return;
    if (std::isnan(value) || std::isinf(value))
        fail("number entry accepted a value outside the extended range", text);
    double stored = 0;
    if (!store(text, value, stored))
        return;

    const std::string shown = kav::textFromNumber(stored);
    long double again = 0;
    if (enter(shown, again) == Entry::Refused)
        fail("the display text is refused by number entry", text, "display: " + shown);
    double storedAgain = 0;
    if (!store(shown, again, storedAgain)) {
        // Only the 15-digit rounding of the largest doubles lies past them.
        const std::string largest = std::string("1") + kav::decimalSeparator() + "79769313486232E308";
        if (shown != largest && shown != "-" + largest)
            fail("the display text overflows on store", text, "display: " + shown);
        return;
    }
    const std::string shownAgain = kav::textFromNumber(storedAgain);
    if (shownAgain != shown)
        fail("the display text does not read back to itself", text,
             "display: " + shown + ", read back and shown: " + shownAgain);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (char separator : {'.', ','}) {
        kav::setDecimalSeparator(separator);
        check(text);
    }
    kav::setDecimalSeparator('.');
    return 0;
}
