// Hostile batch lines through the real pipe: each gets exactly one short
// answer, the line after it is answered as if it had not come, and the time
// a line takes grows with its length and no faster (the line against its
// double, with a generous bound).

#include "tools/BatchPipe.h"
#include "tools/CalcBatch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace kav::calc;

namespace {

const std::string kNext = R"({"kind": "schottky", "type": "p", "id": "next"})";

// A temporary file holding `text`, removed with it.
class TextFile {
public:
    explicit TextFile(const std::string& text = "")
    {
        char name[] = "/tmp/kavrelon-hostile-XXXXXX";
        const int fd = ::mkstemp(name);
        path_ = name;
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    ~TextFile() { ::unlink(path_.c_str()); }
    const std::string& path() const { return path_; }
    std::string text() const
    {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
};

struct Batched {
    BatchEnd end;
    std::vector<std::string> answers;
    double seconds;
};

// The whole input through runBatch, from a file into a file.
Batched batch(const std::string& input, const BatchOptions& options)
{
    const TextFile in(input), out;
    const int inFd = ::open(in.path().c_str(), O_RDONLY);
    const int outFd = ::open(out.path().c_str(), O_WRONLY | O_TRUNC);
    const auto start = std::chrono::steady_clock::now();
    const BatchEnd end = runBatch(inFd, outFd, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(inFd);
    ::close(outFd);
    Batched b{end, {}, seconds};
    const std::string text = out.text();
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        b.answers.push_back(text.substr(at, newline - at));
        at = newline == std::string::npos ? text.size() : newline + 1;
    }
    return b;
}

// The shortest of a few runs: a busy moment of the machine is not the line's.
double secondsFor(const std::string& input, const BatchOptions& options)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, batch(input, options).seconds);
    return best;
}

std::string repeated(const std::string& piece, std::size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// {"kind":"pn","junk":[...]} with `n` pieces in the array.
std::string junkArray(const std::string& piece, std::size_t n)
{
    return R"({"kind":"pn","junk":[)" + repeated(piece + ",", n) + piece + "]}";
}

struct Hostile {
    const char* what;
    std::function<std::string(std::size_t)> line; // the line of size n
    std::size_t n;                                // tried; its half and its double timed
    const char* status;                           // of the answer
    const char* error;                            // the start of its error, or of its first message's text
    std::size_t maxLine = std::size_t{64} << 20;
};

} // namespace

TEST(calc_batch_hostile, each_line_gets_one_short_answer_in_linear_time)
{
    const Hostile cases[] = {
        {"spaces before a request", [](std::size_t n) { return std::string(n, ' ') + R"({"kind":"pn"})"; }, 24 << 20,
         "ok", nullptr},
        {"a long applied voltage that is no number",
         [](std::size_t n) { return R"({"kind":"pn","inputs":{"va":")" + std::string(n, '1') + R"(x"}})"; }, 4 << 20,
         "error", "'111"},
        {"a long number, as the text of an input",
         [](std::size_t n) { return R"({"kind":"pn","inputs":{"va":1)" + std::string(n, '0') + "}}"; }, 4 << 20,
         "error", nullptr},
        {"a text made of escapes",
         [](std::size_t n) { return R"({"kind":"pn","inputs":{"nd":")" + repeated("\\u0041", n) + R"("}})"; }, 1 << 20,
         "error", "'AAAA"},
        {"a wide array of empty objects", [](std::size_t n) { return junkArray("{}", n); }, 1 << 20, "invalid_request",
         "more than 64 elements in one array"},
        {"an object of many members",
         [](std::size_t n) {
             std::string line = R"({"kind":"pn")";
             for (std::size_t i = 0; i < n; ++i)
                 line += ",\"a" + std::to_string(i) + "\":{}";
             return line + "}";
         },
         1 << 19, "invalid_request", "more than 64 members in one object"},
        {"many values in narrow containers", [](std::size_t n) { return junkArray("[0,0,0,0,0,0,0,0,0,0]", n); },
         1 << 18, "invalid_request", "more than 256 values in the line"},
        {"deep nesting", [](std::size_t n) { return R"({"kind":)" + std::string(n, '[') + std::string(n, ']') + "}"; },
         4 << 20, "invalid_request", "nested deeper than 8 levels"},
        {"a long kind", [](std::size_t n) { return R"({"kind":")" + std::string(n, 'x') + "\"}"; }, 4 << 20,
         "invalid_request", "unknown kind \"xxxx"},
        {"a long input name",
         [](std::size_t n) { return R"({"kind":"pn","inputs":{")" + std::string(n, 'y') + R"(":"1"}})"; }, 4 << 20,
         "invalid_request", "unknown input \"yyyy"},
        {"a member named twice after a long value",
         [](std::size_t n) { return R"({"kind":"pn","a":")" + std::string(n, 'z') + R"(","a":1})"; }, 4 << 20,
         "invalid_request", "member \"a\" given more than once"},
        {"a string that never ends", [](std::size_t n) { return R"({"kind":"pn","a":")" + std::string(n, 'z'); },
         4 << 20, "invalid_request", "not JSON: the line ends inside the string that starts at byte 18"},
        {"a byte that is not UTF-8 at the end of a long string",
         [](std::size_t n) { return R"({"kind":"pn","a":")" + std::string(n, 'z') + "\xff\"}"; }, 4 << 20,
         "invalid_request", "not JSON: the byte 0xFF in a string is not UTF-8 at byte "},
        {"a NUL byte between two requests",
         [](std::size_t n) { return R"({"kind":"pn"})" + std::string(1, '\0') + repeated(R"({"kind":"pn"})", n); },
         1 << 18, "invalid_request", "not JSON: more after the end of the value: found a NUL byte at byte 14"},
        {"a byte-order mark starting a line that is not the first",
         [](std::size_t n) { return "\xEF\xBB\xBF{\"kind\":\"pn\"}" + std::string(n, ' '); }, 4 << 20,
         "invalid_request", "not JSON: expected a value, found a byte-order mark (U+FEFF) at byte 1"},
        {"a line longer than the limit", [](std::size_t n) { return std::string(n, 'x'); }, 8 << 20, "invalid_request",
         "a line of ", BatchOptions::kDefaultMaxLineBytes},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        BatchOptions options;
        options.maxLineBytes = c.maxLine;
        options.drawing = false;
        // A first line, so that a byte-order mark is not at the start of
        // the input.
        const auto input = [&](std::size_t n) {
            return R"({"kind":"pn"})"
                   "\n"
                   + c.line(n) + "\n" + kNext + "\n";
        };

