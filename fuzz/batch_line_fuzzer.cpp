// One line of batch input, whatever it holds: exactly one output line, which
// is a JSON object with a known status, and never a crash.

#include "tools/CalcBatch.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, std::string_view line, const std::string& output)
{
    std::fprintf(stderr, "batch_line_fuzzer: %s\n  line: %zu bytes\n  output: %s\n", what, line.size(), output.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    // One batch for every input, as for the lines of one input stream, so
    // that the storage it keeps from line to line is fuzzed too.
    static kav::calc::Batch batch;
    kav::calc::TextBuffer written;
    batch.answer(line, written);
    const std::string output = written.str();

    if (output.empty())
        fail("empty output", line, output);
    if (output.find('\n') != std::string::npos || output.find('\r') != std::string::npos)
        fail("output is more than one line", line, output);

    // Well-formed JSON, valid UTF-8 included (the parser checks both).
    nlohmann::json answer;
    try {
        answer = nlohmann::json::parse(output);
    } catch (const nlohmann::json::exception& e) {
        fail(e.what(), line, output);
    }
    if (!answer.is_object())
        fail("output is not a JSON object", line, output);
    const auto status = answer.find("status");
    if (status == answer.end() || !status->is_string())
        fail("output has no status", line, output);
    const std::string s = status->get<std::string>();
    if (s == "invalid_request") {
        if (!answer.contains("error") || !answer["error"].is_string())
            fail("an invalid request without its error text", line, output);
    } else if (s == "ok" || s == "rejected" || s == "error") {
        if (!answer.contains("results") || !answer.contains("messages") || !answer.contains("drawing"))
            fail("a Run's answer without results, messages or drawing", line, output);
    } else {
        fail("unknown status", line, output);
    }
    return 0;
}
