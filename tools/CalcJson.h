#pragma once

// The tool's JSON: a batch request read from one line, and the objects it
// writes (JsonWriter.h) for a Run, a sweep with its fit, and a line that is
// not a valid request.

#include "tools/CalcRun.h"
#include "tools/CalcSweep.h"
#include "tools/TextBuffer.h"

#include <optional>
#include <stdexcept>
#include <string_view>

namespace kav::calc {

// A batch line that is not a valid request.
class RequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one batch request: {"kind": "pn"|"schottky", "type": "n"|"p"
// (kinds with a type only, default the first), "inputs": {name: "text",
// ...}}. "inputs" may be left out; an input left out has its default text.
// Throws RequestError saying what is wrong.
//   {"kind": "schottky", "inputs": {"va": "-5"}}
//     -> schottky, type n, va "-5", every other input its default
Request readRequest(std::string_view line);
// The same into `request`, whose storage then serves again: a batch reads
// line after line into one. Where it throws, `request` is as it was.
void readRequest(std::string_view line, Request& request);

// The two readers readRequest tries in turn. The first takes only the usual
// form (printable ASCII strings without escapes, every name known, nothing
// twice) and is fast; nullopt leaves the line to the second, the JSON
// library's parser, which takes every valid request and explains every
// invalid one. Where the first gives a request, the second gives the same.
std::optional<Request> readUsualRequest(std::string_view line);
Request readRequestWithLibrary(std::string_view line);

// {"kind", ["type",] ["inputs": {name: text},] "status": "ok"|"rejected"|
// "error", "results": {key: text}, "pixels": {name: value}, "messages":
// [{"kind", "text"}], ["drawing": [strokes in order]]}, appended to `out` as
// one line without its newline. "inputs" holds the texts of the inputs the
// chosen type reads.
void appendRunJson(TextBuffer& out, const Request& request, const Result& result, bool drawing = true,
                   bool inputs = false);

// {"kind", ["type",] "inputs": {name: text, the applied voltage as
// FROM:TO:STEP}, "points": [{"va", "status", "results", the law's 1/C^n key
// ("inv_c2_per_F2"), "messages"}], ["fit": {"range", "points", then "error" or the fit's
// values}]}, appended as one line without its newline.
void appendSweepJson(TextBuffer& out, const Sweep& sweep, const std::optional<Fit>& fit);
// The same in three parts, for a sweep written as it runs: the object up to
// the points' "[", each point (`first` without the comma before it), and
// "]", the fit and "}".
void appendSweepJsonHead(TextBuffer& out, const Request& request, const VoltageRange& range);
void appendSweepJsonPoint(TextBuffer& out, const DiodeKind& kind, const SweepPoint& point, bool first);
void appendSweepJsonTail(TextBuffer& out, const std::optional<Fit>& fit);

// {"status": "invalid_request", "error": "..."}, appended as one line
// without its newline.
void appendInvalidRequestJson(TextBuffer& out, std::string_view error);

} // namespace kav::calc