        const Batched b = batch(input(c.n), options);
        EXPECT_EQ(b.end, BatchEnd::Done);
        ASSERT_EQ(b.answers.size(), 3u);
        EXPECT_LT(b.answers[1].size(), 1000u) << b.answers[1].substr(0, 1000);
        const nlohmann::json answer = nlohmann::json::parse(b.answers[1]);
        EXPECT_EQ(answer.at("status"), c.status) << b.answers[1].substr(0, 1000);
        if (c.error) {
            const std::string said = answer.contains("error")
                                         ? answer.at("error").get<std::string>()
                                         : answer.at("messages").at(0).at("text").get<std::string>();
            EXPECT_EQ(said.substr(0, std::string(c.error).size()), c.error) << said;
        }
        // The next line is answered as if it had come alone.
        EXPECT_EQ(b.answers[2], batch(kNext + "\n", options).answers.at(0));

        // A line four times as long takes about four times as long where
        // the reading is linear, sixteen times where it is quadratic; the
        // bound in between leaves room for a busy machine.
        const double small = secondsFor(input(c.n / 2), options);
        const double large = secondsFor(input(2 * c.n), options);
        EXPECT_LT(large, 8 * small + 0.02)
            << "a line of " << c.n / 2 << " bytes took " << small << " s, four times as long " << large << " s";
    }
}
