// Any bytes as a C–V text: every line after the header is a point or an
// error with its own line number (none left out), the messages are safe for
// a terminal, and text read without errors is analysed and written in every
// format without a crash.

#include "tools/CalcOutput.h"
#include "tools/CvAnalysis.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what, std::string_view text)
{
    std::fprintf(stderr, "cv_file_fuzzer: %s\n  text: %zu bytes\n", what, text.size());
    std::abort();
}

bool isTerminalSafe(std::string_view text)
{
    return kav::calc::terminalSafe(text) == text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace kav::calc;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const CvData data = readCvData(text);

    // Where each line starts, and whether it is a comment.
    std::vector<bool> comment{false}; // line 0 is no line
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t first = text.find_first_not_of(" \t", start);
        comment.push_back(first < text.size() && text[first] == '#');
        const std::size_t end = text.find('\n', start);
        start = end == std::string_view::npos ? text.size() : end + 1;
    }
    const std::size_t lines = comment.size() - 1;
    std::size_t previous = 0, dataErrors = 0;
    bool headerError = false;
    for (const CvLineError& e : data.errors) {
        if (e.line > lines)
            fail("an error past the last line", text);
        if (e.line != 0 && e.line < previous)
            fail("errors out of order", text);
        previous = e.line;
        if (e.text.empty() || !isTerminalSafe(e.text))
            fail("an error text that is empty or unsafe for a terminal", text);
        headerError |= e.line == data.headerLine && e.line != 0;
        dataErrors += e.line > data.headerLine && !comment[e.line];
    }
    previous = data.headerLine;
    for (const CvPoint& p : data.points) {
        if (p.line <= previous || p.line > lines)
            fail("a point out of order or past the last line", text);
        previous = p.line;
        if (!(p.capacitance > 0))
            fail("a capacitance that is not positive", text);
    }
    if (data.headerLine != 0 && !headerError && data.points.size() + dataErrors != data.dataLines)
        fail("a data line that is neither a point nor an error", text);
    if (!data.errors.empty())
        return 0;
    if (data.unit == nullptr || !isTerminalSafe(data.voltageColumn) || !isTerminalSafe(data.capacitanceColumn))
        fail("data without its unit or with unsafe column names", text);

    CvSettings settings;
    settings.epsrText = "11.8";
    if (!data.unit->perArea)
        settings.areaText = "0.1";
    for (const kav::CapacitanceLaw* law : kav::capacitanceLaws()) {
        settings.law = law;
        CvReport report{"fuzz", data, analyseCv(data, settings)};
        if (report.analysis->rows.size() != data.points.size())
            fail("a point without its row", text);
        for (const Writer& w : writers()) {
            const std::string out = w.cv(report, {});
            if (out.empty() || out.back() != '\n')
                fail("an output without its last line end", text);
            if (w.format == Format::Json) {
                try {
                    (void)nlohmann::json::parse(out);
                } catch (const nlohmann::json::exception& e) {
                    fail(e.what(), text);
                }
            }
        }
    }
    return 0;
}
