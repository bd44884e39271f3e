// The batch when memory runs out: every allocation of this program can be
// made to fail above a size (or all of them), and each line still gets its
// one answer, the batch going on to the next.

#include "tools/BatchPipe.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {

// Allocations larger than this fail; none while it is SIZE_MAX.
std::atomic<std::size_t> g_failAbove{static_cast<std::size_t>(-1)};

void* allocate(std::size_t size)
{
    if (size > g_failAbove.load(std::memory_order_relaxed))
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace kav::calc;

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        out.push_back(text.substr(at, newline - at));
        at = newline == std::string::npos ? text.size() : newline + 1;
    }
    return out;
}

// The answers to `input`, with allocations above `failAbove` failing while
// the batch runs.
std::vector<std::string> answersWithMemoryUpTo(const std::string& input, std::size_t failAbove)
{
    char inName[] = "/tmp/kavrelon-memory-in-XXXXXX", outName[] = "/tmp/kavrelon-memory-out-XXXXXX";
    const int in = ::mkstemp(inName), out = ::mkstemp(outName);
    EXPECT_EQ(::write(in, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::lseek(in, 0, SEEK_SET);
    BatchOptions options;
    options.maxLineBytes = 64 << 20;
    options.drawing = false;
    g_failAbove = failAbove;
    const BatchEnd end = runBatch(in, out, options);
    g_failAbove = static_cast<std::size_t>(-1);
    EXPECT_EQ(end, BatchEnd::Done);
    ::close(in);
    ::close(out);
    const std::vector<std::string> answers = lines(fileText(outName));
    ::unlink(inName);
    ::unlink(outName);
    return answers;
}

const std::string kPn = R"({"kind": "pn", "id": 1})";
const std::string kSchottky = R"({"kind": "schottky", "id": 3})";

} // namespace

// Allocations above a size fail all through a batch of three lines: only the
// middle one needs that much, and only its answer says so.
TEST(calc_batch_out_of_memory, the_line_that_needs_too_much_is_answered_and_the_batch_goes_on)
{
    const std::size_t unlimited = static_cast<std::size_t>(-1);
    const std::vector<std::string> usual = answersWithMemoryUpTo(kPn + "\n" + kSchottky + "\n", unlimited);
    ASSERT_EQ(usual.size(), 2u);

    struct Case {
        const char* what;
        std::string line;
        std::size_t failAbove;
        const char* answer;
    };
    const Case cases[] = {
        {"a line too long to be held", std::string(8 << 20, ' ') + kPn, 1 << 20,
         R"({"status":"invalid_request","error":"out of memory: a line of 8388631 bytes could not be held"})"},
        {"a line held, but with escapes too long to be decoded",
         R"({"kind": "pn", "id": 2, "inputs": {"va": ")" + std::string(60000, '1') + "\\u0031\"}}", 32 << 10,
         R"({"status":"invalid_request","error":"out of memory while answering the line"})"},
        {"a line read, but its text too long to be kept",
         R"({"kind": "pn", "id": 2, "inputs": {"va": ")" + std::string(60000, '1') + "\"}}", 32 << 10,
         R"({"id":2,"status":"invalid_request","error":"out of memory while answering the line"})"},
        {"a line read, but its text too long to be run",
         R"({"kind": "pn", "id": 2, "inputs": {"va": ")" + std::string(3 << 20, '1') + "x\"}}", 4 << 20,
         R"({"id":2,"status":"invalid_request","error":"out of memory while answering the line"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> answers
            = answersWithMemoryUpTo(kPn + "\n" + c.line + "\n" + kSchottky + "\n", c.failAbove);
        EXPECT_EQ(answers, (std::vector<std::string>{usual[0], c.answer, usual[1]}));
    }
}

// With no memory at all the line still gets its answer, from storage of
// its own.
TEST(calc_batch_out_of_memory, with_no_memory_at_all_the_line_is_still_answered)
{
    EXPECT_EQ(
        answersWithMemoryUpTo(kPn + "\n", 0),
        std::vector<std::string>{R"({"status":"invalid_request","error":"out of memory while answering the line"})"});
}
