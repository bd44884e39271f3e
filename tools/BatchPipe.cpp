/*
 * Cuts the bytes read from one descriptor into lines, has a single Batch answer each, and writes
 * the gathered answers to the other. Both helpers retry calls interrupted by a signal, and
 * writeAll also carries on after short writes. A line split across reads waits in `pending` for
 * its newline.
 */
#include "tools/BatchPipe.h"

#include "tools/CalcBatch.h"
#include "tools/TextBuffer.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace kav::calc {

namespace {

constexpr std::size_t kReadSize = 64 * 1024;
constexpr std::size_t kWriteAt = 64 * 1024; // answers kept before writing them

// Clears `text` only once every byte is out, so after a failure it is still whole although part of
// it may have been written. Empty text succeeds without a system call.
bool writeAll(int fd, TextBuffer& text)
{
    const std::string_view bytes = text.view();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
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
    Batch batch;
    std::vector<char> buffer(kReadSize);
    std::string pending; // read, not yet a whole line
    TextBuffer answers;  // made, not yet written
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
        // With "a\nbc" pending, "a" is answered and `start` becomes 2, so the erase leaves "bc"
        // for the next read. Erasing once after the loop keeps the views valid meanwhile.
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            batch.answer(std::string_view(pending).substr(start, end - start), answers);
            answers.append('\n');
            if (answers.size() >= kWriteAt && !writeAll(out, answers))
                return BatchEnd::CannotWrite;
        }
        pending.erase(0, start);
    }
    if (!pending.empty()) {
        batch.answer(pending, answers);
        answers.append('\n');
    }
    return writeAll(out, answers) ? BatchEnd::Done : BatchEnd::CannotWrite;
}

} // namespace kav::calc
