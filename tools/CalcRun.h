#pragma once

// One Run of an analysis window without the window, as a typed result: the
// inputs as the Run read them, the status, the result texts and their
// values, the pixel fields, the message boxes and the drawing strokes. The
// output writers (CalcOutput.h) turn it into text.

#include "common/DiodeKind.h"
#include "common/Stroke.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav::calc {

// Every kind the tool knows, in the order of its help text.
std::span<const DiodeKind* const> diodeKinds();
const DiodeKind* findKind(std::string_view name); // nullptr if unknown
// "pn or schottky", for error messages.
std::string kindNames();
// "n or p": the types of a kind, for error messages.
std::string typeNames(const DiodeKind& kind);

struct Request {
    const DiodeKind* kind = diodeKinds()[0];
    const KindType* type = nullptr;            // nullptr: the kind's first type, if it has any
    std::map<std::string, std::string> inputs; // by input name; missing ones take their default
};

// The type a request runs with: its own, else the kind's first, else none.
const KindType* chosenType(const Request& request);

enum class Status { Ok, Rejected, Error };
const char* statusName(Status status); // "ok", "rejected", "error"
int exitCode(Status status);           // 0, 3, 4

struct RunMessage {
    // The box: "cannot_compute", "sqrt_domain_error", or "error" for the
    // error that ended the Run.
    std::string kind;
    // A stable English key for scripts: the box's kind, or for an error
    // "not_a_number", "division_by_zero", "invalid_operation", "overflow"
    // or "error" (anything else).
    std::string key;
    std::string text; // the program's own text, as the box shows it
};

struct RunResult {
    const DiodeKind* kind = nullptr;
    const KindType* type = nullptr;
    std::vector<std::string> inputs; // the text of every input, in the kind's order
    Status status = Status::Ok;
    // Per result of the kind, in its order: the text the Run wrote (none if
    // it never got there).
    std::vector<std::optional<std::string>> results;
    std::vector<std::int32_t> pixels; // in the kind's order
    std::vector<RunMessage> messages; // in the order they came
    std::vector<Stroke> strokes;

    // The first result with this role; -1 if the kind has none.
    int resultIndex(ResultRole role) const;
    // That result's text read back as a number: NaN if none or "NAN".
    double value(ResultRole role) const;
};

// Runs the request on a fresh calculation record and a fresh recording host.
// Never throws for anything the Run raises: an exception ends the Run and
// becomes status Error with its message. Without `strokes` the drawing is
// not kept (a sweep keeps thousands of Runs and draws none of them).
RunResult run(const Request& request, bool strokes = true);

// Names the Run of `request` in `result`: the kind, the type as chosenType
// gives it and the text of every input in the kind's order (its default
// where the request gives none), written over what `result` held.
void setRequest(RunResult& result, const Request& request);

// The Run that `result` names (kind, type, inputs) into `result`; everything
// else in it is replaced. Its storage is reused, so a result run again and
// again hardly allocates.
void runInPlace(RunResult& result, bool strokes = true);

// One line per message, "key: text", made safe for a terminal: what goes to
// standard error besides the output.
std::vector<std::string> diagnosticLines(const RunResult& result);

// `text` made safe for a terminal: control characters (C0, DEL, C1) and
// bytes that are not UTF-8 become \xNN or \u{NNNN}; everything else, Japanese
// included, stays as it is.
std::string terminalSafe(std::string_view text);

} // namespace kav::calc
