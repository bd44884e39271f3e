#include "tools/CalcBatch.h"
#include "tools/CalcJson.h"

#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <future>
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
    EXPECT_EQ(answers.readLines(1), batchLine(kPn) + "\n");

    // Half a line is no request yet; the rest of it is.
    requests.write(kSchottky.substr(0, 10));
    EXPECT_TRUE(answers.quiet(200));
    requests.write(kSchottky.substr(10) + "\n\n");
    EXPECT_EQ(answers.readLines(2), batchLine(kSchottky) + "\n" + batchLine("") + "\n");

    // A last line without its newline is answered at the end of the input.
    requests.write("{\"kind\": \"pn\"}");
    requests.closeWrite();
    EXPECT_EQ(answers.readLines(1), batchLine("{\"kind\": \"pn\"}") + "\n");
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
        expected += batchLine(line) + "\n";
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
    const std::string pieces[] = {"1",  "0.5", "-5",  "1e15", "1e18", "e", "\"", "\\", "\t", "\x01", "\x1f",
                                  "\x7f", "あ", "\xff", "\xe3\x81", "<b>", " ", "0",  "1e400", "nan", ".", "5"};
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
        Request request{&kind, kind.types.empty() ? nullptr : &kind.types[(i / 2) % kind.types.size()], {}};
        for (const KindInput& input : kind.inputs)
            if (std::uniform_int_distribution<int>(0, 2)(rng) == 0)
                request.inputs[input.name] = randomText();
        if (i % 10 == 0)
            request.inputs["va"] = "5"; // beyond the diffusion potential: refused
        const RunResult r = run(request);
        ++statuses[static_cast<int>(r.status)];
        for (const bool drawing : {true, false}) {
            std::string direct = "prefix";
            appendRunJson(direct, r, drawing);
            ASSERT_EQ(direct, "prefix" + dumpLine(runObject(r, drawing)));
        }
    }
    // Each status came up often enough to count.
    for (const int count : statuses)
        EXPECT_GT(count, 100);
}
