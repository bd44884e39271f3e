#pragma once

// The tool's JSON: a batch request read from one line, and the objects it
// writes (JsonWriter.h) for a Run, a sweep with its fit, and a line that is
// not a valid request.

#include "tools/CalcRun.h"
#include "tools/CalcSweep.h"
#include "tools/JsonLine.h"
#include "tools/TextBuffer.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kav::calc {

// A batch line that is not a valid request.
class RequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one batch request: {"kind": "pn"|"schottky", "type": "n"|"p"
// (kinds with a type only, default the first), "inputs": {name: "text" or
// a number, ...}, "id": a string or a number}. "inputs" and "id" may be left
// out; an input left out has its default text; a number stands for the
// text it is written as (-5 for "-5", 1e17 for "1e17"). An input that the
// chosen type does not read is an error. Throws RequestError saying what is
// wrong. The line is read with `json` (JsonLine.h: its limits and its
// strictness), whose storage serves again, into `request`, whose texts'
// storage serves again; where it throws, `request` is as it was. `id` gets
// the JSON text of the request's "id" (empty if none) as soon as it is read,
// so that an answer saying the request is wrong can name it.
//   {"kind": "schottky", "inputs": {"va": "-5"}}
//     -> schottky, type n, va "-5", every other input its default
void readRequest(JsonLine& json, std::string_view line, Request& request, std::string& id);
// The same with a reader of its own, the id left out.
void readRequest(std::string_view line, Request& request);
Request readRequest(std::string_view line);

// {["id",] "kind", ["type",] ["inputs": {name: text},] "status": "ok"|
// "rejected"|"error", "results": {key: text}, "pixels": {name: value},
// "messages": [{"kind", "text"}], ["drawing": [strokes in order]]}, appended
// to `out` as one line without its newline. "inputs" holds the texts of the
// inputs the chosen type reads; a batch request's id, given as JSON text,
// comes first: {"id": 7, "kind": ...}.
void appendRunJson(TextBuffer& out, const Request& request, const Result& result, bool drawing = true,
                   bool inputs = false, std::string_view id = {});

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

// {["id": ...,] "status": "invalid_request", "error": "..."}, appended as one
// line without its newline.
void appendInvalidRequestJson(TextBuffer& out, std::string_view error, std::string_view id = {});

} // namespace kav::calc
