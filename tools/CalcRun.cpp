#include "tools/CalcRun.h"

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/Utf8.h"
#include "graded/GradedKind.h"
#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"

#include <array>
#include <cmath>
#include <exception>
#include <limits>

namespace kav::calc {

namespace {

// The key of the error that ended a Run.
const char* errorKey(const std::exception& e)
{
    // The first match wins, so a class derived from another one tested here would have to come
    // before it.
    if (dynamic_cast<const EConvertError*>(&e))
        return "not_a_number";
    if (dynamic_cast<const EZeroDivide*>(&e))
        return "division_by_zero";
    if (dynamic_cast<const EInvalidOp*>(&e))
        return "invalid_operation";
    if (dynamic_cast<const EOverflow*>(&e))
        return "overflow";
    return "error";
}

double numberOf(const std::optional<std::string>& text)
{
    if (!text)
        return std::numeric_limits<double>::quiet_NaN();
    try {
        return toDouble(numberFromText(*text));
    } catch (const Exception&) {
        return std::numeric_limits<double>::quiet_NaN(); // "NAN"
    }
}

// U+202A..U+202E (E2 80 AA..AE) or U+2066..U+2069 (E2 81 A6..A9).
bool isDirectionControl(std::string_view c)
{
    if (c.size() != 3)
        return false;
    const auto second = static_cast<unsigned char>(c[1]), third = static_cast<unsigned char>(c[2]);
    return (second == 0x80 && third >= 0xaa && third <= 0xae) || (second == 0x81 && third >= 0xa6 && third <= 0xa9);
}

} // namespace

std::span<const DiodeKind* const> diodeKinds()
{
    static const std::array<const DiodeKind*, 3> kinds{&pnKind(), &schottkyKind(), &gradedKind()};
    return kinds;
}

const DiodeKind* findKind(std::string_view name)
{
    for (const DiodeKind* kind : diodeKinds())
        if (name == kind->name)
            return kind;
    return nullptr;
}

std::string alternatives(std::span<const std::string_view> names)
{
    std::string text;
    // One name gives "a", two give "a or b", three give "a, b or c". Testing i == 0 first keeps a
    // single name from getting " or ".
    for (std::size_t i = 0; i < names.size(); ++i)
        text.append(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ").append(names[i]);
    return text;
}

std::string kindNames()
{
    std::vector<std::string_view> names;
    for (const DiodeKind* kind : diodeKinds())
        names.emplace_back(kind->name);
    return alternatives(names);
}

std::string typeNames(const DiodeKind& kind)
{
    std::vector<std::string_view> names;
    for (const KindType& type : kind.types)
        names.emplace_back(type.name);
    return alternatives(names);
}

std::string notReadByType(const KindInput& input, const KindType& type, std::string_view named,
                          std::string_view otherType)
{
    return std::string(named) + " belongs to " + input.type + "-type (" + std::string(otherType) + "), not to "
           + type.name + "-type";
}

void Request::reset(const DiodeKind& k)
{
    kind = &k;
    type = k.types.empty() ? nullptr : &k.types[0];
    // Resizing drops texts left from a kind with more inputs, and assigning over the rest lets
    // their storage serve again.
    texts.resize(k.inputs.size());
    for (std::size_t i = 0; i < k.inputs.size(); ++i)
        texts[i].assign(k.inputs[i].defaultText);
}

bool Request::set(std::string_view name, std::string_view text)
{
    const KindInput* input = kind->findInput(name);
    if (input == nullptr)
        return false;
    // findInput has to return a pointer into kind->inputs, because its distance from the start is
    // the index into texts: the fourth input gives 3.
    texts[static_cast<std::size_t>(input - kind->inputs.data())].assign(text);
    return true;
}

const char* statusName(Status status)
{
    switch (status) {
    case Status::Ok:
        return "ok";
    case Status::Rejected:
        return "rejected";
    case Status::Error:
        return "error";
    }
    return "error";
}

ExitStatus exitStatus(Status status)
{
    switch (status) {
    case Status::Ok:
        return ExitStatus::Computed;
    case Status::Rejected:
        return ExitStatus::Rejected;
    case Status::Error:
        return ExitStatus::Error;
    }
    return ExitStatus::Error;
}

double Result::value(const DiodeKind& kind, ResultRole role) const
{
    for (std::size_t i = 0; i < kind.results.size(); ++i)
        if (kind.results[i].role == role)
            return numberOf(results[i]);
    // NaN stands for a role the kind lacks, just as numberOf gives it for an absent or unreadable
    // text.
    return std::numeric_limits<double>::quiet_NaN();
}

void Runner::run(const Request& request, Result& r, bool strokes)
{
    const DiodeKind& kind = *request.kind;
    r.status = Status::Ok;
    r.messages.clear();
    r.pixels.clear();
    r.layers.clear();
    r.annexes.clear();
    host_.reset();
    std::optional<RunMessage> error;
    try {
        // Every Run starts from the program's x87 environment, whatever an
        // earlier Run left.
        fpu::resetEnvironment();
        RunOutcome outcome{r.pixels, r.layers};
        kind.run(request.texts, request.type, host_, outcome);
    } catch (const Exception& e) {
        error = RunMessage{"error", errorKey(e), errorDialogText(e.message())};
    } catch (const std::exception& e) {
        error = RunMessage{"error", errorKey(e), errorDialogText(e.what())};
    }
    if (r.pixels.size() != kind.pixels.size())
        r.pixels.assign(kind.pixels.size(), 0); // the Run never started

    for (RecordingHost::Message& m : host_.messages) {
        if (m.kind == "cannot_compute")
            r.status = Status::Rejected;
        r.messages.push_back(RunMessage{m.kind, m.kind, std::move(m.text)});
    }
    if (error) {
        r.status = Status::Error;
        r.layers.clear(); // a Run that failed computed nothing to show
        r.messages.push_back(std::move(*error));
    }

    // An emptied host holds no result box, so every one present was written
    // by the Run. Texts are assigned over those of an earlier Run, keeping
    // their storage.
    r.results.resize(kind.results.size());
    for (std::size_t i = 0; i < kind.results.size(); ++i) {
        const std::string* text = host_.edits.find(kind.results[i].edit);
        if (text == nullptr)
            r.results[i].reset();
        else if (r.results[i])
            r.results[i]->assign(*text);
        else
            r.results[i].emplace(*text);
    }
    if (strokes || host_.keepMarks)
        mergeStrokes(host_.recorder.ops(), r.strokes);
    else
        r.strokes.clear();
    collectSteps(kind, r);
}

void Runner::collectSteps(const DiodeKind& kind, Result& r) const
{
    r.steps.clear();
    if (!host_.keepMarks)
        return;
    const std::span<const DrawOp> ops = host_.recorder.ops();
    for (const RecordingHost::Mark& m : host_.marks) {
        RunStep step{RunStep::Kind::Message, static_cast<std::size_t>(m.index), strokeCount(ops.first(m.ops))};
        if (m.kind == RecordingHost::Mark::Kind::Text) {
            // Only result boxes are written; an edit box that is none is
            // not part of the result.
            std::size_t i = 0;
            while (i < kind.results.size() && kind.results[i].edit != m.index)
                ++i;
            if (i == kind.results.size())
                continue;
            step = RunStep{RunStep::Kind::Result, i, step.strokes};
        }
        r.steps.push_back(step);
    }
    if (r.status == Status::Error)
        r.steps.push_back(RunStep{RunStep::Kind::Message, r.messages.size() - 1, r.strokes.size()});
}

Result run(const Request& request, bool strokes)
{
    // A new Runner and Result for each call; for many Runs, keeping one of each and calling
    // Runner::run reuses their storage.
    Runner runner;
    Result result;
    runner.run(request, result, strokes);
    return result;
}

std::string explained(const RunMessage& message)
{
    return terminalSafe(explanation(message));
}

std::string explanation(const RunMessage& message)
{
    // What each key means, for a reader of the tool's language; the texts
    // of the boxes and errors stay as the windows show them.
    struct Gloss {
        const char* key;
        const char* english;
    };
    static constexpr Gloss kGlosses[] = {
        {"cannot_compute", "Va ≥ Vbi: cannot compute"},
        {"sqrt_domain_error", "square root of a negative number"},
        {"not_a_number", "not a number"},
        {"division_by_zero", "division by zero"},
        {"invalid_operation", "invalid floating-point operation"},
        {"overflow", "floating-point overflow"},
    };
    for (const Gloss& g : kGlosses)
        if (message.key == g.key)
            return std::string(g.english) + " (" + message.text + ")";
    return message.text;
}

std::vector<std::string> diagnosticLines(const Result& result)
{
    std::vector<std::string> lines;
    for (const RunMessage& m : result.messages)
        lines.push_back(m.key + ": " + explained(m));
    return lines;
}

std::string terminalSafe(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    const auto escapeByte = [&](unsigned char b) {
        out += "\\x";
        out += hex[b >> 4];
        out += hex[b & 15];
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7f)
                escapeByte(b);
            else
                out += static_cast<char>(b);
            ++i;
            continue;
        }
        const std::size_t len = utf8Length(text.substr(i));
        if (len == 0) {
            escapeByte(b);
            ++i;
        } else if (b == 0xc2 && static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // A C1 control, U+0080 to U+009F: its code point is the second byte.
            const auto cp = static_cast<unsigned char>(text[i + 1]);
            out += "\\u{00";
            out += hex[cp >> 4];
            out += hex[cp & 15];
            out += '}';
            i += len;
        } else if (b == 0xe2 && isDirectionControl(text.substr(i, len))) {
            // U+202A to U+202E, U+2066 to U+2069: embeddings, overrides and
            // isolates, which would reorder what a terminal shows after them.
            const auto last = static_cast<unsigned char>(text[i + 2]);
            out += static_cast<unsigned char>(text[i + 1]) == 0x80 ? "\\u{202" : "\\u{206";
            out += hex[last & 15];
            out += '}';
            i += len;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

std::string excerpt(std::string_view text)
{
    constexpr std::size_t kMax = 64;
    if (text.size() <= kMax)
        return std::string(text);
    std::size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80)
        --cut; // not inside a UTF-8 sequence
    return std::string(text.substr(0, cut)) + "...";
}

} // namespace kav::calc
