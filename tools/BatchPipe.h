#pragma once

// Batch mode's conversation: requests read from one file descriptor, one
// answer line per request line written to another.

namespace kav::calc {

enum class BatchEnd { Done, CannotRead, CannotWrite };

// Answers every line read from `in` on `out` until the end of the input.
// Answers are gathered and written in large pieces, but everything answered
// is written before the next read that could wait, so a script talking to
// the tool through a pipe gets each answer as soon as it is made. A last
// line without its newline is a request too.
BatchEnd runBatch(int in, int out);

} // namespace kav::calc
