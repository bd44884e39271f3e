#include "tools/BatchPipe.h"

#include "common/WholeFile.h"
#include "tools/CalcBatch.h"
#include "tools/TextBuffer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kav::calc {

namespace {

constexpr std::size_t kReadSize = 64 * 1024;
constexpr std::size_t kWriteAt = 64 * 1024;    // answers kept before writing them
constexpr std::size_t kKeptBytes = 256 * 1024; // storage a line may leave behind
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The answer written when not even a line's short error answer could be
// made: nothing of it is allocated.
constexpr std::string_view kNoMemoryAnswer
    = "{\"status\":\"invalid_request\",\"error\":\"out of memory while answering the line\"}\n";

ssize_t readSome(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// Gives the memory of a long line back to the system: freed blocks of that
// size stay with the allocator otherwise.
void giveBackMemory()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

class Conversation {
public:
    Conversation(int out, const BatchOptions& options) : out_(out), options_(options), batch_(options.drawing) {}

    // Takes the next bytes read; false if answers could not be written.
    bool take(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const void* newline = std::memchr(bytes.data(), '\n', bytes.size());
            const std::size_t length
                = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - bytes.data()) : bytes.size();
            const std::string_view piece = bytes.substr(0, length);
            bytes.remove_prefix(newline ? length + 1 : length);
            if (!newline) {
                hold(piece);
                return true;
            }
            if (held_ == 0 && !skipping_) {
                if (piece.size() > options_.maxLineBytes)
                    skip(piece.size());
                else if (!answer(piece)) // the whole line is in what was read: no copy
                    return false;
                else
                    continue;
            } else {
                hold(piece);
            }
            if (!endLine())
                return false;
        }
        return true;
    }

    // The end of the input: the last line, if it has no newline.
    bool finish()
    {
        if ((held_ > 0 || skipping_) && !endLine())
            return false;
        return flush();
    }

    // Writes the answers made so far.
    bool flush()
    {
        if (writeAll(out_, answers_.view()) != 0)
            return false;
        answers_.clear();
        if (answers_.capacity() > kKeptBytes)
            answers_ = TextBuffer();
        return true;
    }

private:
    // Part of a line: kept, unless the line is too long to be held, or no
    // memory is left to hold it.
    void hold(std::string_view piece)
    {
        held_ += piece.size();
        if (skipping_)
            return;
        if (held_ > options_.maxLineBytes) {
            skip(held_);
            return;
        }
        try {
            line_.append(piece);
        } catch (const std::bad_alloc&) {
            outOfMemory_ = true;
            skip(held_);
        }
    }

    void skip(std::size_t bytes)
    {
        skipping_ = true;
        held_ = bytes;
        release(line_);
    }

    static void release(std::string& text)
    {
        if (text.capacity() > kKeptBytes) {
            std::string().swap(text);
            giveBackMemory();
        }
        text.clear();
    }

    // The line held so far is whole: its answer.
    bool endLine()
    {
        bool answered;
        if (skipping_) {
            // Written into room of its own: memory may be short.
            char error[160];
            if (outOfMemory_)
                std::snprintf(error, sizeof error, "out of memory: a line of %zu bytes could not be held", held_);
            else
                std::snprintf(error, sizeof error,
                              "a line of %zu bytes, longer than the limit of %zu (batch --max-line BYTES)", held_,
                              options_.maxLineBytes);
            answered = refuse(error);
        } else {
            answered = answer(line_);
        }
        skipping_ = outOfMemory_ = false;
        held_ = 0;
        release(line_);
        return answered;
    }

    bool answer(std::string_view line)
    {
        if (atStart_) {
            atStart_ = false;
            if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
                line.remove_prefix(kByteOrderMark.size());
        }
        return respond([&] { batch_.answer(line, answers_); });
    }

    bool refuse(std::string_view error)
    {
        atStart_ = false;
        return respond([&] { batch_.refuse(error, answers_); });
    }

    template <class F>
    bool respond(F&& make)
    {
        const std::size_t before = answers_.size();
        try {
            make();
            answers_.append('\n');
        } catch (...) {
            answers_.truncate(before);
            // Not even a short answer could be made: the answers so far,
            // then this line's from storage of its own.
            if (!flush() || writeAll(out_, kNoMemoryAnswer) != 0)
                return false;
        }
        return answers_.size() < kWriteAt || flush();
    }

    int out_;
    const BatchOptions& options_;
    Batch batch_;
    TextBuffer answers_;   // made, not yet written
    std::string line_;     // the start of a line read in pieces
    std::size_t held_ = 0; // bytes of that line read so far
    bool skipping_ = false;
    bool outOfMemory_ = false;
    bool atStart_ = true; // no line answered yet: a byte-order mark may start it
};

} // namespace

BatchEnd runBatch(int in, int out, const BatchOptions& options)
{
    Conversation conversation(out, options);
    // On the stack: a batch starts even when memory is short.
    char buffer[kReadSize];
    for (;;) {
        // The next read may wait for the other end: it must have every
        // answer to what it sent so far.
        if (!conversation.flush())
            return BatchEnd::CannotWrite;
        const ssize_t n = readSome(in, buffer, sizeof buffer);
        if (n < 0)
            return BatchEnd::CannotRead;
        if (n == 0)
            break;
        if (!conversation.take(std::string_view(buffer, static_cast<std::size_t>(n))))
            return BatchEnd::CannotWrite;
    }
    return conversation.finish() ? BatchEnd::Done : BatchEnd::CannotWrite;
}

} // namespace kav::calc
