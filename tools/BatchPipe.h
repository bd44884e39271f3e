#pragma once

// Batch mode's conversation: requests read from one file descriptor, one
// answer line per request line written to another.

#include <cstddef>

namespace kav::calc {

enum class BatchEnd { Done, CannotRead, CannotWrite };

struct BatchOptions {
    // The longest line held and read, newline aside; a longer one is
    // answered invalid_request without being held.
    static constexpr std::size_t kDefaultMaxLineBytes = 1024 * 1024;
    static constexpr std::size_t kMaxMaxLineBytes = std::size_t{1} << 30;

    std::size_t maxLineBytes = kDefaultMaxLineBytes;
    bool drawing = true; // the Runs' drawings in the answers
};

// Answers every line read from `in` on `out` until the end of the input.
// Answers are gathered and written in large pieces, but everything answered
// is written before the next read that could wait, so a script talking to
// the tool through a pipe gets each answer as soon as it is made. A last
// line without its newline is a request too. A UTF-8 byte-order mark that
// starts the input is not part of the first line; anywhere else it makes
// its line invalid. Each byte is looked at a bounded number of times, and
// what a long line made grow is given back once it is answered.
BatchEnd runBatch(int in, int out, const BatchOptions& options = {});

} // namespace kav::calc
