// One line of batch input, whatever it holds: exactly one output line, which
// is a JSON object with a known status; a line that is not one JSON object
// (as the JSON library reads it) is refused; the time a line takes grows no
// faster than its length; never a crash.
//
// An input that starts with the byte 0xF7 (never part of a JSON text) is a
// recipe for a long line: 0xF7 S A 0xF7 B 0xF7 C gives A, then B repeated to
// 64 << (S % 8) bytes, or to 64 << (7 + S % 8) (up to a megabyte) when S is
// 0xF0 or more, then C: the fuzzer reaches wide, deep and long lines from
// short inputs, and the longest now and then, without spending most of its
// time on them.

#include "tools/CalcBatch.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr char kRecipe = '\xF7';

[[noreturn]] void fail(const char* what, std::string_view line, const std::string& output)
{
    std::fprintf(stderr, "batch_line_fuzzer: %s\n  line: %zu bytes: %.200s\n  output: %.2000s\n", what, line.size(),
                 std::string(line).c_str(), output.c_str());
    std::abort();
}

std::string lineOf(std::string_view data)
{
    if (data.size() < 2 || data[0] != kRecipe)
        return std::string(data);
    const auto size = static_cast<unsigned char>(data[1]);
    const std::size_t length = std::size_t{64} << (size < 0xF0 ? size % 8 : 7 + size % 8);
    data.remove_prefix(2);
    const std::size_t first = data.find(kRecipe);
    const std::size_t second = first == std::string_view::npos ? first : data.find(kRecipe, first + 1);
    if (second == std::string_view::npos)
        return std::string(data);
    const std::string_view head = data.substr(0, first), repeated = data.substr(first + 1, second - first - 1),
                           tail = data.substr(second + 1);
    std::string line(head);
    if (!repeated.empty())
        while (line.size() < length)
            line.append(repeated);
    return line.append(tail);
}

// Whether the JSON library reads `line` as one JSON object; nullptr when it
// cannot say (a number beyond the double range, which JSON allows).
const bool* libraryReadsOneObject(const std::string& line)
{
    static const bool yes = true, no = false;
    // The library takes a NUL byte for the end of the text and skips a
    // leading byte-order mark; neither is part of a JSON text.
    if (line.find('\0') != std::string::npos || line.rfind("\xEF\xBB\xBF", 0) == 0)
        return &no;
    try {
        return nlohmann::json::parse(line).is_object() ? &yes : &no;
    } catch (const nlohmann::json::out_of_range&) {
        return nullptr;
    } catch (const nlohmann::json::exception&) {
        return &no;
    }
}

double secondsToAnswer(kav::calc::Batch& batch, const std::string& line, kav::calc::TextBuffer& written)
{
    written.clear();
    const auto start = std::chrono::steady_clock::now();
    batch.answer(line, written);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string line = lineOf(std::string_view(reinterpret_cast<const char*>(data), size));
    // One batch for every input, as for the lines of one input stream, so
    // that the storage it keeps from line to line is fuzzed too.
    static kav::calc::Batch batch;
    kav::calc::TextBuffer written;
    // Linear time: a generous bound per byte (sanitizers included) above a
    // Run's fixed cost. A line over it is tried twice more before it counts,
    // so that a moment of a busy machine is not taken for a slow line.
    const double bound = 0.05 + 2e-6 * static_cast<double>(line.size());
    bool slow = true;
    for (int attempt = 0; attempt < 3 && slow; ++attempt)
        slow = secondsToAnswer(batch, line, written) > bound;
    const std::string output = written.str();
    if (slow)
        fail("the line took longer than its length allows, three times", line, output);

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
        if (answer["error"].get<std::string>().size() > 600)
            fail("an error that quotes more than an excerpt", line, output);
    } else if (s == "ok" || s == "rejected" || s == "error") {
        if (!answer.contains("results") || !answer.contains("messages") || !answer.contains("drawing"))
            fail("a Run's answer without results, messages or drawing", line, output);
        const bool* oneObject = libraryReadsOneObject(line);
        if (oneObject && !*oneObject)
            fail("a line that is not one JSON object was run", line, output);
        for (const auto& m : answer["messages"])
            if (m["text"].get<std::string>().size() > kav::calc::Batch::kMaxMessageBytes + 64)
                fail("a message that quotes more than an excerpt", line, output);
    } else {
        fail("unknown status", line, output);
    }
    return 0;
}
