#include "tools/CalcBatch.h"

#include "tools/CalcJson.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace kav::calc {

namespace {

constexpr std::size_t kReadSize = 64 * 1024;
constexpr std::size_t kWriteAt = 64 * 1024; // answers kept before writing them

bool writeAll(int fd, std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    text.clear();
    return true;
}

ssize_t readSome(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

} // namespace

BatchEnd runBatch(int in, int out)
{
    std::vector<char> buffer(kReadSize);
    std::string pending; // read, not yet a whole line
    std::string answers; // made, not yet written
    for (;;) {
        // The next read may wait for the other end: it must have every
        // answer to what it sent so far.
        if (!writeAll(out, answers))
            return BatchEnd::CannotWrite;
        const ssize_t n = readSome(in, buffer.data(), buffer.size());
        if (n < 0)
            return BatchEnd::CannotRead;
        if (n == 0)
            break;
        pending.append(buffer.data(), static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            appendBatchLine(answers, std::string_view(pending).substr(start, end - start));
            answers += '\n';
            if (answers.size() >= kWriteAt && !writeAll(out, answers))
                return BatchEnd::CannotWrite;
        }
        pending.erase(0, start);
    }
    if (!pending.empty()) {
        appendBatchLine(answers, pending);
        answers += '\n';
    }
    return writeAll(out, answers) ? BatchEnd::Done : BatchEnd::CannotWrite;
}

} // namespace kav::calc
