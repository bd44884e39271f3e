#include "tools/BatchPipe.h"
#include "tools/CalcBatch.h"
#include "tools/CalcJson.h"

#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"
#include "tests/cli/JsonReference.h"
#include "tests/cli/RequestReference.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <optional>
#include <random>
#include <string>

using namespace kav;
using namespace kav::calc;

namespace {

// One end of a pipe to the batch, read with a time limit, so a missing
// answer fails the test instead of hanging it.
class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    int readEnd() const { return fds_[0]; }
    int writeEnd() const { return fds_[1]; }
    void closeRead() { closeFd(fds_[0]); }
    void closeWrite() { closeFd(fds_[1]); }

    void write(const std::string& text)
    {
        ASSERT_EQ(::write(fds_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Everything that arrives until `lines` newlines have come, or until
    // nothing more arrives within the time limit.
    std::string readLines(int lines, int waitMs = 20000)
    {
        std::string got;
        while (std::count(got.begin(), got.end(), '\n') < lines) {
            pollfd p{fds_[0], POLLIN, 0};
            if (::poll(&p, 1, waitMs) <= 0)
                break;
            char buffer[4096];
            const ssize_t n = ::read(fds_[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    // True if nothing is there to read within `waitMs`.
    bool quiet(int waitMs)
    {
        pollfd p{fds_[0], POLLIN, 0};
        return ::poll(&p, 1, waitMs) == 0;
    }

private:
    static void closeFd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fds_[2] = {-1, -1};
};

// The answer of a batch to one line.
std::string answerLine(std::string_view line)
{
    Batch batch;
    TextBuffer out;
    batch.answer(line, out);
    return out.str();
}

// The line the tool writes for a Run.
std::string runLine(const Request& request, const Result& result, bool drawing = true)
{
    TextBuffer out;
    appendRunJson(out, request, result, drawing);
    return out.str();
}

const std::string kPn = R"({"kind": "pn", "inputs": {"va": "-5"}})";
const std::string kSchottky = R"({"kind": "schottky", "type": "p"})";

} // namespace

// A script sends a line, waits for its answer, then sends the next: each
// answer must arrive while the tool waits for more input.
TEST(calc_batch_pipe, every_answer_arrives_before_the_tool_waits)
{
    Pipe requests, answers;
    auto batch = std::async(std::launch::async, [&] { return runBatch(requests.readEnd(), answers.writeEnd()); });

    requests.write(kPn + "\n");
    EXPECT_EQ(answers.readLines(1), answerLine(kPn) + "\n");

    // Half a line is no request yet; the rest of it is.
    requests.write(kSchottky.substr(0, 10));
    EXPECT_TRUE(answers.quiet(200));
    requests.write(kSchottky.substr(10) + "\n\n");
    EXPECT_EQ(answers.readLines(2), answerLine(kSchottky) + "\n" + answerLine("") + "\n");

    // A last line without its newline is answered at the end of the input.
    requests.write("{\"kind\": \"pn\"}");
    requests.closeWrite();
    EXPECT_EQ(answers.readLines(1), answerLine("{\"kind\": \"pn\"}") + "\n");
    EXPECT_EQ(batch.get(), BatchEnd::Done);
    answers.closeWrite();
    EXPECT_EQ(answers.readLines(1, 1000), "");
}

// Many lines in one piece come back in order, one answer each, however
// the writes are cut.
TEST(calc_batch_pipe, a_long_input_is_answered_line_by_line_in_order)
{
    std::string input, expected;
    for (int i = 0; i < 400; ++i) {
        const std::string line = i % 3 ? kPn : i % 2 ? kSchottky : "not json";
        input += line + "\n";
        expected += answerLine(line) + "\n";
    }
    Pipe requests, answers;
    auto batch = std::async(std::launch::async, [&] { return runBatch(requests.readEnd(), answers.writeEnd()); });
    auto reader = std::async(std::launch::async, [&] { return answers.readLines(400); });
    for (std::size_t at = 0; at < input.size(); at += 997)
        requests.write(input.substr(at, 997));
    requests.closeWrite();
    EXPECT_EQ(batch.get(), BatchEnd::Done);
    EXPECT_EQ(reader.get(), expected);
}

namespace {

// Resident memory of this process in kB.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace

// Once a long line is answered, the batch gives back what it took: waiting
// for the next line, it holds little more than before the long one.
TEST(calc_batch_pipe, the_memory_of_a_long_line_is_given_back)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer holds freed memory back on purpose";
#endif
    Pipe requests, answers;
    BatchOptions options;
    options.maxLineBytes = 64 << 20;
    auto batch
        = std::async(std::launch::async, [&] { return runBatch(requests.readEnd(), answers.writeEnd(), options); });
    requests.write(kPn + "\n");
    ASSERT_EQ(answers.readLines(1), answerLine(kPn) + "\n");
    const long before = residentKb();
    {
        const std::string text(40 << 20, '1');
        requests.write(R"({"kind": "pn", "inputs": {"va": ")" + text + "x\"}}\n");
    }
    const std::string answer = answers.readLines(1);
    EXPECT_NE(answer.find("bytes left out"), std::string::npos) << answer.substr(0, 500);
    const long after = residentKb();
    EXPECT_LT(after, before + 16 * 1024) << "resident " << before << " kB before a line of 40 MB, " << after
                                         << " kB after it";
    requests.closeWrite();
    EXPECT_EQ(batch.get(), BatchEnd::Done);
}

TEST(calc_batch_pipe, failed_writes_and_reads_are_reported)
{
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    Pipe requests;
    requests.write(kPn + "\n");
    requests.closeWrite();
    EXPECT_EQ(runBatch(requests.readEnd(), full), BatchEnd::CannotWrite);
    ::close(full);

    Pipe answers;
    const int notReadable = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(notReadable, 0);
    EXPECT_EQ(runBatch(notReadable, answers.writeEnd()), BatchEnd::CannotRead);
    ::close(notReadable);
}

// The writer that builds no document gives the library's text, byte for
// byte, for Runs of every status and for texts that need escaping: typed
// text comes back in the error messages.
TEST(calc_run_json, direct_writer_matches_the_document)
{
    const std::string pieces[] = {"1",    "0.5", "-5",   "1e15",     "1e18", "e", "\"", "\\",    "\t",  "\x01", "\x1f",
                                  "\x7f", "あ",  "\xff", "\xe3\x81", "<b>",  " ", "0",  "1e400", "nan", ".",    "5"};
    std::mt19937 rng(20261216);
    const auto randomText = [&] {
        std::string t;
        for (int k = std::uniform_int_distribution<int>(0, 3)(rng); k > 0; --k)
            t += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(rng)];
        return t;
    };
    int statuses[3] = {};
    for (int i = 0; i < 3000; ++i) {
        const DiodeKind& kind = i % 2 ? pnKind() : schottkyKind();
        Request request(kind);
        if (!kind.types.empty())
            request.type = &kind.types[(i / 2) % kind.types.size()];
        for (const KindInput& input : kind.inputs)
            if (std::uniform_int_distribution<int>(0, 2)(rng) == 0)
                request.set(input.name, randomText());
        if (i % 10 == 0)
            request.set("va", "5"); // beyond the diffusion potential: refused
        const Result r = run(request);
        ++statuses[static_cast<int>(r.status)];
        for (const bool drawing : {true, false})
            ASSERT_EQ(runLine(request, r, drawing), reference::dumpLine(reference::runObject(request, r, drawing)));
    }
    // Each status came up often enough to count.
    for (const int count : statuses)
        EXPECT_GT(count, 100);
}

// Texts at the edges of escaping and of UTF-8, in a message and a drawing
// text: the writer and the library agree on every one.
TEST(calc_run_json, direct_writer_escapes_like_the_library)
{
    const std::string texts[]
        = {"", "plain", "\"quoted\"", "back\\slash", std::string("nul\0inside", 10), "\b\f\n\r\t", "\x01\x1f\x7f",
           "空乏層", "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf", "\xc2\x80\xdf\xbf", "\xe0\xa0\x80\xed\x9f\xbf",
           // not UTF-8: overlong forms, surrogates, past U+10FFFF, cut short, stray bytes
           "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf5\x80", "\xe3\x81", "a\xe3\x81\"",
           "\xff\xfe", "\x80", "\xe3\x81\xe3\x81\x82", "x\xf0\x9f\x98", "\xc2"};
    const Request request(pnKind());
    for (const std::string& text : texts) {
        Result r;
        r.results.assign(pnKind().results.size(), std::nullopt);
        r.results[0] = text;
        r.pixels.assign(pnKind().pixels.size(), -2147483647 - 1);
        r.messages.push_back({"error", "error", text});
        r.strokes.push_back(Stroke{Stroke::Kind::Text, {}, PenStyle::Solid, 1, 2, 0, 0, text});
        EXPECT_EQ(runLine(request, r), reference::dumpLine(reference::runObject(request, r)))
            << testing::PrintToString(text);
        // And so in a line that is not a valid request, which quotes what it
        // was sent.
        TextBuffer invalid;
        appendInvalidRequestJson(invalid, text);
        EXPECT_EQ(invalid.str(), reference::dumpLine(reference::Json{{"status", "invalid_request"}, {"error", text}}))
            << testing::PrintToString(text);
    }
}

// The tool's reader and the JSON library's document agree on every line
// built from pieces of valid and broken requests, in random order: the same
// request where both read one, an error from both otherwise.
TEST(calc_batch_requests, reader_agrees_with_the_library)
{
    for (const char* line :
         {R"({"kind": "pn"})", R"( {"kind":"pn","inputs":{"va":"-5","na":"1e18"}} )",
          R"({"inputs": {"na": "1e17"}, "type": "p", "kind": "schottky"})", "{\"kind\":\t\"schottky\",\"inputs\":{}}\r",
          R"({"kind":"pn","inputs":{"va":-5}})", R"({"id": "x\u00e9", "kind": "pn", "inputs": {"v\u0061": 0.5}})"}) {
        const reference::ReadRequest expected = reference::readRequest(line);
        ASSERT_EQ(expected.reading, reference::Reading::Valid) << line;
        EXPECT_EQ(readRequest(line), expected.request) << line;
    }

    // Requests of members drawn from small pools, some then damaged by one
    // inserted piece.
    const std::vector<std::string> names = {"\"kind\"", "\"type\"", "\"inputs\"", "\"kind\"", "\"Kind\"", "\"id\""};
    const std::vector<std::string> values
        = {"\"pn\"", "\"schottky\"", "\"n\"", "\"p\"", "\"x\"", "1", "null", "\"\"", "[1,{}]", "-0.5", "{\"a\":[]}"};
    const std::vector<std::string> inputNames = {"\"va\"", "\"na\"", "\"nd\"", "\"area\"", "\"Va\"", "\"v\\u0061\""};
    const std::vector<std::string> texts
        = {"\"-5\"", "\"1e17\"", "\"\"", "\" 0.5 \"", "\"a\\\"b\"", "\"\xe3\x81\x82\"", "5", "-5", "0.25", "true"};
    const std::vector<std::string> damage = {",",
                                             ":",
                                             "{",
                                             "}",
                                             "\"",
                                             "\\",
                                             " ",
                                             "\t",
                                             "[1]",
                                             "\x01",
                                             "\xff",
                                             std::string(1, '\0'),
                                             "\xEF\xBB\xBF",
                                             "\xe3\x81",
                                             "01",
                                             "-",
                                             "1.",
                                             "\\u12",
                                             "\\ud800",
                                             "\x7f",
                                             "tru",
                                             "nul"};
    std::mt19937 rng(7);
    const auto pick = [&rng](const std::vector<std::string>& pool) {
        return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
    };
    const auto space = [&rng] { return std::string(std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? " " : ""); };
    int valid = 0, invalid = 0;
    for (int i = 0; i < 100000; ++i) {
        std::string line = space() + "{";
        for (int m = std::uniform_int_distribution<int>(1, 3)(rng); m > 0; --m) {
            const std::string name = pick(names);
            line += space() + name + space() + ":" + space();
            if (name == "\"inputs\"" && std::uniform_int_distribution<int>(0, 4)(rng) != 0) {
                line += "{";
                for (int k = std::uniform_int_distribution<int>(0, 3)(rng); k > 0; --k)
                    line += pick(inputNames) + ":" + space() + pick(texts) + (k > 1 ? "," : "");
                line += "}";
            } else {
                line += pick(values);
            }
            line += m > 1 ? "," : "";
        }
        line += "}" + std::string(space());
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0)
            line.insert(std::uniform_int_distribution<std::size_t>(0, line.size())(rng), pick(damage));
        const reference::ReadRequest expected = reference::readRequest(line);
        ASSERT_NE(expected.reading, reference::Reading::Unknown) << line;
        if (expected.reading == reference::Reading::Valid) {
            ++valid;
            Request read;
            ASSERT_NO_THROW(read = readRequest(line)) << line;
            ASSERT_EQ(read, expected.request) << line;
        } else {
            ++invalid;
            ASSERT_THROW(readRequest(line), RequestError) << line;
        }
    }
    // Both kinds of line came up often enough to count.
    EXPECT_GT(valid, 1000);
    EXPECT_GT(invalid, 1000);
}

// Batch lines reuse one result from line to line: whatever came before, a
// line's answer is that of a fresh Run of its request as the library reads
// it, written through the library's document.
TEST(calc_batch_requests, answers_do_not_depend_on_earlier_lines)
{
    const std::string lines[] = {
        R"({"kind": "pn"})",
        R"({"kind": "pn", "inputs": {"nd": "1e15x"}})",
        R"({"kind": "pn", "inputs": {"va": "0.6"}})",
        R"({"kind": "pn", "inputs": {"epsr": "0"}})",
        R"({"kind": "pn", "inputs": {"nd": "-1e15"}})",
        R"({"kind": "schottky", "type": "p", "inputs": {"na": "1e17", "va": "-5"}})",
        R"({"kind": "schottky", "inputs": {"nd": "0"}})",
        R"({"kind": "schottky", "type": "n", "inputs": {"vbi": "42949671"}})",
        R"({"kind": "pn", "inputs": {"area": "1e400"}})",
        R"({"kind": "schottky", "type": "p", "inputs": {"na": 0}})",
    };
    std::mt19937 rng(11);
    Batch batch;
    for (int i = 0; i < 300; ++i) {
        const std::string& line = lines[std::uniform_int_distribution<std::size_t>(0, std::size(lines) - 1)(rng)];
        const reference::ReadRequest expected = reference::readRequest(line);
        ASSERT_EQ(expected.reading, reference::Reading::Valid) << line;
        TextBuffer out;
        batch.answer(line, out);
        ASSERT_EQ(out.str(), reference::dumpLine(reference::runObject(expected.request, run(expected.request))))
            << line;
    }
}
