#pragma once

// Batch mode, a line at a time: each line of input is one JSON request, read,
// run and answered by one line of JSON, invalid lines included, so that
// answers pair with requests. Nothing here reads or writes a file: the
// caller hands in the lines and takes the answers (BatchPipe.h does so for
// the tool's standard input and output).

#include "tools/CalcRun.h"
#include "tools/JsonLine.h"
#include "tools/TextBuffer.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kav::calc {

class Batch {
public:
    // A message of a Run longer than this is shortened in the middle in its
    // answer: it quotes a text of the request, which can be as long as a
    // line may be.
    static constexpr std::size_t kMaxMessageBytes = 300;

    explicit Batch(bool drawing = true) : drawing_(drawing) {}

    // Reads the request on `line` (without its newline), runs it and appends
    // the answer to `out`, without a newline: the Run's object
    // (appendRunJson, without "drawing" for a batch without drawings), or
    // {"status": "invalid_request", "error": "..."} for a line that is no
    // valid request, an empty one included. Whatever goes wrong inside -
    // memory running out included - the line gets its one answer; only
    // when not even that answer can be made does this throw, with `out` as
    // it was.
    void answer(std::string_view line, TextBuffer& out);
    // {"status": "invalid_request", "error": `error`}, for a line the caller
    // could not hand in (one too long to be held).
    void refuse(std::string_view error, TextBuffer& out);

    // Gives back the storage that a long line made grow.
    void trim();

private:
    void answerRequest(std::string_view line, TextBuffer& out);

    bool drawing_;
    // Kept from line to line: the reader's values, the request's texts, the
    // runner's recording host and the result's texts and strokes serve
    // again, so a line after the first hardly allocates.
    JsonLine json_;
    Request request_;
    std::string id_;
    Runner runner_;
    Result result_;
};

// `text` cut in the middle to at most about `limit` bytes, at characters,
// with what was left out said there: "'1111 ... (99,900 bytes left out)
// ... 1111x' は...". Unchanged when it is not longer.
std::string shortenedInTheMiddle(std::string_view text, std::size_t limit);

} // namespace kav::calc
