#pragma once

// One Run of an analysis window without the window: the inputs as field
// texts, a RecordingHost in place of the window, and the outcome as a JSON
// object (results, pixel fields, message boxes, drawing operations).

#include "common/RecordingCanvas.h"

#include <nlohmann/json.hpp>

#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kav::calc {

using Json = nlohmann::ordered_json;

enum class Kind { Pn, Schottky };
enum class SemiconductorType { N, P };

// An input of a Run: its name on the command line and in batch requests,
// the edit box it fills and the text that box holds when the window opens.
struct InputField {
    const char* name;
    int edit;
    const char* defaultText;
};

// A result edit box: its JSON key, a label for the table, and its unit.
struct ResultField {
    const char* key;
    int edit;
    const char* label;
    const char* unit;
};

std::span<const InputField> inputFields(Kind kind);
std::span<const ResultField> resultFields(Kind kind);
const InputField* findInput(Kind kind, std::string_view name); // nullptr if unknown

const char* kindName(Kind kind);              // "pn", "schottky"
const char* typeName(SemiconductorType type); // "n", "p"

struct Request {
    Kind kind = Kind::Pn;
    SemiconductorType type = SemiconductorType::N; // Schottky only
    std::map<std::string, std::string> inputs;     // by input name; missing ones take their default
};

enum class Status { Ok, Rejected, Error };
const char* statusName(Status status); // "ok", "rejected", "error"
int exitCode(Status status);           // 0, 3, 4

struct Outcome {
    Status status = Status::Ok;
    Json json; // the whole object for the request
};

// Runs the request on a fresh calculation record and a fresh RecordingHost.
// Never throws for anything the Run raises: an exception ends the Run and
// becomes status "error" with its message box.
Outcome run(const Request& request);

// The drawing operations as JSON arrays: ["color", [r, g, b]],
// ["style", "solid"|"dot"|"dashdot"], ["line", x1, y1, x2, y2] for a move
// followed by a line-to, ["text", x, y, "..."]. A Run makes no others; a
// lone move, a lone line-to and a rectangle come out as ["move", x, y],
// ["lineto", x, y] and ["rect", x1, y1, x2, y2].
Json drawingJson(const std::vector<DrawOp>& ops);

// A batch line that is not a valid request.
class RequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one batch request: {"kind": "pn"|"schottky", "type": "n"|"p"
// (Schottky only, default "n"), "inputs": {name: "text", ...}}. "inputs" may
// be left out. Throws RequestError saying what is wrong.
Request parseRequest(std::string_view line);

// The output line (no newline) for one line of batch input: the Run's
// object, or {"status": "invalid_request", "error": "..."}. An empty line
// is an invalid request too, so output lines pair with input lines.
std::string batchLine(std::string_view line);

// One-line JSON text; bytes that are not UTF-8 (a command-line argument
// echoed in an error message) become U+FFFD instead of failing.
std::string dumpLine(const Json& json);

} // namespace kav::calc
