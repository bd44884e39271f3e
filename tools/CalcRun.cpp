#include "tools/CalcRun.h"

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RecordingHost.h"
#include "common/Utf8.h"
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

} // namespace

std::span<const DiodeKind* const> diodeKinds()
{
    static const std::array<const DiodeKind*, 2> kinds{&pnKind(), &schottkyKind()};
    return kinds;
}

const DiodeKind* findKind(std::string_view name)
{
    for (const DiodeKind* kind : diodeKinds())
        if (name == kind->name)
            return kind;
    return nullptr;
}

namespace {

// "a", "a or b", "a, b or c".
template <class List, class Name>
std::string alternatives(const List& list, Name name)
{
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == list.size() ? " or " : ", ") + name(list[i]);
    return text;
}

} // namespace

std::string kindNames()
{
    return alternatives(diodeKinds(), [](const DiodeKind* k) { return k->name; });
}

std::string typeNames(const DiodeKind& kind)
{
    return alternatives(kind.types, [](const KindType& t) { return t.name; });
}

const KindType* chosenType(const Request& request)
{
    if (request.type)
        return request.type;
    return request.kind->types.empty() ? nullptr : &request.kind->types[0];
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

int exitCode(Status status)
{
    switch (status) {
    case Status::Ok:
        return 0;
    case Status::Rejected:
        return 3;
    case Status::Error:
        return 4;
    }
    return 4;
}

int RunResult::resultIndex(ResultRole role) const
{
    for (std::size_t i = 0; i < kind->results.size(); ++i)
        if (kind->results[i].role == role)
            return static_cast<int>(i);
    return -1;
}

double RunResult::value(ResultRole role) const
{
    const int i = resultIndex(role);
    return i < 0 ? std::numeric_limits<double>::quiet_NaN() : numberOf(results[static_cast<std::size_t>(i)]);
}

void setRequest(RunResult& r, const Request& request)
{
    r.kind = request.kind;
    r.type = chosenType(request);
    r.inputs.resize(r.kind->inputs.size());
    for (std::size_t i = 0; i < r.kind->inputs.size(); ++i) {
        const KindInput& input = r.kind->inputs[i];
        const auto it = request.inputs.find(input.name);
        r.inputs[i].assign(it != request.inputs.end() ? std::string_view(it->second) : input.defaultText);
    }
}

RunResult run(const Request& request, bool strokes)
{
    RunResult r;
    setRequest(r, request);
    runInPlace(r, strokes);
    return r;
}

void runInPlace(RunResult& r, bool strokes)
{
    r.status = Status::Ok;
    r.messages.clear();
    r.pixels.clear();
    // One host per thread, emptied before each Run: its storage stays, so a
    // batch of Runs allocates none for the recording.
    thread_local RecordingHost host;
    host.reset();
    std::optional<RunMessage> error;
    try {
        // Every Run starts from the program's x87 environment, whatever an
        // earlier Run left.
        fpu::resetEnvironment();
        r.kind->run(r.inputs, r.type, host, r.pixels);
    } catch (const Exception& e) {
        error = RunMessage{"error", errorKey(e), errorDialogText(e.message())};
    } catch (const std::exception& e) {
        error = RunMessage{"error", errorKey(e), errorDialogText(e.what())};
    }
    if (r.pixels.size() != r.kind->pixels.size())
        r.pixels.assign(r.kind->pixels.size(), 0); // the Run never started

    for (RecordingHost::Message& m : host.messages) {
        if (m.kind == "cannot_compute")
            r.status = Status::Rejected;
        r.messages.push_back(RunMessage{m.kind, m.kind, std::move(m.text)});
    }
    if (error) {
        r.status = Status::Error;
        r.messages.push_back(std::move(*error));
    }

    // An emptied host holds no result box, so every one present was written
    // by the Run. Texts are assigned over those of an earlier Run, keeping
    // their storage.
    r.results.resize(r.kind->results.size());
    for (std::size_t i = 0; i < r.kind->results.size(); ++i) {
        const std::string* text = host.edits.find(r.kind->results[i].edit);
        if (text == nullptr)
            r.results[i].reset();
        else if (r.results[i])
            r.results[i]->assign(*text);
        else
            r.results[i].emplace(*text);
    }
    if (strokes)
        mergeStrokes(host.recorder.ops(), r.strokes);
    else
        r.strokes.clear();
}

std::vector<std::string> diagnosticLines(const RunResult& result)
{
    std::vector<std::string> lines;
    for (const RunMessage& m : result.messages)
        lines.push_back(m.key + ": " + terminalSafe(m.text));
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
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

} // namespace kav::calc
