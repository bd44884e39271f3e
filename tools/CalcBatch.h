#pragma once

// Batch mode, a line at a time: each line of input is one JSON request, read,
// run and answered by one line of JSON, invalid lines included, so that
// answers pair with requests. Nothing here reads or writes a file: the
// caller hands in the lines and takes the answers (BatchPipe.h does so for
// the tool's standard input and output).

#include "tools/CalcRun.h"
#include "tools/TextBuffer.h"

#include <string_view>

namespace kav::calc {

class Batch {
public:
    // Reads the request on `line` (without its newline), runs it and appends
    // the answer to `out`, without a newline: the Run's object
    // (appendRunJson), or {"status": "invalid_request", "error": "..."} for a
    // line that is no valid request, an empty one included.
    void answer(std::string_view line, TextBuffer& out);

private:
    // Kept from line to line: the request's texts, the runner's recording
    // host and the result's texts and strokes serve again, so a line after
    // the first hardly allocates.
    Request request_;
    Runner runner_;
    Result result_;
};

} // namespace kav::calc
