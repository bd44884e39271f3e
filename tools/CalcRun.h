#pragma once

// One Run of an analysis window without the window: a Request says what to
// run (the kind, its type and the text of every input), a Result what came
// out (the status, the result texts, the pixel fields, the message boxes and
// the drawing strokes). The output writers (CalcOutput.h) turn the two into
// text.

#include "common/DiodeKind.h"
#include "common/RecordingHost.h"
#include "common/Stroke.h"
#include "tools/CalcAnnex.h"
#include "tools/ExitStatus.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav::calc {

// Every kind the tool knows, in the order of its help text.
std::span<const DiodeKind* const> diodeKinds();
const DiodeKind* findKind(std::string_view name); // nullptr if unknown
// "a", "a or b", "a, b or c": choices in an error message.
std::string alternatives(std::span<const std::string_view> names);
// "pn, schottky or graded", for error messages.
std::string kindNames();
// "n or p": the types of a kind, for error messages.
std::string typeNames(const DiodeKind& kind);

// Why an input is not read by the type chosen, in the same words wherever
// the input was given: `named` names it as given ("option '--na'"),
// `otherType` says how the type that reads it is chosen ("--type p"):
//   option '--na' belongs to p-type (--type p), not to n-type
std::string notReadByType(const KindInput& input, const KindType& type, std::string_view named,
                          std::string_view otherType);

struct Request {
    const DiodeKind* kind = nullptr;
    const KindType* type = nullptr; // one of the kind's types; nullptr for a kind without any
    std::vector<std::string> texts; // the text of every input, in the kind's order

    Request() = default;
    // The kind with its first type (if it has types) and every input's
    // default text: a window as it opens.
    explicit Request(const DiodeKind& kind) { reset(kind); }
    // The same over what the request held; the storage of its texts serves
    // again.
    void reset(const DiodeKind& kind);

    // Sets the text of the input named `name`; false if the kind has none.
    bool set(std::string_view name, std::string_view text);

    friend bool operator==(const Request&, const Request&) = default;
};

enum class Status { Ok, Rejected, Error };
const char* statusName(Status status); // "ok", "rejected", "error"
ExitStatus exitStatus(Status status);  // Computed, Rejected, Error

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

// Where a result text or a message came in a Run, among its strokes: the
// Run had drawn the first `strokes` strokes when it wrote result `index`
// (into Result::results) or showed message `index` (into Result::messages).
// The error that ended a Run comes last, after every stroke.
struct RunStep {
    enum class Kind { Result, Message };
    Kind kind = Kind::Result;
    std::size_t index = 0;
    std::size_t strokes = 0;
    friend bool operator==(const RunStep&, const RunStep&) = default;
};

struct Result {
    Status status = Status::Ok;
    // Per result of the kind, in its order: the text the Run wrote (none if
    // it never got there).
    std::vector<std::optional<std::string>> results;
    std::vector<std::int32_t> pixels; // in the kind's order
    // The depletion layers of a computed Run: at equilibrium, then under the
    // applied voltage; empty otherwise.
    std::vector<depletion::Layer> layers;
    // More values the command adds to the outputs (the diffusion potential
    // it computed from the doping); a Run adds none.
    std::vector<Annex> annexes;
    std::vector<RunMessage> messages; // in the order they came
    std::vector<Stroke> strokes;
    // In the order the Run made them; empty unless the runner keeps steps.
    std::vector<RunStep> steps;

    // The text of the kind's first result with this role read back as a
    // number: NaN if there is none, it was not written or it is "NAN".
    double value(const DiodeKind& kind, ResultRole role) const;
};

// Runs requests one after another. Its recording host is kept from one Run
// to the next and emptied before each, so that Runs after the first
// allocate nothing for the recording.
class Runner {
public:
    // Runs `request` into `result`, replacing all it held; its storage is
    // reused, so a result run into again and again hardly allocates. Never
    // throws for anything the Run raises: an exception ends the Run and
    // becomes status Error with its message. Without `strokes` the drawing
    // is not kept (a sweep makes thousands of Runs and draws none of them).
    void run(const Request& request, Result& result, bool strokes = true);

    // Whether the Runs from now on fill Result::steps (with their strokes).
    void keepSteps(bool keep) { host_.keepMarks = keep; }

private:
    void collectSteps(const DiodeKind& kind, Result& result) const;

    RecordingHost host_;
};

// One Run with a runner and a result of its own.
Result run(const Request& request, bool strokes = true);

// A message in English with the program's own text after it, "Va ≥ Vbi:
// cannot compute (プログラム上計算できません)", made safe for a terminal: what
// the table and standard error show. The text alone for a key without an
// English reading.
std::string explained(const RunMessage& message);
// The same before it is made safe for a terminal: for a text that shows the
// control characters of the typed texts in a way of its own (a picture's
// caption shows them by their pictures).
std::string explanation(const RunMessage& message);

// One line per message, "key: explained text": what goes to standard error
// besides the output.
std::vector<std::string> diagnosticLines(const Result& result);

// `text` made safe for a terminal: control characters (C0, DEL, C1), the
// embeddings, overrides and isolates of writing direction (U+202A..U+202E,
// U+2066..U+2069) and bytes that are not UTF-8 become \xNN or \u{NNNN};
// everything else, Japanese included, stays as it is.
std::string terminalSafe(std::string_view text);

// At most the first 64 bytes of `text`, cut at a character boundary, "..."
// after a cut: what a message quotes of a typed text, never all of it.
std::string excerpt(std::string_view text);

} // namespace kav::calc
