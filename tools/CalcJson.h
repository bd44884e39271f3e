#pragma once

// JSON: the object of one Run, the object of a sweep, and batch mode (one
// request per input line, one object per output line).

#include "tools/CalcRun.h"
#include "tools/CalcSweep.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kav::calc {

using Json = nlohmann::ordered_json;

// {"kind", ["type",] "status": "ok"|"rejected"|"error", "results": {key:
// text}, "pixels": {name: value}, "messages": [{"kind", "text"}],
// ["drawing": [strokes in order]]}
Json runObject(const RunResult& result, bool drawing = true);

// The same object as one line of text, appended to `out` without building
// the document: byte for byte what dumpLine(runObject(...)) gives.
void appendRunJson(std::string& out, const RunResult& result, bool drawing = true);

// The strokes as JSON arrays: ["color", [r, g, b]], ["style",
// "solid"|"dot"|"dashdot"], ["line", x1, y1, x2, y2], ["text", x, y, "..."];
// a lone move, a lone line-to and a rectangle come out as ["move", x, y],
// ["lineto", x, y] and ["rect", x1, y1, x2, y2].
Json drawingJson(std::span<const Stroke> strokes);

// {"kind", ["type",] "inputs": {name: text, the applied voltage as
// FROM:TO:STEP}, "points": [{"va", "status", "results", "inv_c2_per_F2",
// "messages"}], ["fit": {...}]}
Json sweepObject(const Sweep& sweep, const std::optional<Fit>& fit);

// A batch line that is not a valid request.
class RequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one batch request: {"kind": "pn"|"schottky", "type": "n"|"p"
// (kinds with a type only, default the first), "inputs": {name: "text",
// ...}}. "inputs" may be left out. Throws RequestError saying what is wrong.
Request parseRequest(std::string_view line);

// The two readers parseRequest tries in turn. The first takes only the usual
// form (printable ASCII strings without escapes, every name known, nothing
// twice) and is fast; nullopt leaves the line to the second, the JSON
// library's parser, which takes every valid request and explains every
// invalid one. Where the first gives a request, the second gives the same.
std::optional<Request> parseSimpleRequest(std::string_view line);
Request parseRequestWithLibrary(std::string_view line);

// The output line (no newline) for one line of batch input: the Run's
// object, or {"status": "invalid_request", "error": "..."}. An empty line
// is an invalid request too, so output lines pair with input lines.
std::string batchLine(std::string_view line);
// The same, appended to `out`.
void appendBatchLine(std::string& out, std::string_view line);

// One-line JSON text; bytes that are not UTF-8 (a command-line argument
// echoed in an error message) become U+FFFD instead of failing.
std::string dumpLine(const Json& json);

} // namespace kav::calc
